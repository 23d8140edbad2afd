// The UI component's layout values and the UI image: a quad drawn with the flat shader, whose
// record is the plain component record.
#include <gtest/gtest.h>

#include <string>

#include "Component/Property.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Object/RigidMesh.h"
#include "Object/UI/UIComponent.h"
#include "Object/UI/UIImage.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/VerticesFormatted.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"

using namespace Tovra;
using BasicType::InternString;
using UI::UIComponent;
using UI::UIImage;

namespace {

// Rewinds before reading because the writes before it leave the position at the end of the file.
// The buffer is sized from the whole file, so the result is the complete record.
std::vector<uint8_t> Bytes(FileIO::MemFile& file) {
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
    file.Rewind();
    file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Loads from a fresh memory file filled with a copy of the bytes, so one saved record can be
// altered and loaded again into other objects. The error text, if asked for, is fetched whether or
// not the load succeeded.
bool LoadFrom(Component::ComponentBase& object, const std::vector<uint8_t>& bytes,
              std::string* error = nullptr) {
    FileIO::MemFile file;
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Rewind();
    FileIO::Archive ar(&file);
    const bool loaded = object.Load(ar);
    if (error)
        *error = ar.GetErrorText().GetText();
    return loaded;
}

std::vector<uint8_t> SaveOf(Component::ComponentBase& object) {
    FileIO::MemFile file;
    FileIO::Archive ar(&file);
    // EXPECT rather than ASSERT: gtest's fatal checks return without a value and don't compile in
    // a function that returns one. After a failed save the caller still gets whatever was written.
    EXPECT_TRUE(object.Save(ar));
    return Bytes(file);
}

class UIComponentTest : public FbxSceneTest::ModelSceneTest {
protected:
    // A material file in the project with shaders and gloss of its own.
    void WriteMaterial(const char* name) {
        // These values differ on purpose from what a loaded image must end up with: the pixel
        // shader "Default" has to become "Flat" and the gloss 0.75 has to become 0. An image that
        // used the file unchanged would fail the test.
        Resource::MaterialFile material;
        material.material.vertexShader.value.AssignText("Default");
        material.material.pixelShader.value.AssignText("Default");
        material.material.glossiness.value = 0.75f;
        ASSERT_TRUE(material.SaveToPath(FileIO::Path((scratch / ("docs/" + std::string(name))).c_str())));
    }
    // Puts the image in a container of its own under the scene root, with a transform added first.
    // OnLoaded is left to the caller, so that a test can set the material and mesh paths before it
    // runs.
    UIImage* AddImage() {
        auto* container = new Component::Container;
        root->AppendChild(container);
        container->AddComponent(new Scene::TransformGroup);
        auto* image = new UIImage;
        container->AddComponent(image);
        return image;
    }
};

TEST_F(UIComponentTest, UIComponentKeepsItsSizeAndReadsVersionZeroRecords) {
    UIComponent saved;
    EXPECT_STREQ(saved.uiProperty.name.GetText(), "UI");
    saved.uiProperty.size.value = Math3D::Vector2(2, 3);
    saved.uiProperty.pivot.value = Math3D::Vector2(0.5f, 1);
    saved.uiProperty.pixelPerfect.value = true;
    std::vector<uint8_t> bytes = SaveOf(saved);
    UIComponent loaded;
    ASSERT_TRUE(LoadFrom(loaded, bytes));
    EXPECT_EQ(loaded.uiProperty.size.value.x, 2.0f);
    EXPECT_EQ(loaded.uiProperty.size.value.y, 3.0f);
    EXPECT_EQ(loaded.uiProperty.pivot.value.x, 0.5f);
    EXPECT_TRUE(loaded.uiProperty.pixelPerfect.value);

    // Zeroing the first two bytes turns the saved record into one of version 0 and leaves the rest
    // alone, so the size (2, 3) written above must still come back.
    bytes[0] = 0;
    bytes[1] = 0;
    UIComponent fromZero;
    ASSERT_TRUE(LoadFrom(fromZero, bytes)) << "a version-0 record still holds the component record";
    EXPECT_EQ(fromZero.uiProperty.size.value.y, 3.0f);
}

TEST_F(UIComponentTest, PropertyNamesAndTheStoredDescriptionSpelling) {
    UIComponent component;
    Component::PropertyGroup& group = component.uiProperty;
    // Fatal, because the lines below dereference the properties at 0 to 2. Their order is pinned
    // along with the names.
    ASSERT_EQ(group.GetPropertyCount(), 3);
    EXPECT_STREQ(group.GetProperty(0)->name.GetText(), "Size");
    EXPECT_STREQ(group.GetProperty(1)->name.GetText(), "Pivot");
    EXPECT_STREQ(group.GetProperty(2)->name.GetText(), "PixelPerfect");
    EXPECT_STREQ(group.GetProperty(2)->description, "PixelPerfact");
    EXPECT_EQ(component.uiProperty.size.value.x, 0.0f);
    EXPECT_FALSE(component.uiProperty.pixelPerfect.value);
}

TEST_F(UIComponentTest, KindsOfTheTwoClasses) {
    UIComponent component;
    UIImage image;
    // The image is a RigidMesh and a ContainerComponent but not a UIComponent, so a cast by kind
    // from one to the other must fail. "Camera" is the counter-check that neither class answers
    // true to just any name.
    const struct {
        const char* name;
        bool component, image;
    } cases[] = {{"UIComponent", true, false},       {"ContainerComponent", true, true},
                 {"ComponentBase", true, true},      {"AnimatableComponent", false, true},
                 {"DrawableComponent", false, true}, {"RigidMesh", false, true},
                 {"UIImage", false, true},           {"Camera", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(component.IsKindOf(InternString(c.name)), c.component) << c.name;
        EXPECT_EQ(image.IsKindOf(InternString(c.name)), c.image) << c.name;
    }
    EXPECT_STREQ(image.GetClassName().GetText(), "UIImage");
    EXPECT_STREQ(component.GetClassName().GetText(), "UIComponent");
}

TEST_F(UIComponentTest, ImageRecordIsThePlainComponentRecord) {
    Scene::RigidMesh mesh;
    std::string error;
    UIImage image;
    // The image is a RigidMesh by kind but does not share its record format: it reads up to
    // version 1 and must refuse version 2 with an error naming both numbers.
    EXPECT_FALSE(LoadFrom(image, SaveOf(mesh), &error)) << "a rigid-mesh record is version 2";
    EXPECT_NE(error.find("Version 2(current 1)"), std::string::npos) << error;
    EXPECT_NE(error.find("Object\\UI\\UIImage Line 131"), std::string::npos) << error;

    UIImage saved;
    // A name other than the preset "test.fmat", so that finding it after the load proves it came
    // from the record.
    saved.meshProperty.material.value.SetAliased(InternString("project"), "ui.fmat");
    std::vector<uint8_t> bytes = SaveOf(saved);
    UIImage loaded;
    ASSERT_TRUE(LoadFrom(loaded, bytes));
    EXPECT_STREQ(loaded.meshProperty.material.value.GetRelative().GetText(), "ui.fmat");
}

TEST_F(UIComponentTest, PresetMaterialIsTestFmatAndAMissingFileDrawsNothing) {
    UIImage* image = AddImage();
    EXPECT_STREQ(image->meshProperty.material.value.GetAlias().GetText(), "project");
    EXPECT_STREQ(image->meshProperty.material.value.GetRelative().GetText(), "test.fmat");
    EXPECT_TRUE(image->shown);
    // No material file was written here, so loading sets the quad's mesh name but leaves the
    // drawer without a material; Draw then returns false and the box stays invalid.
    image->OnLoaded();
    EXPECT_STREQ(image->meshProperty.mesh.value.GetRelative().GetText(), "<UI>1.0x1.0");
    EXPECT_EQ(image->meshProperty.drawer.GetGeometryMaterial(), nullptr);
    Renderer::ShaderComponentLinkSet links;
    EXPECT_FALSE(image->Draw(nullptr, &links));
    Geometry::BoundingBox box;
    EXPECT_FALSE(image->GetLocalBox(box).IsValid());
}

TEST_F(UIComponentTest, LoadedImageDrawsTheQuadWithDefaultAndFlatWithoutGloss) {
    WriteMaterial("test.fmat");
    WriteMaterial("own.fmat");
    for (const char* file : {"test.fmat", "own.fmat"}) {
        UIImage* image = AddImage();
        image->meshProperty.material.value.SetAliased(InternString("project"), file);
        // A mesh path as an older record might carry it; OnLoaded has to overwrite it with the
        // quad, which the box below shows.
        image->meshProperty.mesh.value.SetAliased(InternString("project"), "<cube>1x1x1");
        image->OnLoaded();
        Resource::MaterialFile* material = image->meshProperty.drawer.GetGeometryMaterial();
        ASSERT_NE(material, nullptr) << file;
        EXPECT_STREQ(material->material.vertexShader.value.GetText(), "Default");
        EXPECT_STREQ(material->material.pixelShader.value.GetText(), "Flat");
        EXPECT_EQ(material->material.glossiness.value, 0.0f);
        // Changing the shader name in the material does not by itself show that the program
        // followed, so the program's own pixel shader name is checked too.
        EXPECT_STREQ(material->material.program.GetPixelName().GetText(), "Flat")
            << "the program was reloaded";
        ASSERT_NE(material->material.program.GetProgram(), nullptr);
        Geometry::BoundingBox box;
        image->GetLocalBox(box);
        // The 1.0x1.0 quad is centred on the origin, so x starts at -0.5 and y ends at 0.5, while
        // a z of 0 shows it is flat, without the depth of a cube.
        EXPECT_FLOAT_EQ(box.min.x, -0.5f) << "the saved mesh is replaced by the quad";
        EXPECT_FLOAT_EQ(box.max.y, 0.5f);
        EXPECT_FLOAT_EQ(box.max.z, 0.0f);
        Renderer::ShaderComponentLinkSet links;
        EXPECT_TRUE(image->Draw(nullptr, &links));
    }
}

}  // namespace
