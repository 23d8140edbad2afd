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

struct GreenArea {
    int count = 0;
    double x = 0.0;
    double y = 0.0;
};

GreenArea FindSpinner(const Tovra::Tool::CapturedFrame& frame) {
    GreenArea area;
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

TEST(SampleAnimationTest, SpinnerMovesBetweenTwoFrames) {
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    Tovra::Tool::CapturedFrame first, last;
    bool capturedFirst = false;
    bool capturedLast = false;
    int frames = 0;
    run.App().SetFrameLimit(4);
    run.App().SetFrameObserver([&](int) {
        ++frames;
        if (frames == 2) {
            capturedFirst = CaptureSampleView(&first);
            // The World's clock is the system clock: let the animation run on.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        } else if (frames == 4) {
            capturedLast = CaptureSampleView(&last);
        }
    });
    run.App().Run();
    ASSERT_TRUE(capturedFirst);
    ASSERT_TRUE(capturedLast);
    const GreenArea before = FindSpinner(first);
    const GreenArea after = FindSpinner(last);
    const int enough = first.width * first.height / 2000;
    ASSERT_GT(before.count, enough) << "the spinner is not seen in the first frame";
    ASSERT_GT(after.count, enough) << "the spinner is not seen in the later frame";
    // 0.6 seconds of a slide of one unit a second: tens of pixels sideways, hardly any up or down.
    EXPECT_GT(std::fabs(after.x - before.x), 10.0) << before.x << " -> " << after.x;
    EXPECT_LT(std::fabs(after.y - before.y), 0.1 * first.height);
    EXPECT_EQ("", AppTest::CheckSampleFrame(last));
}

}  // namespace sample_animation_test
