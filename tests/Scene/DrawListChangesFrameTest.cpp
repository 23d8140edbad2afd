// A camera keeps its draw list between frames while nothing changes: each change of the tree
// between two frames must show in the second. Every case starts with the cube where a kept list
// would still draw it (or would not), so the changed frame tells itself from the first one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Component/Container.h"
#include "foundation/Color.h"
#include "foundation/Vector3.h"

using namespace Tovra;
using namespace WorldTest;

namespace {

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

}  // namespace
