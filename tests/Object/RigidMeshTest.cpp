/*
 * Checks how mesh components turn a material path and a mesh path into geometry, and how their
 * records are saved and loaded. The tests set property values directly and then call OnLoaded or
 * invoke the changed event, because it is that second step that loads or rebuilds. Geometry is
 * compared by address to see what is shared between components. The primitive shapes go one step
 * further: they write their dimensions into a key, store it as the mesh path and load through the
 * same route. The record tests work on the saved bytes, editing them in places to imitate other
 * records.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/SceneTestSupport.h"
#include "Component/TypeInt.h"
#include "Object/ObjectGpuFixture.h"
#include "Object/PrimitiveShapes.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/RawMesh.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/MemFile.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderSource.h"
#include "support/StoredIds.h"

using namespace Tovra;
using namespace Tovra::Scene;
using Component::Container;
using ObjectTest::ObjectGpuTest;
using Resource::VerticesFormatted;

namespace {

class RigidMeshTest : public ObjectGpuTest {
protected:
    // A mesh in a container of its own, placed by the container's transform group.
    struct Placed {
        // The container is made its own root before anything is added, so components join a tree
        // that already has a root.
        Placed() : container(new Container) {
            container->SetRootContainer(container.get());
            container->AddComponent(new TransformGroup);
        }
        template <class T>
        T* Add(T* component) {
            // The pointer is handed on as it is and returned in its own type, so a test can
            // create, place and keep hold of a component in one line.
            container->AddComponent(component);
            return component;
        }
        std::unique_ptr<Container> container;
    };
    // Null when the mesh path is empty. The tests compare this address to tell shared geometry
    // from separate geometry.
    static VerticesFormatted* Geometry(RigidMesh& mesh) {
        return mesh.meshProperty.drawer.vertices.GetVertices();
    }
    // Both paths are written without raising their changed events, so the single OnLoaded call
    // loads once with the final pair and not once per path.
    static void SetPaths(RigidMesh& mesh, const char* material, const char* meshPath) {
        mesh.meshProperty.material.value = FileIO::Path(material);
        mesh.meshProperty.mesh.value = FileIO::Path(meshPath);
        mesh.OnLoaded();
    }
    // Sets a value the way an edit does: the value first, then the event, since the listeners read
    // the new value while they run. Without the event a shape would keep its old mesh.
    template <class V>
    static void Change(V& value, decltype(V::value) to) {
        value.value = to;
        value.changed.Invoke(&value);
    }
};

TEST_F(RigidMeshTest, EmptyMeshPathDrawsNothingAndHasNoBox) {
    Placed placed;
    RigidMesh* mesh = placed.Add(new RigidMesh);
    mesh->OnLoaded();
    Renderer::ShaderComponentLinkSet links;
    // Draw is given a null context, so it has to find that there is no geometry and answer false
    // before it needs one.
    EXPECT_FALSE(mesh->Draw(nullptr, &links));
    Geometry::BoundingBox box;
    EXPECT_FALSE(mesh->GetLocalBox(box).IsValid());
    EXPECT_FALSE(mesh->IsTransparent());
    EXPECT_EQ(mesh->GetMaterialProperty(), &mesh->meshProperty.drawer.GetDefaultMaterial().material);
}

TEST_F(RigidMeshTest, MeshAndMaterialPairsShareGeometryButOwnMaterialsDoNot) {
    RigidMesh a, b, ownA, ownB;
    // The four meshes name the same cube. Two of them share a material file and two have no
    // material path, so any difference in geometry comes from the material alone.
    SetPaths(a, "materials/shared.fmat", "<cube>1x2x3");
    SetPaths(b, "materials/shared.fmat", "<cube>1x2x3");
    SetPaths(ownA, "", "<cube>1x2x3");
    SetPaths(ownB, "", "<cube>1x2x3");
    ASSERT_NE(Geometry(a), nullptr);
    ASSERT_NE(Geometry(ownA), nullptr);
    EXPECT_EQ(Geometry(a), Geometry(b));
    // This has to be compared before GetMaterialProperty is called on ownA, because that call
    // separates it from the shared default.
    EXPECT_EQ(Geometry(ownA), Geometry(ownB)) << "both draw with the shared fresh default material";
    EXPECT_NE(Geometry(ownA), Geometry(a));
    EXPECT_EQ(Geometry(ownA)->mesh.GetMesh(), Geometry(a)->mesh.GetMesh()) << "one raw mesh for all";
    // Asked for, the material becomes the mesh's own, and so does its geometry.
    EXPECT_EQ(ownA.GetMaterialProperty(), &ownA.meshProperty.drawer.GetDefaultMaterial().material);
    ASSERT_NE(Geometry(ownA), nullptr);
    // Only ownA was asked for its material, so ownB still draws with the shared default and the
    // two addresses part here. The raw mesh below them stays common, as the check after next
    // shows.
    EXPECT_NE(Geometry(ownA), Geometry(ownB));
    EXPECT_EQ(Geometry(ownA)->material.GetMaterial(), &ownA.meshProperty.drawer.GetDefaultMaterial());
    EXPECT_EQ(Geometry(ownA)->mesh.GetMesh(), Geometry(a)->mesh.GetMesh());
    EXPECT_EQ(a.GetMaterialProperty(), b.GetMaterialProperty()) << "the shared file's material";
    Geometry::BoundingBox box;
    a.GetLocalBox(box);
    // The cube is centred on its origin, so the corner lies at half of each size: 1x2x3 gives 0.5,
    // 1 and 1.5.
    EXPECT_EQ(box.max, Math3D::Vector3(0.5f, 1.0f, 1.5f));

    Component::PropertyGroupArray groups;
    EXPECT_TRUE(a.CollectDynamicPropertyGroups(groups));
    ASSERT_EQ(groups.GetCount(), 1);
    // The collected group is the very object GetMaterialProperty returns, not a copy, so an edit
    // made through the group reaches the material being drawn.
    EXPECT_EQ(groups[0], a.GetMaterialProperty());
}

TEST_F(RigidMeshTest, MaterialPathChangeReloadsAndAnnounces) {
    RigidMesh mesh;
    SetPaths(mesh, "", "<cube>1x1x1");
    ASSERT_NE(Geometry(mesh), nullptr);
    // Asking here gives the mesh a default material of its own first, so the path change below
    // also has to lead away from a material already in use.
    EXPECT_EQ(mesh.GetMaterialProperty(), &mesh.meshProperty.drawer.GetDefaultMaterial().material);
    mesh.meshProperty.material.value = FileIO::Path("materials/other.fmat");
    mesh.meshProperty.material.changed.Invoke(&mesh.meshProperty.material);
    // The new geometry is told by the material it was built with (the old one's address may be reused).
    ASSERT_NE(Geometry(mesh), nullptr);
    EXPECT_STREQ(Geometry(mesh)->materialPath.GetRelative().GetText(), "materials/other.fmat");
    EXPECT_NE(mesh.GetMaterialProperty(), &mesh.meshProperty.drawer.GetDefaultMaterial().material);
    // Clearing the path and announcing it must drop the geometry, not leave the last mesh on show.
    mesh.meshProperty.mesh.value = FileIO::Path("");
    mesh.meshProperty.mesh.changed.Invoke(&mesh.meshProperty.mesh);
    EXPECT_EQ(Geometry(mesh), nullptr);
}

TEST_F(RigidMeshTest, RecordKeepsPathsAndDefaultMaterialAndRefusesNewerVersions) {
    FileIO::MemFile file;
    {
        RigidMesh saved;
        // The alias and the relative part are stored separately, so the relative text read back
        // below is the bare key without the project name.
        saved.meshProperty.mesh.value.SetAliased(BasicType::InternString("project"), "<cube>2x2x2");
        saved.meshProperty.drawer.GetDefaultMaterial().material.opacity.value = 0.25f;
        FileIO::Archive ar(&file);
        ASSERT_TRUE(saved.Save(ar));
    }
    // Saving leaves the position at the end of the file, so it goes back to the start for the
    // load. The saved mesh is already destroyed by then.
    file.Rewind();
    {
        RigidMesh loaded;
        FileIO::Archive ar(&file);
        ASSERT_TRUE(loaded.Load(ar));
        EXPECT_STREQ(loaded.meshProperty.mesh.value.GetRelative().GetText(), "<cube>2x2x2");
        EXPECT_FLOAT_EQ(loaded.meshProperty.drawer.GetDefaultMaterial().material.opacity.value, 0.25f);
    }
    FileIO::MemFile newer;
    const uint16_t version = 3;
    // Two bytes are the whole file. The load has to refuse on the version alone, before it reads
    // any further.
    newer.Write(&version, 2);
    newer.Rewind();
    RigidMesh refused;
    FileIO::Archive ar(&newer);
    EXPECT_FALSE(refused.Load(ar));
    EXPECT_NE(std::string(ar.GetErrorText().GetText()).find("Version 3(current 2)"), std::string::npos);
}

TEST_F(RigidMeshTest, VersionOneRecordHasNoMaterialRecord) {
    FileIO::MemFile file;
    {
        RigidMesh saved;
        saved.meshProperty.drawer.GetDefaultMaterial().material.opacity.value = 0.25f;
        FileIO::Archive ar(&file);
        ASSERT_TRUE(saved.Save(ar));
    }
    // The same record stamped as version 1: the material record behind it is not read.
    const uint16_t version = 1;
    file.Rewind();
    // The version is the first two bytes of the record, so writing at the start replaces it and
    // leaves the rest in place. The stored opacity of 0.25 is still in the file, and the loaded
    // mesh keeps its initial 1.0 because version 1 does not look for it.
    file.Write(&version, 2);
    file.Rewind();
    RigidMesh loaded;
    FileIO::Archive ar(&file);
    ASSERT_TRUE(loaded.Load(ar));
    EXPECT_FLOAT_EQ(loaded.meshProperty.drawer.GetDefaultMaterial().material.opacity.value, 1.0f);
}

TEST_F(RigidMeshTest, ShapesWriteTheirKeys) {
    Cube cube;
    Cylinder cylinder;
    Sphere sphere;
    EXPECT_STREQ(cube.cubeProperty.BuildMeshKey().GetText(), "<cube>1.00x1.00x1.00");
    EXPECT_STREQ(cylinder.cylinderProperty.BuildMeshKey().GetText(), "<cylinder>1.00x1.00x2.00");
    EXPECT_STREQ(sphere.sphereProperty.BuildMeshKey().GetText(), "<sphere>1.00x30x40x1");
    // BuildMeshKey reads the current values each time it is called, so the flag changes the key
    // without any event being raised.
    sphere.sphereProperty.useIcosahedron.value = true;
    EXPECT_STREQ(sphere.sphereProperty.BuildMeshKey().GetText(), "<icosphere>1.00x5");
    cube.cubeProperty.width.value = -2.5f;
    // Sizes are written with two decimals and a negative one keeps its sign. The cube goes into
    // the loop below with this width and must still get geometry.
    EXPECT_STREQ(cube.cubeProperty.BuildMeshKey().GetText(), "<cube>-2.50x1.00x1.00");

    for (RigidMesh* shape : {static_cast<RigidMesh*>(&cube), static_cast<RigidMesh*>(&cylinder),
                             static_cast<RigidMesh*>(&sphere)}) {
        // OnLoaded builds the key and stores it under the project alias as the mesh path, which
        // the three shapes never set themselves.
        shape->OnLoaded();
        ASSERT_NE(Geometry(*shape), nullptr) << shape->GetClassName().GetText();
        EXPECT_STREQ(shape->meshProperty.mesh.value.GetAlias().GetText(), "project");
    }
    EXPECT_STREQ(sphere.meshProperty.mesh.value.GetRelative().GetText(), "<icosphere>1.00x5");
    // An icosahedron has 20 faces and each round of subdivision splits a triangle into 4. The key
    // asks for 5 rounds, so 4 to the power of 5 is 1024 triangles per face, 20480 in all.
    EXPECT_EQ(Geometry(sphere)->mesh.GetMesh()->primitiveCount, 20 * 1024);
}

TEST_F(RigidMeshTest, WidthsThatRoundAlikeShareOneMesh) {
    Cube a, b;
    // The material paths are set silently first, so the width change below loads both boxes with
    // the same material file.
    a.meshProperty.material.value = FileIO::Path("materials/box.fmat");
    b.meshProperty.material.value = FileIO::Path("materials/box.fmat");
    Change(a.cubeProperty.width, 1.001f);
    Change(b.cubeProperty.width, 1.004f);
    ASSERT_NE(Geometry(a), nullptr);
    EXPECT_EQ(Geometry(a), Geometry(b));
    // Both widths are written as 1.00 in the key and the mesh is built from that text. The half
    // width is therefore exactly 0.5, not 0.5005 or 0.502.
    EXPECT_EQ(Geometry(a)->mesh.GetMesh()->bounds.max.x, 0.5f);
}

TEST_F(RigidMeshTest, RebuildForcesTheDefaultShadersAndRenamingDoesNotRebuild) {
    Cube cube;
    cube.OnLoaded();
    // The pointer is kept across the rebuild, so the checks below also rely on the material being
    // reset in place and not replaced.
    Resource::PropertyMaterial* material = cube.GetMaterialProperty();
    material->vertexShader.value.AssignText("Flat");
    material->pixelShader.value.AssignText("Flat");
    Change(cube.cubeProperty.height, 3.0f);
    EXPECT_STREQ(material->vertexShader.value.GetText(), "Default");
    EXPECT_STREQ(material->pixelShader.value.GetText(), "Default");
    EXPECT_NE(material->program.GetProgram(), nullptr);
    EXPECT_STREQ(cube.meshProperty.mesh.value.GetRelative().GetText(), "<cube>1.00x3.00x1.00");

    // A path no cube would write serves as a marker. It is set without an event, so nothing tries
    // to load it, and any rebuild caused by the new label would overwrite it with a key.
    cube.meshProperty.mesh.value.SetAliased(BasicType::InternString("project"), "left/alone");
    cube.cubeProperty.label.value = BasicType::WideString(u"Box");
    cube.cubeProperty.label.changed.Invoke(&cube.cubeProperty.label);
    EXPECT_STREQ(cube.meshProperty.mesh.value.GetRelative().GetText(), "left/alone");
}

}  // namespace

TEST_F(RigidMeshTest, EmbeddedMaterialGroupNamedDefaultKeepsItsColours) {
    FileIO::MemFile saved;
    {
        RigidMesh mesh;
        mesh.meshProperty.drawer.GetDefaultMaterial().material.diffuseColor.value =
            Math3D::Color(0.1f, 0.2f, 0.3f, 0.4f);
        FileIO::Archive ar(&saved);
        ASSERT_TRUE(mesh.Save(ar));
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(saved.GetSize()));
    saved.Rewind();
    saved.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The group name is the last "Material" text of the record (the mesh group's path comes first).
    const std::string text(bytes.begin(), bytes.end());
    // A stored text is a four-byte length, the characters and a closing zero that the length
    // leaves out: 4 + 8 + 1 = 13 bytes. The size is passed explicitly because the zeros would
    // otherwise cut the string short.
    const std::string material("\x08\0\0\0Material\0", 13);
    const size_t at = text.rfind(material);
    ASSERT_NE(at, std::string::npos);
    const std::string renamed("\x07\0\0\0Default\0", 12);
    // The new name is one byte shorter than the old one, so it is erased and inserted, not
    // overwritten, and everything behind it moves up by one.
    bytes.erase(bytes.begin() + static_cast<long>(at),
                bytes.begin() + static_cast<long>(at + material.size()));
    bytes.insert(bytes.begin() + static_cast<long>(at), renamed.begin(), renamed.end());

    FileIO::MemFile file;
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Rewind();
    RigidMesh loaded;
    FileIO::Archive ar(&file);
    ASSERT_TRUE(loaded.Load(ar));
    EXPECT_EQ(loaded.meshProperty.drawer.GetDefaultMaterial().material.diffuseColor.value,
              Math3D::Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Written back under the name the engine uses.
    FileIO::MemFile again;
    FileIO::Archive out(&again);
    ASSERT_TRUE(loaded.Save(out));
    // The loaded record was one byte shorter than the saved one. Equal sizes here mean the longer
    // name is back in the output.
    EXPECT_EQ(again.GetSize(), saved.GetSize());
}

// The shape and mesh groups make their Property objects only when asked for. A changed shape loaded
// and saved before anyone asked writes the bytes it came from; once asked, the properties carry the
// names, hints and descriptions in the order the groups always listed them, ahead of one added later,
// and reach the loaded values; the bytes stay the same.
TEST_F(RigidMeshTest, ShapeGroupsMakeTheirPropertiesWhenAskedAndSaveTheSameBytesEitherWay) {
    struct Listed {
        const char* name;
        const char* hint;
        const char* description;
    };
    // The base class does not give access to the group of each shape, so every case brings
    // functions that cast to the class its own make function creates. The cast holds only while
    // the two agree.
    struct ShapeCase {
        const char* kind;
        std::function<std::unique_ptr<PrimitiveShape>()> make;
        std::function<Component::PropertyGroup&(PrimitiveShape&)> group;
        std::function<void(PrimitiveShape&)> change;
        std::vector<Listed> listed;
    };
    const ShapeCase cases[] = {
        {"Cube",
         [] { return std::unique_ptr<PrimitiveShape>(new Cube); },
         [](PrimitiveShape& s) -> Component::PropertyGroup& { return static_cast<Cube&>(s).cubeProperty; },
         [](PrimitiveShape& s) { static_cast<Cube&>(s).cubeProperty.depth.value = 2.5f; },
         {{"Width", "Size", "너비"},
          {"Height", "Size", "높이"},
          {"Depth", "Size", "깊이"},
          {"Name", "", ""}}},
        {"Cylinder",
         [] { return std::unique_ptr<PrimitiveShape>(new Cylinder); },
         [](PrimitiveShape& s) -> Component::PropertyGroup& {
             return static_cast<Cylinder&>(s).cylinderProperty;
         },
         [](PrimitiveShape& s) { static_cast<Cylinder&>(s).cylinderProperty.radius.value = 0.25f; },
         {{"Height", "", "높이"}, {"Radius", "Size", "반지름"}}},
        {"Sphere",
         [] { return std::unique_ptr<PrimitiveShape>(new Sphere); },
         [](PrimitiveShape& s) -> Component::PropertyGroup& {
             return static_cast<Sphere&>(s).sphereProperty;
         },
         [](PrimitiveShape& s) { static_cast<Sphere&>(s).sphereProperty.longitudinalCut.value = 12; },
         {{"UseIcosahedron", "", "20면체 사용 여부"},
          {"UseRect", "", "사각형 사용 여부"},
          {"IcosahedronInteration", "Iteration", "IcosahedronInteration"},
          {"Radius", "Size", "반지름"},
          {"LongitutionalCut", "Slice", "원통 면을 세로 자름"},
          {"LatitutionalCut", "Slice", "LatitutionalCut"}}},
    };
    const std::vector<Listed> meshListed = {{"Material", "", "Material 경로"}, {"Mesh", "", "Mesh 경로"}};
    // A failed ASSERT in here leaves only this lambda, not the test, but it does stop the loop
    // from asking for properties past the end.
    auto expectListed = [](Component::PropertyGroup& group, const std::vector<Listed>& listed) {
        ASSERT_EQ(group.GetPropertyCount(), static_cast<int>(listed.size()));
        for (size_t i = 0; i < listed.size(); ++i) {
            Component::Property* property = group.GetProperty(static_cast<int>(i));
            EXPECT_STREQ(property->name.GetText(), listed[i].name);
            EXPECT_STREQ(property->hint.GetText(), listed[i].hint);
            EXPECT_STREQ(property->unit.GetText(), "");
            EXPECT_STREQ(property->description, listed[i].description);
            EXPECT_EQ(property->key, 0);
            EXPECT_EQ(group.FindProperty(listed[i].name), property);
        }
    };
    for (const ShapeCase& shapeCase : cases) {
        SCOPED_TRACE(shapeCase.kind);
        std::unique_ptr<PrimitiveShape> source = shapeCase.make();
        shapeCase.change(*source);
        source->OnLoaded();
        const std::vector<uint8_t> bytes = SceneTest::SaveToBytes(*source);
        // The source stays alive for the comparisons below, so it gives up its id first. The
        // loaded shape can then take the stored id and write the same bytes again.
        TestSupport::FreeStoredId(*source);

        std::unique_ptr<PrimitiveShape> loaded = shapeCase.make();
        ASSERT_TRUE(SceneTest::LoadFromBytes(*loaded, bytes));
        EXPECT_STREQ(loaded->meshProperty.mesh.value.GetRelative().GetText(),
                     source->meshProperty.mesh.value.GetRelative().GetText());
        // This save must come before anything asks the loaded shape for a property, since the next
        // lines make the property objects and the early state would be gone.
        EXPECT_EQ(SceneTest::SaveToBytes(*loaded), bytes);

        expectListed(shapeCase.group(*loaded), shapeCase.listed);
        expectListed(loaded->meshProperty, meshListed);
        for (const Listed& listed : shapeCase.listed) {
            Component::Property* mine = shapeCase.group(*loaded).FindProperty(listed.name);
            Component::Property* theirs = shapeCase.group(*source).FindProperty(listed.name);
            ASSERT_NE(mine, nullptr);
            ASSERT_NE(theirs, nullptr);
            // The values are compared through the properties, which shows that each one points at
            // the loaded member. For the cube, Depth must give the changed 2.5.
            EXPECT_TRUE(mine->value->Equals(*theirs->value)) << listed.name;
        }
        EXPECT_EQ(SceneTest::SaveToBytes(*loaded), bytes);

        Component::TypeInt extra;
        shapeCase.group(*loaded).AddProperty(new Component::Property("Extra", "", "", &extra, 0, 0, ""));
        ASSERT_EQ(shapeCase.group(*loaded).GetPropertyCount(), static_cast<int>(shapeCase.listed.size()) + 1);
        EXPECT_STREQ(shapeCase.group(*loaded).GetProperty(0)->name.GetText(), shapeCase.listed[0].name);
        EXPECT_EQ(shapeCase.group(*loaded).FindProperty("Extra")->value, &extra);
        // The added property points at a local variable that dies before the loaded shape does, so
        // it is removed while that variable still exists.
        shapeCase.group(*loaded).RemoveProperty(BasicType::InternString("Extra"), 0);
    }
}
