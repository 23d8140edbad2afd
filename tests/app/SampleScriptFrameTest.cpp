// The sample project's Python script turns the cube: two frames of the program's own loop show
// the cube's outline changed while the sphere beside it stays where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/WideString.h"

namespace {

struct SpinFrameMasks {
    std::vector<bool> cube;
    std::vector<bool> sphere;
    int cubePixels = 0;
    int spherePixels = 0;
};

SpinFrameMasks SpinFrameMasksOf(const Tovra::Tool::CapturedFrame& frame) {
    SpinFrameMasks masks;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            const bool cube = AppTest::IsSampleCubeRed(p);
            const bool sphere = !cube && AppTest::IsSampleSphereBlue(p);
            masks.cube.push_back(cube);
            masks.sphere.push_back(sphere);
            masks.cubePixels += cube ? 1 : 0;
            masks.spherePixels += sphere ? 1 : 0;
        }
    }
    return masks;
}

int SpinMaskDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        differing += a[i] != b[i] ? 1 : 0;
    }
    return differing;
}

}  // namespace

TEST(SampleScriptFrameTest, TheSampleScriptTurnsTheCubeBetweenTwoFrames) {
    using Tovra::Tool::ToolCenter;
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    // The script turns the cube by a fixed step per frame: five frames apart it has turned by
    // ten degrees, far from the cube's quarter-turn symmetry.
    const int firstFrame = 2;
    const int lastFrame = 7;
    Tovra::Tool::CapturedFrame first;
    Tovra::Tool::CapturedFrame last;
    run.App().SetFrameLimit(lastFrame);
    run.App().SetFrameObserver([&](int frame) {
        auto* view = static_cast<Tovra::Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
        if (view != nullptr && (frame == firstFrame || frame == lastFrame)) {
            Tovra::Tool::CaptureWindow(view, frame == firstFrame ? &first : &last);
        }
    });
    run.App().Run();
    ASSERT_GT(first.width, 64);
    ASSERT_EQ(first.width, last.width);
    ASSERT_EQ(first.height, last.height);

    const SpinFrameMasks before = SpinFrameMasksOf(first);
    const SpinFrameMasks after = SpinFrameMasksOf(last);
    const int total = first.width * first.height;
    ASSERT_GT(before.cubePixels, total / 500);
    ASSERT_GT(after.cubePixels, total / 500);
    ASSERT_GT(before.spherePixels, total / 500);
    // The turned cube covers other pixels; an unturned one differs by a few edge pixels at most.
    const int cubeChange = SpinMaskDifference(before.cube, after.cube);
    EXPECT_GT(cubeChange, before.cubePixels / 40)
        << cubeChange << " of " << before.cubePixels << " cube pixels changed";
    // Nothing else moved: neither the camera nor the sphere.
    const int sphereChange = SpinMaskDifference(before.sphere, after.sphere);
    EXPECT_LT(sphereChange, before.spherePixels / 100)
        << sphereChange << " of " << before.spherePixels << " sphere pixels changed";
}
