// The curve editor root in a frame: loaded from its record like a scene load makes it, and
// drawn by a camera through the World's draw list, it shows its green path and cyan tangents.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CurveEditorTestSupport.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Scene/CameraRenderFixture.h"
#include "app/RegisterEngine.h"

namespace CurveEditorTest {

using WorldTest::Camera;

class CurveEditorRootFrameTest : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        Tovra::Tool::RegisterEngine();
        Tovra::Animation::AnimationResourceLoader::Install();
        OpenWindow(160, 120);
    }
    void TearDown() override {
        scene.reset();
        Tovra::Component::MessageDelivery::Instance().Deliver();
        CurveEditorRoot::ReleaseSharedAnimation();
        CameraRenderFixture::TearDown();
    }

    // Where a world point lands in the window, in pixels.
    std::array<int, 2> OnScreen(Camera* camera, const Vector3& p) const {
        Vector3 projected;
        Tovra::Math3D::TransformCoord(projected, p, camera->GetViewProjectionMatrix());
        return {int((projected.x + 1) * 0.5f * 160), int((1 - projected.y) * 0.5f * 120)};
    }

    // Pixels of the colour (each channel within 40) in the square of half size 3 around the point.
    int CountNear(const std::vector<uint8_t>& image, std::array<int, 2> at, std::array<int, 3> colour) const {
        int found = 0;
        for (int y = at[1] - 3; y <= at[1] + 3; ++y) {
            for (int x = at[0] - 3; x <= at[0] + 3; ++x) {
                if (x >= 0 && y >= 0 && x < 160 && y < 120 && Near(At(image, x, y), colour, 40))
                    ++found;
            }
        }
        return found;
    }
};

TEST_F(CurveEditorRootFrameTest, TheWorldDrawsThePathAndTheTangentLines) {
    Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    camera->property.backColor.value = Tovra::Math3D::Color(0, 0, 0, 1);
    // Two keys left and right of the view's centre. The first key's tangents point up (its in
    // line runs down, its out line up), the second's down: the path bends up between them.
    const Path file = WriteCurveAnimation(
        "frame.cani", {MakeKey(0, Vector3(-0.5f, -0.25f, 0), Vector3(0, 0.5f, 0), Vector3(0, 0.5f, 0)),
                       MakeKey(1, Vector3(0.5f, -0.25f, 0), Vector3(0, -0.5f, 0), Vector3(0, -0.5f, 0))});
    CurveEditorRoot* root = AddCurveRoot(*scene, file);
    ASSERT_EQ(root->curveEditors.GetCount(), 2);
    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    ASSERT_TRUE(camera->SetupView(160, 120));
    const std::array<int, 3> green = {0, 255, 0}, cyan = {0, 255, 255};
    // The Bezier's middle: (a + 3 c1 + 3 c2 + b) / 8 = (0, 0.125, 0).
    EXPECT_GT(CountNear(image, OnScreen(camera, Vector3(0, 0.125f, 0)), green), 2) << "the path's top";
    // The first key's out line runs from (-0.5, -0.25) up to (-0.5, 0.25); the second key's out
    // line from (0.5, -0.25) down to (0.5, -0.75).
    EXPECT_GT(CountNear(image, OnScreen(camera, Vector3(-0.5f, 0.1f, 0)), cyan), 2) << "an upward tangent";
    EXPECT_GT(CountNear(image, OnScreen(camera, Vector3(0.5f, -0.6f, 0)), cyan), 2) << "a downward tangent";
    // Where neither passes: background.
    EXPECT_EQ(CountNear(image, OnScreen(camera, Vector3(0, -0.6f, 0)), green), 0);
}

}  // namespace CurveEditorTest
