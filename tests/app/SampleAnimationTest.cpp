// The sample project's spinner: its keyframe animation starts with the program and moves it on
// screen from one frame to a later one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "AppTestSupport.h"
#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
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
