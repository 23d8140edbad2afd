// A camera keeps its draw list between frames while nothing changes: each change of the tree
// between two frames must show in the second. Every case starts with the cube where a kept list
// would still draw it (or would not), so the changed frame tells itself from the first one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Component/Container.h"
#include "Scene/DynamicLighting.h"
#include "foundation/Color.h"
#include "foundation/Vector3.h"

using namespace Tovra;
using namespace WorldTest;

namespace {

// Keeps the lights its last draw was given, without drawing anything.
class LightRecordingDrawable : public Scene::DrawableComponent {
public:
    explicit LightRecordingDrawable(World* world) : world(world) { shown = true; }
    BoundingBox& GetLocalBox(BoundingBox& out) override {
        out = BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
        return out;
    }
    bool Draw(Camera*, Renderer::ShaderComponentLinkSet*) override {
        const Scene::LightList& lights = world->GetDynamicLighting()->lights;
        seen.assign(lights.begin(), lights.end());
        ++draws;
        return true;
    }
    World* world;
    std::vector<Light*> seen;
    int draws = 0;
};

// Keeps the group its draws were placed by, as a mesh asks for it.
class GroupRecordingDrawable : public Scene::DrawableComponent {
public:
    GroupRecordingDrawable() { shown = true; }
    BoundingBox& GetLocalBox(BoundingBox& out) override {
        out = BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
        return out;
    }
    bool Draw(Camera* camera, Renderer::ShaderComponentLinkSet*) override {
        placedBy = GetDrawGroup(camera);
        ++draws;
        return true;
    }
    TransformGroup* placedBy = nullptr;
    int draws = 0;
};

// In view of the camera at (0, 0, -3) looking along +z, right of and above the centre.
const Vector3 kSpot(0.8f, 0.4f, 0.0f);
// Far left of the view: culled.
const Vector3 kAway(-60.0f, 0.0f, 0.0f);

class DrawListChangesFrameTest : public CameraRenderFixture {
public:
    // The cases' arrangements build on the scene.
    using CameraRenderFixture::scene;

protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        OpenWindow(64, 48);
    }
    // shadow: the camera draws a shadow map from the sun first, so that a second view (the
    // light's) builds and keeps a list of its own from the same tree each frame.
    void NewScene(bool shadow = false) {
        scene = std::make_unique<WorldScene>();
        camera = AddCamera();
        camera->property.backgroundType.value = 0;
        camera->property.backColor.value = Math3D::Color(0, 0, 1, 1);
        camera->shadowMap.useShadowMap.value = shadow;
        AddSun(0, 0, 1);
    }

public:
    Container* YellowCube(const Vector3& at, Container* parent = nullptr) {
        Container* c = scene->Child(parent);
        Place(c, at.x, at.y, at.z);
        c->AddComponent(new CubeDrawable(0.5f, 0.5f, 0.5f, Math3D::Color(1, 1, 0, 1)));
        return c;
    }

protected:
    // Where kSpot lands in the window with the camera as NewScene places it.
    void FindSpotPixel() {
        ASSERT_TRUE(camera->SetupView(64, 48));
        Vector3 projected;
        Math3D::TransformCoord(projected, kSpot, camera->GetViewProjectionMatrix());
        spotX = int((projected.x + 1) * 0.5f * 64);
        spotY = int((1 - projected.y) * 0.5f * 48);
        ASSERT_TRUE(spotX > 32 && spotX < 64 && spotY > 0 && spotY < 24) << spotX << ", " << spotY;
    }
    // Whether the next frame shows the lit yellow cube at kSpot, or the blue back colour.
    bool CubeShownAtSpot() {
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        const std::array<int, 3> pixel = At(image, spotX, spotY);
        EXPECT_TRUE(pixel[0] > 100 || Near(pixel, {0, 0, 255}))
            << pixel[0] << " " << pixel[1] << " " << pixel[2];
        return pixel[0] > 100;
    }

public:
    Camera* camera = nullptr;

protected:
    int spotX = 0;
    int spotY = 0;
};

TEST_F(DrawListChangesFrameTest, EachChangeBetweenFramesShowsInTheNextFrame) {
    struct Case {
        const char* name;
        // Builds the first frame's scene and answers the change made before the second.
        std::function<std::function<void()>(DrawListChangesFrameTest&)> arrange;
        bool shownBefore;
        bool shownAfter;
    };
    const Case cases[] = {
        {"nothing changed",
         [](DrawListChangesFrameTest& t) {
             t.YellowCube(kSpot);
             return [] {};
         },
         true, true},
        {"added",
         [](DrawListChangesFrameTest& t) {
             t.YellowCube(kAway);
             return [&t] { t.YellowCube(kSpot); };
         },
         false, true},
        {"removed",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             return [&t, cube] { t.scene->root->RemoveChildAt(t.scene->root->FindChildIndex(cube)); };
         },
         true, false},
        {"reparented",
         [](DrawListChangesFrameTest& t) {
             Container* from = t.scene->Child();
             Place(from, kAway.x, kAway.y, kAway.z);
             Container* to = t.scene->Child();
             Place(to, kSpot.x, kSpot.y, kSpot.z);
             Container* cube = t.YellowCube(Vector3(), from);
             // A zero local position leaves the new group's world matrix as it was made.
             GroupOf(cube)->UpdateWorldMatrix();
             return [from, to, cube] {
                 to->AppendChild(from->DetachChildAt(from->FindChildIndex(cube)));
                 GroupOf(cube)->UpdateWorldMatrix();
             };
         },
         false, true},
        {"hidden",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             return [cube] { cube->GetInstance().show.value = false; };
         },
         true, false},
        {"shown",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             GroupOf(cube)->transform.show.value = false;
             return [cube] { GroupOf(cube)->transform.show.value = true; };
         },
         false, true},
        {"moved into view",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kAway);
             return [cube] { Place(cube, kSpot.x, kSpot.y, kSpot.z); };
         },
         false, true},
        {"disabled",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             return [cube] { cube->SetEnabledValue(false); };
         },
         true, false},
        {"enabled",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             cube->SetEnabledValue(false);
             return [cube] { cube->SetEnabledValue(true); };
         },
         false, true},
        {"its parent moved it into view",
         [](DrawListChangesFrameTest& t) {
             Container* parent = t.scene->Child();
             Place(parent, kAway.x, kAway.y, kAway.z);
             Container* cube = t.YellowCube(Vector3(), parent);
             GroupOf(cube)->UpdateWorldMatrix();
             return [parent] { Place(parent, kSpot.x, kSpot.y, kSpot.z); };
         },
         false, true},
        {"moved by its Position text and the group's Apply",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kAway);
             return [cube] {
                 Scene::PropertyTransform& transform = GroupOf(cube)->transform;
                 transform.position.FromString("0.8,0.4,0");
                 transform.Apply();
             };
         },
         false, true},
        {"moved by an animation of its Position",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kAway);
             return [cube] {
                 const float channels[4] = {kSpot.x, kSpot.y, kSpot.z, 0};
                 GroupOf(cube)->transform.position.SetFromAnimation(channels, 7);
             };
         },
         false, true},
        {"its drawable removed",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             return [cube] { cube->RemoveComponentAt(cube->GetComponentCount() - 1); };
         },
         true, false},
        {"its drawable hidden",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             return [cube] {
                 static_cast<DrawableComponent*>(cube->GetComponent(cube->GetComponentCount() - 1))->shown =
                     false;
             };
         },
         true, false},
        {"layer filtered out by the camera",
         [](DrawListChangesFrameTest& t) {
             Container* cube = t.YellowCube(kSpot);
             cube->GetInstance().layer.value = 2;
             return [&t] { t.camera->property.layerFilter.value = 1; };
         },
         true, false},
        {"camera turned to it",
         [](DrawListChangesFrameTest& t) {
             t.YellowCube(kSpot);
             TransformGroup* eye = GroupOf(t.camera->owner);
             eye->LookAtLocalDirection(Vector3(0, 0, -1));
             return [eye] { eye->LookAtLocalDirection(Vector3(0, 0, 1)); };
         },
         false, true},
    };
    for (const bool shadow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shadow ? ", with a shadow pass" : ""));
            NewScene(shadow);
            FindSpotPixel();
            const std::function<void()> change = c.arrange(*this);
            EXPECT_EQ(c.shownBefore, CubeShownAtSpot());
            EXPECT_EQ(shadow, camera->shadowMapReady);
            EXPECT_EQ(c.shownBefore, CubeShownAtSpot()) << "an unchanged second frame";
            change();
            EXPECT_EQ(c.shownAfter, CubeShownAtSpot());
        }
    }
}

// The lights a draw is given are kept between frames while the tree and the lights' ranges stay
// the same: each way a light comes, goes or changes its reach between two frames must reach the
// next frame's draw. The draw's lights are compared with a fresh collection after the change, and
// their count before and after tells the change from no change.
TEST_F(DrawListChangesFrameTest, EachLightChangeBetweenFramesReachesTheNextDraw) {
    using Scene::TypeLightRange;
    using Scene::TypeLightType;
    // Two branches under the root; the drawable sits in branch b, lights go into branch a.
    struct Branches {
        Container* a;
        Container* b;
    };
    struct Case {
        const char* name;
        std::function<std::function<void()>(DrawListChangesFrameTest&, const Branches&)> arrange;
        int lightsBefore;
        int lightsAfter;
    };
    const auto lamp = [](DrawListChangesFrameTest& t, Container* parent, int type, int range) {
        Container* c = t.scene->Child(parent);
        return t.scene->AddLight(c, type, range);
    };
    // The sun of NewScene reaches everything, so every count includes it.
    const Case cases[] = {
        {"nothing changed",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global);
             return [] {};
         },
         2, 2},
        {"a global light added",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             return [&t, &lamp, b] { lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global); };
         },
         1, 2},
        {"a light's container removed",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global);
             Container* holder = light->owner;
             return [b, holder] { b.a->RemoveChildAt(b.a->FindChildIndex(holder)); };
         },
         2, 1},
        {"the light component removed from its container",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global);
             Container* holder = light->owner;
             return [holder] {
                 for (int i = 0; i < holder->GetComponentCount(); ++i)
                     if (holder->GetComponent(i)->IsKindOf(EngineNames::Light))
                         holder->RemoveComponentAt(i);
             };
         },
         2, 1},
        {"a light's container hidden",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global);
             return [light] { light->owner->GetInstance().show.value = false; };
         },
         2, 1},
        {"a light's container switched off",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global);
             return [light] { light->owner->GetInstance().enabled.value = false; };
         },
         2, 1},
        {"the branch above a light shown again",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global);
             b.a->GetInstance().show.value = false;
             return [b] { b.a->GetInstance().show.value = true; };
         },
         1, 2},
        {"a global light turned local to its own branch",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Global);
             return [light] { light->light.lightRange.value = TypeLightRange::Local; };
         },
         2, 1},
        {"a local light turned global",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Local);
             return [light] { light->light.lightRange.value = TypeLightRange::Global; };
         },
         1, 2},
        {"a local light moved into the drawable's branch",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Directional, TypeLightRange::Local);
             Container* holder = light->owner;
             return [b, holder] { b.b->AppendChild(b.a->DetachChildAt(b.a->FindChildIndex(holder))); };
         },
         1, 2},
        {"a point light moved out of reach",
         [&](DrawListChangesFrameTest& t, const Branches& b) {
             Light* light = lamp(t, b.a, TypeLightType::Point, TypeLightRange::Global);
             light->light.effectiveRange.value = 2.0f;
             light->effectiveRangeCache = 2.0f;
             Place(light->owner, kSpot.x, kSpot.y, kSpot.z - 1.0f);
             return [light] { Place(light->owner, 50.0f, 0.0f, 0.0f); };
         },
         2, 1},
    };
    for (const bool shadow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shadow ? ", with a shadow pass" : ""));
            NewScene(shadow);
            const Branches branches{scene->Child(), scene->Child()};
            Container* holder = scene->Child(branches.b);
            Place(holder, kSpot.x, kSpot.y, kSpot.z);
            auto* drawable = new LightRecordingDrawable(scene->world);
            holder->AddComponent(drawable);
            const std::function<void()> change = c.arrange(*this, branches);
            Frame();
            EXPECT_EQ(c.lightsBefore, int(drawable->seen.size()));
            Frame();
            EXPECT_EQ(c.lightsBefore, int(drawable->seen.size())) << "an unchanged second frame";
            change();
            const int drawsBefore = drawable->draws;
            Frame();
            ASSERT_GT(drawable->draws, drawsBefore);
            EXPECT_EQ(c.lightsAfter, int(drawable->seen.size()));
            scene->rootGroup->CollectLightReferences(nullptr);
            scene->world->CollectDrawLights(GroupOf(holder));
            const Scene::LightList& fresh = scene->world->GetDynamicLighting()->lights;
            EXPECT_EQ(std::vector<Light*>(fresh.begin(), fresh.end()), drawable->seen)
                << "the draw's lights against a fresh collection, in order";
        }
    }
}

}  // namespace

// A draw from the list is placed by its own entry's group, also in a kept frame and after its
// container moved under another; outside a list's draw the group is found by the tree.
TEST_F(DrawListChangesFrameTest, EachListedDrawIsPlacedByItsOwnGroup) {
    NewScene();
    Container* first = scene->Child();
    Place(first, -0.5f, 0, 0);
    Container* second = scene->Child();
    Place(second, 0.5f, 0, 0);
    auto* a = new GroupRecordingDrawable;
    auto* b = new GroupRecordingDrawable;
    first->AddComponent(a);
    second->AddComponent(b);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Frame();
        EXPECT_EQ(frame + 1, a->draws);
        EXPECT_EQ(GroupOf(first), a->placedBy);
        EXPECT_EQ(GroupOf(second), b->placedBy);
    }
    first->AppendChild(scene->root->DetachChildAt(scene->root->FindChildIndex(second)));
    Frame();
    EXPECT_EQ(GroupOf(second), b->placedBy);
    EXPECT_EQ(nullptr, camera->listDrawable);
    EXPECT_EQ(GroupOf(second), b->GetDrawGroup(camera));
    // A drawable of a container without a group of its own is placed by its parent's.
    auto* loose = new Container;
    second->AppendChild(loose);
    auto* c = new GroupRecordingDrawable;
    loose->AddComponent(c);
    EXPECT_EQ(GroupOf(second), c->GetDrawGroup(camera));
}
