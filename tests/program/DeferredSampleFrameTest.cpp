// The sample as the deferred renderer draws it (RenderPBR 1 in the configuration) against the
// forward frame of the same run: the same scene lit by the same sun looks alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Resource/ConfigFile.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"
#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace {

// Mean absolute difference of the colour channels of two PNG frames of one size, in levels of
// 255; -1 when either cannot be read or their sizes differ.
double MeanChannelDifference(const std::string& a, const std::string& b) {
    TexImage::TextureImagePNG first, second;
    if (!first.Load(FileIO::Path(a.c_str())) || !second.Load(FileIO::Path(b.c_str())) ||
        first.GetWidth() != second.GetWidth() || first.GetHeight() != second.GetHeight()) {
        return -1.0;
    }
    double sum = 0.0;
    for (int y = 0; y < first.GetHeight(); ++y) {
        for (int x = 0; x < first.GetWidth(); ++x) {
            uint8_t p[4], q[4];
            first.GetPixelRGBA(x, y, p[0], p[1], p[2], p[3]);
            second.GetPixelRGBA(x, y, q[0], q[1], q[2], q[3]);
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(int(p[c]) - int(q[c]));
            }
        }
    }
    return sum / (3.0 * first.GetWidth() * first.GetHeight());
}

// Runs the sample for three frames with RenderPBR set as given; the path of the third frame.
std::string CaptureSample(const TestSupport::ScratchFolder& scratch, bool renderPBR) {
    const std::string run = scratch / (renderPBR ? "deferred" : "forward");
    std::filesystem::create_directories(run + "/docs/quillmere");
    Resource::ConfigFile config;
    config.GetConfig().renderPBR.value = renderPBR;
    if (!config.SaveToPath(FileIO::Path((run + "/docs/quillmere/Engine.Config").c_str()))) {
        return std::string();
    }
    const std::string frames = run + "/frames";
    const TestSupport::Outcome outcome =
        TestSupport::RunProgram(TestSupport::BuiltProgram(), run, VL_SOURCE_DIR "/samples/Demo",
                                "Scenes/demo.fsf", {"VISTALEAF_FRAMES=3", "VISTALEAF_CAPTURE=" + frames});
    EXPECT_EQ(0, outcome.status) << outcome.log;
    return frames + "/frame-003.png";
}

}  // namespace

TEST(DeferredSampleFrameTest, DeferredSampleIsCloseToTheForwardFrame) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    const std::string forward = CaptureSample(scratch, false);
    const std::string deferred = CaptureSample(scratch, true);
    const double difference = MeanChannelDifference(forward, deferred);
    ASSERT_GE(difference, 0.0) << "the frames could not be read";
    // Lighting the sun from its place instead of along its direction left the faces turned to it
    // dark and differed by a mean of 46 levels; the two renderers' own shading differs by far less.
    EXPECT_LT(difference, 20.0) << "mean difference " << difference << " levels (11 when this was written)";
}
