// The sample project's spinner: its keyframe animation starts with the program and moves it on
// screen from one frame to a later one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "AppTestSupport.h"
#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector3.h"
#include "foundation/WideString.h"

namespace sample_animation_test {

// The spinner's orange, lit or unlit: red well above green and green well above blue, which
// neither the red cube (green near blue), the ground tiles (red near green) nor the flag has.
bool IsSpinnerOrange(const uint8_t* p) {
    return p[0] > 12 && p[1] > 4 && p[0] * 10 > 13 * p[1] && p[1] > 3 * p[2];
}

struct SpinnerArea {
    int count = 0;
    double x = 0.0;
    double y = 0.0;
};

SpinnerArea FindSpinner(const Tovra::Tool::CapturedFrame& frame) {
    SpinnerArea area;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (IsSpinnerOrange(frame.Pixel(x, y))) {
                ++area.count;
                area.x += x;
                area.y += y;
            }
        }
    }
    if (area.count > 0) {
        area.x /= area.count;
        area.y /= area.count;
    }
    return area;
}

bool CaptureSampleView(Tovra::Tool::CapturedFrame* frame) {
    auto* view =
        static_cast<Tovra::Tool::ToolRenderWindow*>(Tovra::Tool::ToolCenter::Instance().GetToolWindow(0));
    return view && Tovra::Tool::CaptureWindow(view, frame);
}

// Two frames of the sample, a pause of the World's clock apart.
struct SampleFramePair {
    Tovra::Tool::CapturedFrame first, last;
    bool captured = false;
};

SampleFramePair CaptureTwoSampleFrames(int pauseMs) {
    SampleFramePair pair;
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    if (!run.Start({project.GetText(), u"Scenes/demo.fsf"}))
        return pair;
    bool capturedFirst = false;
    bool capturedLast = false;
    int frames = 0;
    run.App().SetFrameLimit(4);
    run.App().SetFrameObserver([&](int) {
        ++frames;
        if (frames == 2) {
            capturedFirst = CaptureSampleView(&pair.first);
            // The World's clock is the system clock: let the animation run on.
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        } else if (frames == 4) {
            capturedLast = CaptureSampleView(&pair.last);
        }
    });
    run.App().Run();
    pair.captured = capturedFirst && capturedLast;
    return pair;
}

// The flag's cloth is skinned to a bone that swings 90 degrees a second about the pole: half a
// second later its green moves, while the unanimated sphere stays where it was.
TEST(SampleAnimationTest, SkinnedFlagTakesAnotherPoseLater) {
    const SampleFramePair pair = CaptureTwoSampleFrames(500);
    ASSERT_TRUE(pair.captured);
    int flagBefore = 0, flagAfter = 0, flagChanged = 0, sphereChanged = 0, sphere = 0;
    for (int y = 0; y < pair.first.height; ++y) {
        for (int x = 0; x < pair.first.width; ++x) {
            const bool greenBefore = AppTest::IsSampleFlagGreen(pair.first.Pixel(x, y));
            const bool greenAfter = AppTest::IsSampleFlagGreen(pair.last.Pixel(x, y));
            const bool blueBefore = AppTest::IsSampleSphereBlue(pair.first.Pixel(x, y));
            flagBefore += greenBefore;
            flagAfter += greenAfter;
            flagChanged += greenBefore != greenAfter;
            sphere += blueBefore;
            sphereChanged += blueBefore != AppTest::IsSampleSphereBlue(pair.last.Pixel(x, y));
        }
    }
    const int enough = pair.first.width * pair.first.height / 2000;
    ASSERT_GT(flagBefore, enough) << "the flag is not seen in the first frame";
    ASSERT_GT(flagAfter, enough) << "the flag is not seen in the later frame";
    EXPECT_GT(flagChanged * 5, flagBefore) << flagChanged << " of " << flagBefore << " flag pixels changed";
    EXPECT_LT(sphereChanged * 100, sphere) << sphereChanged << " of " << sphere << " sphere pixels changed";
}

// The screen box of the flag's cloth as far as its swing may take it: the box of x and z in
// [-0.71, 0.71] (the cloth's half width turned about the pole), y in [0.5, 1.5], seen through the
// sample's camera; empty when the scene's flag or camera is not found.
struct ScreenBox {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool Contains(int x, int y, float margin) const {
        return x >= left - margin && x <= right + margin && y >= top - margin && y <= bottom + margin;
    }
};

ScreenBox FlagSwingBox(int width, int height) {
    ScreenBox box;
    auto* view =
        static_cast<Tovra::Tool::ToolRenderWindow*>(Tovra::Tool::ToolCenter::Instance().GetToolWindow(0));
    Tovra::Component::Container* root = view ? view->GetWorld() : nullptr;
    Tovra::Component::Container* flag = root ? root->FindDescendantByName("Flag", true) : nullptr;
    Tovra::Component::Container* eye = root ? root->FindDescendantByName("Camera", true) : nullptr;
    auto* camera = eye ? static_cast<Tovra::Scene::Camera*>(eye->FindComponent(Tovra::EngineNames::Camera, 0))
                       : nullptr;
    auto* group = flag ? static_cast<Tovra::Scene::TransformGroup*>(
                             flag->FindComponent(Tovra::EngineNames::TransformGroup, 0))
                       : nullptr;
    if (!camera || !group)
        return box;
    Tovra::Math3D::Matrix toClip;
    group->worldMatrix.Multiply(toClip, camera->mainTransform.viewProjection);
    for (float x : {-0.71f, 0.71f})
        for (float y : {0.5f, 1.5f})
            for (float z : {-0.71f, 0.71f}) {
                Tovra::Math3D::Vector3 p;
                Tovra::Math3D::TransformCoord(p, Tovra::Math3D::Vector3(x, y, z), toClip);
                const float sx = (p.x + 1.0f) * 0.5f * float(width);
                const float sy = (1.0f - p.y) * 0.5f * float(height);
                box.left = std::min(box.left, sx);
                box.right = std::max(box.right, sx);
                box.top = std::min(box.top, sy);
                box.bottom = std::max(box.bottom, sy);
            }
    return box;
}

// Frames 1 and 5 of the sample: the flag's green lies within the screen box its swing allows,
// above the ground, not in spikes reaching far above the cloth.
TEST(SampleAnimationTest, SkinnedFlagStaysWithinItsSwing) {
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    Tovra::Tool::CapturedFrame frames[2];
    ScreenBox boxes[2];
    bool captured[2] = {false, false};
    int frame = 0;
    run.App().SetFrameLimit(5);
    run.App().SetFrameObserver([&](int) {
        ++frame;
        const int slot = frame == 1 ? 0 : frame == 5 ? 1 : -1;
        if (slot < 0)
            return;
        captured[slot] = CaptureSampleView(&frames[slot]);
        boxes[slot] = FlagSwingBox(frames[slot].width, frames[slot].height);
        if (frame == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    run.App().Run();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(captured[i]) << "frame " << (i == 0 ? 1 : 5);
        const Tovra::Tool::CapturedFrame& f = frames[i];
        const ScreenBox& box = boxes[i];
        ASSERT_LT(box.left, box.right) << "the flag and the camera are found";
        int inside = 0, outside = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                if (!AppTest::IsSampleFlagGreen(f.Pixel(x, y)))
                    continue;
                // Two pixels for the rasteriser's edges.
                if (box.Contains(x, y, 2.0f))
                    ++inside;
                else
                    ++outside;
            }
        }
        EXPECT_GT(inside, f.width * f.height / 2000) << "the flag is seen in frame " << (i == 0 ? 1 : 5);
        EXPECT_EQ(outside, 0) << "green outside the swing's box in frame " << (i == 0 ? 1 : 5) << ": box "
                              << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    }
}

TEST(SampleAnimationTest, SpinnerMovesBetweenTwoFrames) {
    const SampleFramePair pair = CaptureTwoSampleFrames(600);
    ASSERT_TRUE(pair.captured);
    const Tovra::Tool::CapturedFrame& first = pair.first;
    const Tovra::Tool::CapturedFrame& last = pair.last;
    const SpinnerArea before = FindSpinner(first);
    const SpinnerArea after = FindSpinner(last);
    const int enough = first.width * first.height / 2000;
    ASSERT_GT(before.count, enough) << "the spinner is not seen in the first frame";
    ASSERT_GT(after.count, enough) << "the spinner is not seen in the later frame";
    // 0.6 seconds of a slide of one unit a second: tens of pixels sideways, hardly any up or down.
    EXPECT_GT(std::fabs(after.x - before.x), 10.0) << before.x << " -> " << after.x;
    EXPECT_LT(std::fabs(after.y - before.y), 0.1 * first.height);
    EXPECT_EQ("", AppTest::CheckSampleFrame(last));
}

}  // namespace sample_animation_test
