// The panorama: hotspot containers built from its XML with the engine's marker model, object
// hotspots fed their keyframes, the sphere's texture, and the panorama clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Object/Hotspot/Hotspot.h"
#include "Object/Panorama/Panorama.h"
#include "Resource/Material/MaterialFile.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "Component/ComponentGlobals.h"
#include <algorithm>

using namespace Tovra;
using Component::Container;
using Scene::Hotspot;
using Scene::Panorama;

namespace {

// Looks at direct children only and returns the first match, or null when there is none.
Container* ChildNamed(Container* parent, const char* name) {
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        if (std::strcmp(parent->GetChild(i)->GetName().GetText(), name) == 0)
            return parent->GetChild(i);
    }
    return nullptr;
}

// Accepts null, so the result of ChildNamed can be passed straight in. The cast relies on the
// lookup by Hotspot's own class name.
Hotspot* HotspotIn(Container* c) {
    return c ? static_cast<Hotspot*>(c->FindComponent(Hotspot::ClassName(), 0)) : nullptr;
}

// Sorted, so that comparisons do not depend on the order in which children were added.
std::vector<std::string> ChildNames(Container* parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        names.push_back(parent->GetChild(i)->GetName().GetText());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test starts with a holder that carries the panorama and has one child, "C", with a hotspot
// of its own. Child counts in the tests therefore include C: a holder with hotspots A and B has
// three children.
class PanoramaTest : public FbxSceneTest::ModelSceneTest {
protected:
    void SetUp() override {
        ModelSceneTest::SetUp();
        holder = new Container;
        root->AppendChild(holder);
        holder->Rename("panorama");
        holder->AddComponent(new Scene::TransformGroup);
        panorama = new Panorama;
        holder->AddComponent(panorama);
        // "C": a scene object the XML animates by its id.
        objectC = new Container;
        holder->AppendChild(objectC);
        objectC->Rename("C");
        objectC->AddComponent(new Scene::TransformGroup);
        objectC->AddComponent(new Hotspot);
    }
    // A gets keyframes at 0 and 10, B one at 2, and C two, at 0 and 4. C is addressed by its id,
    // which is only known at run time, so the text has to be built after objectC exists. The extra
    // attributes go directly behind the tag name and must begin with a space.
    std::string Xml(const char* extraAttributes = "") const {
        return std::string("<PanoramaObjects") + extraAttributes +
               "><Hotspot Name=\"A\"><PanoramaObjectKeyframe time=\"0\" U=\"0.25\" V=\"0.5\"/>"
               "<PanoramaObjectKeyframe time=\"10\" U=\"0.75\" V=\"0.5\"/></Hotspot>"
               "<Hotspot Name=\"B\"><PanoramaObjectKeyframe time=\"2\" U=\"0.5\" V=\"0.5\"/></Hotspot>"
               "<Object3D UID=\"" +
               std::to_string(objectC->GetId()) +
               "\"><PanoramaObjectKeyframe time=\"0\" X=\"1\"/><PanoramaObjectKeyframe time=\"4\" X=\"5\"/>"
               "</Object3D></PanoramaObjects>";
    }
    // Stores the text first and then raises the change event by hand, so the handler finds the new
    // value.
    void FireXml(const std::string& text) {
        panorama->panoramaProperty.panoramaXml.value.AssignText(text.c_str());
        panorama->panoramaProperty.panoramaXml.changed.Invoke(&panorama->panoramaProperty.panoramaXml);
    }
    void FireTexturePath(const std::string& text) {
        panorama->panoramaProperty.panoramaTexturePath.value.AssignText(text.c_str());
        panorama->panoramaProperty.panoramaTexturePath.changed.Invoke(
            &panorama->panoramaProperty.panoramaTexturePath);
    }
    // Moves the test's counter on by whole milliseconds and updates the world once. Adding 0.5
    // rounds to the nearest: 1.5 seconds adds 1500.
    void Frame(double seconds) {
        counter.now += static_cast<int64_t>(seconds * 1000.0 + 0.5);
        world->Update();
    }
    float Time() const { return panorama->panoramaProperty.panoramaTime.value; }

    Container* holder = nullptr;
    Container* objectC = nullptr;
    Panorama* panorama = nullptr;
};

TEST_F(PanoramaTest, XmlBuildsHotspotsWithMarkersAndFeedsObjectHotspots) {
    // The text is only stored here, with no change event; OnLoaded is what applies it.
    panorama->panoramaProperty.panoramaXml.value.AssignText(Xml().c_str());
    panorama->OnLoaded();
    Container* a = ChildNamed(holder, "A");
    Container* b = ChildNamed(holder, "B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A and B were added beside C; the Object3D element created no container.
    EXPECT_EQ(holder->GetChildCount(), 3);
    for (Container* hotspotContainer : {a, b}) {
        Hotspot* hotspot = HotspotIn(hotspotContainer);
        ASSERT_NE(hotspot, nullptr);
        EXPECT_TRUE(hotspot->hotspotProperty.latLongMode.value);
        ASSERT_NE(hotspotContainer->FindComponent(EngineNames::TransformGroup, 0), nullptr);
        Container* mesh = ChildNamed(hotspotContainer, "hotspot_mesh");
        ASSERT_NE(mesh, nullptr);
        auto* model = static_cast<Fbx::Fbx*>(mesh->FindComponent(Fbx::Fbx::ClassName(), 0));
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->GetModel(), nullptr) << "the engine's marker model loads";
        EXPECT_STREQ(model->fileProperty.fbxFile.value.GetAlias().GetText(), "enginedata");
        auto* meshGroup =
            static_cast<Scene::TransformGroup*>(mesh->FindComponent(EngineNames::TransformGroup, 0));
        ASSERT_NE(meshGroup, nullptr);
        const Math3D::Vector3 p = meshGroup->transform.position.value;
        // The marker sits 10 units along its hotspot's z axis, with no sideways offset.
        EXPECT_EQ(p.z, 10.0f);
        EXPECT_EQ(p.x, 0.0f);
    }
    EXPECT_EQ(HotspotIn(a)->GetKeyframeCount(), 2);
    EXPECT_EQ(HotspotIn(b)->GetKeyframeCount(), 1);
    Hotspot* c = HotspotIn(objectC);
    // C received both keyframes through its id, but unlike A and B it stays out of
    // latitude-longitude mode and gets no marker.
    EXPECT_EQ(c->GetKeyframeCount(), 2);
    EXPECT_FALSE(c->hotspotProperty.latLongMode.value);
    EXPECT_EQ(ChildNamed(objectC, "hotspot_mesh"), nullptr);
    EXPECT_TRUE(panorama->joinedWorld);
}

TEST_F(PanoramaTest, FiringTheSameXmlRebuildsLatLongHotspotsAndRefeedsObjects) {
    panorama->panoramaProperty.panoramaXml.value.AssignText(Xml().c_str());
    panorama->OnLoaded();
    const uint64_t idA = ChildNamed(holder, "A")->GetId();
    const uint64_t idB = ChildNamed(holder, "B")->GetId();
    const uint64_t idC = objectC->GetId();
    Hotspot* c = HotspotIn(objectC);
    // Gives C a single keyframe of its own first. The count going from 1 to 2 after the XML is
    // fired then proves that C was fed again and did not just keep its old keyframes.
    c->hotspotProperty.panoramaXml.value.AssignText("<Object3D><PanoramaObjectKeyframe/></Object3D>");
    c->OnLoaded();
    ASSERT_EQ(c->GetKeyframeCount(), 1);
    // Taken after the first build, so an equal count afterwards means that every container removed
    // was matched by one built, markers included.
    const int live = Component::LiveContainerCount;
    FireXml(Xml());
    EXPECT_EQ(Component::LiveContainerCount, live) << "two hotspot trees removed, two built";
    EXPECT_EQ(holder->GetChildCount(), 3);
    ASSERT_NE(ChildNamed(holder, "A"), nullptr);
    // Ids are compared, not pointers, since a new container could be placed at the address of a
    // freed one.
    EXPECT_NE(ChildNamed(holder, "A")->GetId(), idA);
    EXPECT_NE(ChildNamed(holder, "B")->GetId(), idB);
    EXPECT_EQ(ChildNamed(holder, "C"), objectC);
    EXPECT_EQ(objectC->GetId(), idC);
    EXPECT_EQ(c->GetKeyframeCount(), 2);
    // Index 1 is the keyframe at time 4, whose X is 5.
    EXPECT_EQ(c->GetKeyframes()[1].X, 5.0f);
}

TEST_F(PanoramaTest, HotspotElementNamedLikeAnObjectHotspotTurnsItLatLongWithoutMarker) {
    FireXml(
        "<PanoramaObjects><Hotspot Name=\"C\"><PanoramaObjectKeyframe time=\"0\" U=\"0.5\"/></Hotspot>"
        "</PanoramaObjects>");
    // The name matches the existing child C, so that container's hotspot is used and no second one
    // is created.
    EXPECT_EQ(holder->GetChildCount(), 1);
    Hotspot* c = HotspotIn(objectC);
    EXPECT_TRUE(c->hotspotProperty.latLongMode.value);
    EXPECT_EQ(c->GetKeyframeCount(), 1);
    EXPECT_EQ(ChildNamed(objectC, "hotspot_mesh"), nullptr);
}

TEST_F(PanoramaTest, ClockRunsOutsideEditModeAndRestartsWithANewTexturePath) {
    panorama->OnLoaded();
    Frame(1.0);
    EXPECT_EQ(Time(), 0.0f) << "no XML applied yet";
    FireXml(Xml());
    Frame(1.0);
    EXPECT_EQ(Time(), 0.0f) << "the first frame after a restart starts the clock";
    Frame(1.5);
    EXPECT_NEAR(Time(), 1.5f, 1e-4f);
    Frame(1.0);
    EXPECT_NEAR(Time(), 2.5f, 1e-4f);
    EXPECT_NEAR(HotspotIn(ChildNamed(holder, "A"))->hotspotProperty.panoramaTime.value, 2.5f, 1e-4f)
        << "every hotspot gets the time";
    EXPECT_FALSE(ChildNamed(holder, "B")->GetComponentBySlot(0) == nullptr);

    FireTexturePath("/nowhere/pano.jpg");  // no sphere: only the restart
    EXPECT_EQ(panorama->GetFrameCount(), 0);
    // These 3 seconds are not counted, because this is the first frame after the restart; the 0.5
    // of the next one is.
    Frame(3.0);
    EXPECT_EQ(Time(), 0.0f);
    Frame(0.5);
    EXPECT_NEAR(Time(), 0.5f, 1e-4f);

    world->editMode = true;
    Frame(2.0);
    EXPECT_NEAR(Time(), 0.5f, 1e-4f) << "the time stands still in edit mode";
}

TEST_F(PanoramaTest, MoviePathAppliesOutsideEditModeOnlyAndOtherNamesAreIgnored) {
    // Mixes accepted and ignored parts: an unknown attribute, MoviePath given twice, an unknown
    // element, a lower-case hotspot, and a Hotspot behind the closing root tag.
    const std::string xml =
        "<PanoramaObjects Foo=\"x\" MoviePath=\"/a.mp4\" MoviePath=\"/b.jpg\"><Other Name=\"X\"/>"
        "<Hotspot Name=\"A\" Extra=\"1\"/><hotspot Name=\"lower\"/></PanoramaObjects><Hotspot Name=\"Top\"/>";
    // In edit mode the text is applied without touching the texture path; the same text fired
    // again outside it sets the path.
    world->editMode = true;
    FireXml(xml);
    EXPECT_STREQ(panorama->panoramaProperty.panoramaTexturePath.value.GetText(), "");
    world->editMode = false;
    FireXml(xml);
    // The later of the two MoviePath attributes wins.
    EXPECT_STREQ(panorama->panoramaProperty.panoramaTexturePath.value.GetText(), "/b.jpg");
    std::vector<std::string> names = ChildNames(holder);
    // Only A was built and C was there before; Other, lower and Top left no container.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
}

TEST_F(PanoramaTest, RejectedXmlLeavesTheRemovedHotspotsRemovedAndKeepsRunning) {
    panorama->OnLoaded();
    FireXml(Xml());
    ASSERT_EQ(holder->GetChildCount(), 3);
    // 400 nested elements that are never closed.
    std::string deep = "<PanoramaObjects>";
    for (int i = 0; i < 400; ++i)
        deep += "<Hotspot Name=\"n\">";
    // In order: a tag cut off in the middle, the deep nesting, a well-formed text with another
    // root element, stray bytes, and an attribute value without quotes.
    const std::string cases[] = {"<PanoramaObjects><Hotspot Name=\"A\"", deep,
                                 "<Other><Hotspot Name=\"Z\"/></Other>", "\x01\x02<<>",
                                 "<PanoramaObjects x=1/>"};
    for (const std::string& text : cases) {
        // Valid XML comes first each time, so A and B exist and their absence afterwards shows
        // that the old hotspots go even when the new text is rejected. C keeps the two keyframes
        // from the valid text.
        FireXml(Xml());
        FireXml(text);
        EXPECT_EQ(ChildNames(holder), (std::vector<std::string>{"C"})) << text.substr(0, 40);
        EXPECT_EQ(HotspotIn(objectC)->GetKeyframeCount(), 2);
    }
    // Two frames are needed: the first after the restart only starts the clock, the second brings
    // it to 1.
    Frame(1.0);
    Frame(1.0);
    EXPECT_NEAR(Time(), 1.0f, 1e-4f) << "the component keeps running";
    // An empty text changes nothing.
    FireXml(Xml());
    FireXml("");
    // A, B and C are all still there, unlike after a rejected text.
    EXPECT_EQ(holder->GetChildCount(), 3);
}

// An absent Name gives an empty one. Of two Name attributes the later is used, and its 40
// characters are cut to the first 31.
TEST_F(PanoramaTest, LongAndMissingNamesAreCutOrEmpty) {
    FireXml(
        "<PanoramaObjects><Hotspot/><Hotspot Name=\"first\" "
        "Name=\"0123456789012345678901234567890123456789\"/>"
        "</PanoramaObjects>");
    std::vector<std::string> names = ChildNames(holder);
    EXPECT_NE(std::find(names.begin(), names.end(), ""), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "0123456789012345678901234567890"), names.end());
}

TEST_F(PanoramaTest, TexturePathReachesEverySphereMaterialAsAnAbsolutePath) {
    Container* sphere = new Container;
    holder->AppendChild(sphere);
    // The panorama finds its sphere by this name, so the child must carry it before the texture
    // path is fired.
    sphere->Rename(Panorama::kSphereName);
    sphere->AddComponent(new Scene::TransformGroup);
    auto* model = new Fbx::Fbx;
    sphere->AddComponent(model);
    FileIO::Path path;
    // The marker model is used because the test only needs a model that loads and has a material.
    path.SetAliased(BasicType::InternString("enginedata"), Panorama::kMarkerModel);
    model->SetModelPath(path);
    ASSERT_NE(model->GetModel(), nullptr);
    Resource::MaterialFile* material = model->GetModel()->GetMaterial(0);
    ASSERT_NE(material, nullptr);
    // Only images inside the project's and the engine's folders are read.
    const int shadingBefore = material->material.shadingModel.value;
    ASSERT_EQ(material->material.texture.GetTexture(), nullptr);
    // This image lies in the source tree, outside the folders that may be read, so the material
    // must stay exactly as it was.
    FireTexturePath(std::string(VL_SOURCE_DIR) + "/enginedata/textures/white.png");
    EXPECT_EQ(material->material.shadingModel.value, shadingBefore);
    EXPECT_EQ(material->material.texture.GetTexture(), nullptr);
    EXPECT_EQ(panorama->GetFrameCount(), 0) << "the clock restarts all the same";
    // The same relative path under the test's scratch folder is accepted: the shading model
    // becomes 1, and the path is stored in full with an empty alias.
    const std::string image = scratch / "cwd/enginedata/textures/white.png";
    FireTexturePath(image);
    EXPECT_EQ(material->material.shadingModel.value, 1);
    EXPECT_STREQ(material->material.textureDiffuse.value.GetFullPath().GetText(), image.c_str());
    EXPECT_TRUE(material->material.textureDiffuse.value.GetAlias().IsEmpty());
    EXPECT_NE(material->material.texture.GetTexture(), nullptr) << "the texture loads";
}

TEST_F(PanoramaTest, OutsideASceneWithAWorldThePanoramaStaysOutOfTheUpdateList) {
    Container lone;
    // The container is its own root and belongs to no world, so OnLoaded has no update list to
    // join.
    lone.SetRootContainer(&lone);
    Panorama* alone = new Panorama;
    lone.AddComponent(alone);
    // MoviePath is given so that the edit switch shows: if it counted as off, the texture path
    // would become /m.mp4.
    alone->panoramaProperty.panoramaXml.value.AssignText("<PanoramaObjects MoviePath=\"/m.mp4\"/>");
    alone->OnLoaded();
    EXPECT_FALSE(alone->joinedWorld);
    EXPECT_EQ(alone->updateMember.membership, nullptr);
    EXPECT_STREQ(alone->panoramaProperty.panoramaTexturePath.value.GetText(), "")
        << "without a World the edit switch counts as on";
    EXPECT_FALSE(alone->Update());
}

TEST_F(PanoramaTest, RecordKeepsValues) {
    FileIO::MemFile file;
    {
        // Neither panorama is put in a container, so saving and loading must work without a scene.
        Panorama saved;
        saved.panoramaProperty.panoramaXml.value.AssignText("<PanoramaObjects/>");
        saved.panoramaProperty.panoramaTexturePath.value.AssignText("/p.jpg");
        saved.panoramaProperty.panoramaTime.value = 4.0f;
        FileIO::Archive ar(&file);
        ASSERT_TRUE(saved.Save(ar));
    }
    // Loading has to begin at the first byte of what was just written.
    file.Rewind();
    Panorama loaded;
    FileIO::Archive ar(&file);
    ASSERT_TRUE(loaded.Load(ar));
    // All three values differ from an empty text or zero, so a field that was skipped would show.
    EXPECT_STREQ(loaded.panoramaProperty.panoramaXml.value.GetText(), "<PanoramaObjects/>");
    EXPECT_STREQ(loaded.panoramaProperty.panoramaTexturePath.value.GetText(), "/p.jpg");
    EXPECT_EQ(loaded.panoramaProperty.panoramaTime.value, 4.0f);
}

}  // namespace
