// Keyframe animations driving GUI widgets: a texture layer changes a GUI texture's file (before a
// mesh beside it), colour and opacity layers change the widget colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/Container.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Resource/TextureTestSupport.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"

namespace {

using namespace Tovra;
using Animation::AnimationLayer;
using Animation::AnimationLayerKind;
using Animation::AnimationRoot;
using Animation::CurveKey;
using FileIO::Path;
using Math3D::Color;
using TextureTest::Rgba;

// Appends one key to the layer's curve without sorting, so keys lie in the order of the calls. T
// is taken from both the layer and the value, which therefore have to agree exactly.
template <class T>
void AddKey(AnimationLayer<T>& layer, float time, const T& value) {
    CurveKey<T> key;
    key.time = time;
    key.value = value;
    layer.curve.keys.Add(key);
}

// Each test gets a project with two images, a GUI scene, and one container holding a texture
// widget, a mesh and the animation that drives them. Tests build an AnimationRoot, hand it to
// Play, then move the time and look at the widget and the mesh.
class GuiAnimationTargetsTest : public TextureTest::GpuTextureTest {
protected:
    void SetUp() override {
        GpuTextureTest::SetUp();
        Animation::AnimationResourceLoader::Install();
        gui.reset(new GuiWidgetTest::GuiWidgetScene);
        auto flat = [](uint32_t c) { return [c](int, int) { return c; }; };
        // The two images differ in size, 16 and 8 pixels, so the width of the loaded texture tells
        // which file the widget is showing.
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("GUI/first.png"), 16, 16, flat(Rgba(255, 0, 0))));
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile("GUI/second.png"), 8, 8, flat(Rgba(0, 255, 0))));
        // The texture widget and a mesh in one container, with the animation component.
        holder = gui->scene.Child();
        texture = new Gui::EGuiTexture;
        holder->AddComponent(texture);
        mesh = new Scene::RigidMesh;
        holder->AddComponent(mesh);
        animation = new Animation::Animation;
        holder->AddComponent(animation);
        texture->SetTexturePath((ProjectFile("GUI/first.png")).c_str());
    }
    void TearDown() override {
        // The scene is released before the base class tears down what it set up for textures. From
        // here on holder, texture, mesh and animation point to nothing usable.
        gui.reset();
        GpuTextureTest::TearDown();
    }
    // Saves the root as a ".cani" file in the project and makes it the component's animation.
    void Play(AnimationRoot& root, const char* name) {
        Path path;
        path.SetText((std::string("$project/") + name).c_str());
        // Going through a file means each test also depends on the layer surviving a save and a
        // load. A failed ASSERT returns only from this helper, so the calling test records the
        // failure but carries on.
        ASSERT_TRUE(root.SaveToPath(path));
        ASSERT_TRUE(animation->SetActiveAnimation(path));
    }

    std::unique_ptr<GuiWidgetTest::GuiWidgetScene> gui;
    // These are plain pointers into the scene: the components were handed to holder with
    // AddComponent and are not deleted by the fixture.
    Component::Container* holder = nullptr;
    Gui::EGuiTexture* texture = nullptr;
    Scene::RigidMesh* mesh = nullptr;
    Animation::Animation* animation = nullptr;
};

TEST_F(GuiAnimationTargetsTest, TextureLayerChangesTheWidgetsFileNotTheMeshMaterial) {
    Resource::Texture* before = texture->GetTextureGroup().handle.GetTexture();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetImpl()->width, 16);
    // Taken as a copy before the animation runs, so that the last check compares against the old
    // path and not against the mesh itself.
    const Path meshTexture = mesh->GetMaterialProperty()->textureDiffuse.value;

    AnimationRoot root;
    auto* layer = new AnimationLayer<Path>(AnimationLayerKind::Texture);
    // The key's time keeps its default, and AddKey is not used because the path is set in place
    // through SetText.
    CurveKey<Path> key;
    key.value.SetText("$project/GUI/second.png");
    layer->curve.keys.Add(key);
    root.layers.Add(layer);
    Play(root, "texture.cani");
    animation->SetTime(0.0f);

    EXPECT_STREQ(texture->GetTextureGroup().textureFile.value.GetFileName().GetText(), "second.png");
    Resource::Texture* after = texture->GetTextureGroup().handle.GetTexture();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetImpl()->width, 8) << "the widget loads the new image";
    // The mesh sits in the same container and has a texture slot too. Its path must be untouched,
    // because the layer went to the widget.
    EXPECT_TRUE(mesh->GetMaterialProperty()->textureDiffuse.value.Compare(meshTexture));
}

TEST_F(GuiAnimationTargetsTest, ColourLayersSetTheWidgetColourOrOnlyItsAlpha) {
    // All four channels differ from those of the keys used below, so a channel the layer failed to
    // set would show.
    texture->GetWidgetGroup().colors.value = Color(0.1f, 0.2f, 0.3f, 0.4f);
    const float meshOpacity = mesh->GetMaterialProperty()->opacity.value;

    AnimationRoot tintRoot;
    auto* tint = new AnimationLayer<Color>(AnimationLayerKind::Tint);
    // The two keys differ only in red, 1 and 0. Half way between them, at time 0.5, red has to be
    // 0.5, compared with a small tolerance because it is interpolated.
    AddKey(*tint, 0.0f, Color(1.0f, 0.5f, 0.25f, 0.75f));
    AddKey(*tint, 1.0f, Color(0.0f, 0.5f, 0.25f, 0.75f));
    tintRoot.layers.Add(tint);
    Play(tintRoot, "tint.cani");
    animation->SetTime(0.0f);
    EXPECT_EQ(texture->GetColor(), Color(1.0f, 0.5f, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(mesh->GetMaterialProperty()->opacity.value, meshOpacity);
    // The same colour again leaves the widget unchanged.
    texture->dirty = false;
    animation->SetTime(0.0f);
    EXPECT_FALSE(texture->dirty);
    animation->SetTime(0.5f);
    EXPECT_TRUE(texture->dirty);
    EXPECT_NEAR(texture->GetColor().r, 0.5f, 1e-5f);

    AnimationRoot alphaRoot;
    auto* alpha = new AnimationLayer<float>(AnimationLayerKind::Alpha);
    AddKey(*alpha, 0.0f, 0.2f);
    alphaRoot.layers.Add(alpha);
    Play(alphaRoot, "alpha.cani");
    // Read after the second animation is in place but before it is applied. Red, green and blue
    // must come through unchanged, and only alpha becomes 0.2.
    const Color kept = texture->GetColor();
    animation->SetTime(0.0f);
    EXPECT_EQ(texture->GetColor(), Color(kept.r, kept.g, kept.b, 0.2f));
    texture->dirty = false;
    // Applying the same alpha a second time must not mark the widget dirty, the same rule as for
    // the tint layer.
    animation->SetTime(0.0f);
    EXPECT_FALSE(texture->dirty);
}

}  // namespace
