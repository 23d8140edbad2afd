// The sample as the deferred renderer draws it (RenderPBR 1 in the configuration) against the
// forward frame of the same run: the same scene lit by the same sun looks alike, and its floor is
// darker where the forward renderer's shadows lie than where the sun reaches it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Resource/ConfigFile.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"
#include "support/FramePng.h"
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

// The floor's tiles have little blue; a light tile's red is about its green, a dark tile's well
// below. Both keep their hue in a shadow.
enum class Tile { None, Light, Dark };

Tile TileOf(const uint8_t* p) {
    if (p[2] * 3 >= p[1] * 2)
        return Tile::None;
    return p[0] * 10 >= p[1] * 9 ? Tile::Light : Tile::Dark;
}

int Brightness(const uint8_t* p) {
    return p[0] + p[1] + p[2];
}

class DeferredSampleFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(TestSupport::BuiltProgram()))
            return;
        scratch = new TestSupport::ScratchFolder;
        forward = CaptureSample(*scratch, false);
        deferred = CaptureSample(*scratch, true);
    }
    static void TearDownTestSuite() {
        delete scratch;
        scratch = nullptr;
    }
    void SetUp() override {
        if (!scratch) {
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        }
    }

    static TestSupport::ScratchFolder* scratch;
    static std::string forward, deferred;
};

TestSupport::ScratchFolder* DeferredSampleFrameTest::scratch = nullptr;
std::string DeferredSampleFrameTest::forward, DeferredSampleFrameTest::deferred;

}  // namespace

TEST_F(DeferredSampleFrameTest, DeferredSampleIsCloseToTheForwardFrame) {
    const double difference = MeanChannelDifference(forward, deferred);
    ASSERT_GE(difference, 0.0) << "the frames could not be read";
    // Lighting the sun from its place instead of along its direction left the faces turned to it
    // dark and differed by a mean of 46 levels; the two renderers' own shading differs by far less.
    EXPECT_LT(difference, 20.0) << "mean difference " << difference << " levels (11 when this was written)";
}

// The floor beside the cylinder, where its shadow falls in both renderers and no shape stands:
// each tile there that the forward renderer draws in shadow (near black) is, under RenderPBR 1,
// well below the same tile's brightness in the sun (the floor's lit rows in front). The deferred
// renderer's shadows keep about half the light (a ratio of 0.54 when this was written); a floor
// without them keeps all of it.
TEST_F(DeferredSampleFrameTest, DeferredSampleShadowsTheFloorWhereTheForwardFrameDoes) {
    Tool::CapturedFrame lit, shadowed;
    ASSERT_TRUE(TestSupport::ReadFramePng(forward, &shadowed));
    ASSERT_TRUE(TestSupport::ReadFramePng(deferred, &lit));
    ASSERT_EQ(lit.width, shadowed.width);
    ASSERT_EQ(lit.height, shadowed.height);
    ASSERT_GE(lit.height, 470);
    ASSERT_GE(lit.width, 1100);
    // The mean brightness of each tile in the sun, from rows that no shadow reaches.
    double sunlit[3] = {0, 0, 0};
    int sunlitCount[3] = {0, 0, 0};
    for (int y = 440; y < 470; ++y)
        for (int x = 0; x < lit.width; ++x) {
            const int tile = int(TileOf(lit.Pixel(x, y)));
            sunlit[tile] += Brightness(lit.Pixel(x, y));
            ++sunlitCount[tile];
        }
    for (const Tile tile : {Tile::Light, Tile::Dark}) {
        ASSERT_GT(sunlitCount[int(tile)], 1000) << "the floor's tiles in front";
        sunlit[int(tile)] /= sunlitCount[int(tile)];
    }
    double ratio = 0;
    int places = 0;
    for (int y = 285; y < 350; ++y)
        for (int x = 945; x < 1100; ++x) {
            const uint8_t* f = shadowed.Pixel(x, y);
            const Tile tile = TileOf(lit.Pixel(x, y));
            if (f[0] >= 20 || f[1] >= 20 || f[2] >= 20 || tile == Tile::None)
                continue;
            ratio += Brightness(lit.Pixel(x, y)) / sunlit[int(tile)];
            ++places;
        }
    ASSERT_GT(places, 2000) << "the floor in the forward renderer's shadow beside the cylinder";
    ratio /= places;
    EXPECT_LT(ratio, 0.75) << "the shadowed floor keeps " << ratio << " of the sun's light over " << places
                           << " pixels";
}
