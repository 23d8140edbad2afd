/*
 * Sets up small simulated headset runs for tests and reads back what the eyes were shown. The
 * fixture resets the process-wide state before and after a test. RunSampleWith and RunSampleFrames
 * copy the sample project into a scratch folder, widen its script by inserting text at known
 * anchor lines, and hand it to RunProject, which starts the program under a fixed clock. A frame
 * observer there copies both eyes through CaptureEye while the run is still alive, so the images
 * can be examined after it has ended. The pixel helpers then measure the sample's red cube and
 * blue sphere in such an image.
 */
#include "HmdTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "SampleFrameChecks.h"
#include "app/FixedStepClock.h"
#include "app/HmdEyeTextureChain.h"
#include "app/HmdMirrorWindow.h"
#include "app/HmdRunMode.h"
#include "foundation/WideString.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/hmd/HmdRuntime.h"
#include "platform/hmd/HmdSimulation.h"
#include "platform/hmd/HmdSimulationSettings.h"
#include "render/DeviceInput.h"
#include "render/HMDEyeProjection.h"
#include "render/HMDModeFlag.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace AppTest {

// The simulation is reset before its fields are set, since a reset afterwards would put the
// default sizes back.
void HeadsetTest::SetUp() {
    Gpu::ResetSystemDescription();
    Hmd::ResetSimulation();
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    // A 160 x 90 mirror and eyes of about 172 x 213 texels keep each frame cheap and still show
    // the sample's shapes through the headset's wide field of view.
    simulation.resolution = {320, 180};
    // Texels per unit of tangent: at 80, an eye of 172 x 213 texels spans about 2.15 x 2.66
    // tangent units. Raising it makes the eyes larger and each captured frame slower, without
    // widening the view.
    simulation.pixelsPerTangent = 80.0f;
    Renderer::DeviceInput::ResetState();
    // Withdraws a refusal that an earlier test may have asked for, so that this test's mirror
    // window can open.
    Tool::HmdMirrorWindow::RefuseNextOpen(false);
}

// Cleans up again although SetUp does so too, because the next test in the process may use another
// fixture that does not run this SetUp.
void HeadsetTest::TearDown() {
    // The eye projection stays on for the rest of a headset run; desktop runs after this one must not see it.
    Renderer::HMDEyeProjection::Reset();
    HMDModeFlag = false;
    Renderer::DeviceInput::ResetState();
    Hmd::ResetSimulation();
    Gpu::ResetSystemDescription();
}

// Returns false when the eye has no chain, when its buffer cannot be had or when the copy fails.
// It needs the mode's session, device and context, so it has to be called while the run is still
// going.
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
    // The current index is the buffer to be drawn next, so the last committed one lies just before
    // it, wrapped round: with 3 buffers and current 0, (0 + 3 - 1) % 3 gives 2. The length is
    // tested first so that the remainder is not taken by zero.
    if (length <= 0 || Hmd::GetTextureSwapChainBufferDX(mode.Data().session, chain->GetChain(),
                                                        (current + length - 1) % length, &buffer) < 0) {
        return false;
    }
    const bool read = Tool::CaptureTexture(mode.MirrorWindow().GetDevice(),
                                           mode.MirrorWindow().GetImmediateContext(), buffer, frame);
    // The buffer was handed out with a reference of its own, which is given back whether or not
    // the copy succeeded.
    buffer->Release();
    return read;
}

int SampleShapePixels(const Tool::CapturedFrame& frame) {
    int shapes = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            // The condition covers both tests, so a pixel adds at most one even if it passed as
            // both colours.
            shapes += IsSampleCubeRed(p) || IsSampleSphereBlue(p) ? 1 : 0;
        }
    }
    return shapes;
}

// Averages the columns of the pixels of each colour and subtracts: a cube centred on column 101
// and a sphere on column 61 give 40, and a cube to the left gives a negative number.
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
    // The expectations above do not stop the function, so the counts are tested again here to
    // avoid dividing by zero.
    return cubes > 0 && spheres > 0 ? cube / cubes - sphere / spheres : 0.0;
}

// The lines carry the eight spaces of a method body, since they are pasted into one as they are.
// The texture name lands between single quotes in the script, so it must not contain one.
std::string MonitorShowing(const std::string& texture) {
    return "        monitor = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
           "        place = ComponentBase(EngineContainer.AddNewComponent(monitor, 'TransformGroup'))\n"
           "        place.SetProperty('Transform', -1, 'Position', 0, '0,3.8,-5')\n"
           "        screen = ComponentBase(EngineContainer.AddNewComponent(monitor, 'Cube'))\n"
           "        screen.SetProperty('Cube', -1, 'Width', 0, 2.4)\n"
           "        screen.SetProperty('Cube', -1, 'Height', 0, 1.4)\n"
           "        screen.SetProperty('Cube', -1, 'Depth', 0, 0.1)\n"
           "        screen.SetProperty('Material', -1, 'TextureDiffuse', 0, '" +
           texture + "')\n";
}

namespace {

// The sample copied with its set-up script widened; the example, when named, beside it.
void WriteSample(const std::filesystem::path& project, const std::string& onCreate, const std::string& update,
                 const std::string& example) {
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    const std::filesystem::path script = project / "Scripts/Spin.py";
    std::stringstream text;
    // The temporary stream lives until the end of this statement, long enough for its whole buffer
    // to be copied.
    text << std::ifstream(script).rdbuf();
    std::string source = text.str();
    // The anchor must match the script's text exactly, indentation and line end included. The new
    // lines go in right after it, so they can already use self.angle.
    const std::string createAnchor = "        self.angle = 30.0\n";
    size_t at = source.find(createAnchor);
    EXPECT_NE(std::string::npos, at) << "the sample's OnCreate changed";
    if (at != std::string::npos)
        source.insert(at + createAnchor.size(), onCreate);
    // With no update lines the script's Update stays as it is, and self.step and self.root are not
    // set.
    if (!update.empty()) {
        const std::string updateAnchor = "    def Update(self):\n";
        at = source.find(updateAnchor);
        EXPECT_NE(std::string::npos, at) << "the sample's Update changed";
        // The counter comes before the caller's lines, so they see the number of the Update they
        // run in: getattr gives 0 the first time, which makes self.step 1.
        if (at != std::string::npos)
            source.insert(at + updateAnchor.size(),
                          "        self.step = getattr(self, 'step', 0) + 1\n"
                          "        self.root = GetWorldContainer()\n" +
                              update);
    }
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program loads it.
    std::ofstream(script, std::ios::binary | std::ios::trunc) << source;
    if (!example.empty())
        std::filesystem::copy_file(VL_SOURCE_DIR "/docs/examples/" + example, project / "Scripts" / example);
}

// Clock, renderer choice, frame limit and observer are all in place before Start, because the
// frames are drawn inside that call and the images are collected during it.
std::vector<Eyes> RunProject(const std::filesystem::path& project, bool renderPBR, int frames) {
    std::vector<Eyes> eyes(frames);
    Tool::FixedStepClock clock(1.0 / 60.0);
    clock.Install();
    ProgramRun run;
    const RendererChoice renderer(renderPBR);
    run.App().SetFrameLimit(frames);
    run.App().SetFrameObserver([&run, &eyes, &clock](int frame) {
        // Frames count from 1, so frame 1 fills eyes[0]. A frame number outside the vector is left
        // out rather than written past its end.
        if (frame >= 1 && frame <= static_cast<int>(eyes.size())) {
            for (int e = 0; e < 2; ++e)
                EXPECT_TRUE(CaptureEye(*run.App().GetHmdMode(), e, &eyes[frame - 1].eye[e])) << e;
        }
        // Time moves once per observed frame, by 1/60 s, after the eyes were read, so a slow
        // machine gives the same animation as a fast one.
        clock.Advance();
    });
    const BasicType::WideString wideProject(project.string().c_str());
    EXPECT_TRUE(run.Start({wideProject.GetText(), u"Scenes/demo.fsf", u"HMD:1"}));
    return eyes;
}

}  // namespace

Eyes RunSampleWith(const std::string& lines, const std::string& example, bool renderPBR) {
    const TestSupport::ScratchFolder scratch;
    const std::filesystem::path project = std::filesystem::path(scratch.Get()) / "project";
    WriteSample(project, lines, "", example);
    // Three frames are run and the last is kept, at index 2.
    return RunProject(project, renderPBR, 3)[2];
}

std::vector<Eyes> RunSampleFrames(const SampleRun& sample) {
    const TestSupport::ScratchFolder scratch;
    const std::filesystem::path project = std::filesystem::path(scratch.Get()) / "project";
    WriteSample(project, sample.onCreate, sample.update, "");
    // Through the program's own reading of the setting.
    std::vector<std::string> problems;
    Hmd::ApplySimulationSettings(
        [&sample](const char* name) {
            // Answers for the one setting that the run controls and gives nullptr for the rest.
            // The returned text belongs to the sample, which outlives the call.
            return std::string(name) == "VISTALEAF_HMD_TURN" ? sample.turn.c_str() : nullptr;
        },
        Hmd::GetSimulation(), problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? std::string() : problems.front());
    return RunProject(project, sample.renderPBR, sample.frames);
}

}  // namespace AppTest
