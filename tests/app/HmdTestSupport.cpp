#include "HmdTestSupport.h"

#include "SampleFrameChecks.h"
#include "app/HmdEyeTextureChain.h"
#include "app/HmdMirrorWindow.h"
#include "app/HmdRunMode.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/hmd/HmdRuntime.h"
#include "platform/hmd/HmdSimulation.h"
#include "render/DeviceInput.h"
#include "render/HMDEyeProjection.h"
#include "render/HMDModeFlag.h"

using namespace Tovra;

namespace AppTest {

void HeadsetTest::SetUp() {
    Gpu::ResetSystemDescription();
    Hmd::ResetSimulation();
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    // A 160 x 90 mirror and eyes of about 172 x 213 texels keep each frame cheap and still show
    // the sample's shapes through the headset's wide field of view.
    simulation.resolution = {320, 180};
    simulation.pixelsPerTangent = 80.0f;
    Renderer::DeviceInput::ResetState();
    Tool::HmdMirrorWindow::RefuseNextOpen(false);
}

void HeadsetTest::TearDown() {
    // The eye projection stays on for the rest of a headset run; desktop runs after this one must not see it.
    Renderer::HMDEyeProjection::Reset();
    HMDModeFlag = false;
    Renderer::DeviceInput::ResetState();
    Hmd::ResetSimulation();
    Gpu::ResetSystemDescription();
}

bool CaptureEye(Tool::HmdRunMode& mode, int eye, Tool::CapturedFrame* frame) {
    Tool::HmdEyeTextureChain* chain = mode.Data().eyeChains[eye].get();
    if (!chain) {
        return false;
    }
    int length = 0;
    int current = 0;
    Hmd::GetTextureSwapChainLength(mode.Data().session, chain->GetChain(), &length);
    Hmd::GetTextureSwapChainCurrentIndex(mode.Data().session, chain->GetChain(), &current);
    Gpu::Texture2D* buffer = nullptr;
    if (length <= 0 || Hmd::GetTextureSwapChainBufferDX(mode.Data().session, chain->GetChain(),
                                                        (current + length - 1) % length, &buffer) < 0) {
        return false;
    }
    const bool read = Tool::CaptureTexture(mode.MirrorWindow().GetDevice(),
                                           mode.MirrorWindow().GetImmediateContext(), buffer, frame);
    buffer->Release();
    return read;
}

int SampleShapePixels(const Tool::CapturedFrame& frame) {
    int shapes = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            shapes += IsSampleCubeRed(p) || IsSampleSphereBlue(p) ? 1 : 0;
        }
    }
    return shapes;
}

double CubeRightOfSphere(const Tool::CapturedFrame& frame) {
    double cube = 0.0, sphere = 0.0;
    int cubes = 0, spheres = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            if (AppTest::IsSampleCubeRed(p)) {
                cube += x;
                ++cubes;
            } else if (AppTest::IsSampleSphereBlue(p)) {
                sphere += x;
                ++spheres;
            }
        }
    }
    EXPECT_GT(cubes, 20);
    EXPECT_GT(spheres, 20);
    return cubes > 0 && spheres > 0 ? cube / cubes - sphere / spheres : 0.0;
}

}  // namespace AppTest
