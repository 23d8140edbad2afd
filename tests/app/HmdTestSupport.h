#pragma once
// Headset runs inside a test: a small simulated headset (tiny eyes and mirror), every process-wide
// headset state put back afterwards, and reading back an eye's last drawn image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameCapture.h"

namespace Tovra {
namespace Tool {
class HmdRunMode;
}
}  // namespace Tovra

namespace AppTest {

class HeadsetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The image the eye's chain last committed.
bool CaptureEye(Tovra::Tool::HmdRunMode& mode, int eye, Tovra::Tool::CapturedFrame* frame);
// Pixels of the sample's red cube or blue sphere in a frame.
int SampleShapePixels(const Tovra::Tool::CapturedFrame& frame);
// How far right of the sample sphere's middle the red cube's middle is drawn, in pixels; 0 (and a
// failed expectation) when either is not drawn.
double CubeRightOfSphere(const Tovra::Tool::CapturedFrame& frame);

struct Eyes {
    Tovra::Tool::CapturedFrame eye[2];
};

// A script's lines that put a flat box 4 m ahead of the sample's camera, a little above its view
// axis, whose material shows `texture` (its DiffuseColor left 0,0,0,0).
std::string MonitorShowing(const std::string& texture);

// The sample project in the headset with `lines` run at the end of its set-up script's OnCreate
// and, when named, one of the guide's example scripts copied into its Scripts folder; both eyes
// after the third headset frame. The clock steps a fixed time a frame, so that two runs show the
// same moment.
Eyes RunSampleWith(const std::string& lines, const std::string& example = "", bool renderPBR = false);

// A longer headset run of the sample: `onCreate` as RunSampleWith's lines, `update` at the start of
// the set-up script's Update, where `self.step` counts its Updates from 1 (and `self.root` is the
// World's container), the head turned as VISTALEAF_HMD_TURN sets it; both eyes of every frame.
struct SampleRun {
    std::string onCreate;
    std::string update;
    std::string turn = "0,0,0";
    bool renderPBR = false;
    int frames = 3;
};
std::vector<Eyes> RunSampleFrames(const SampleRun& run);

}  // namespace AppTest
