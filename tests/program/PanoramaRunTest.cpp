// A panorama in the sample project, made as the guide's "Making a panorama" says: the model
// tool's sphere in the project's Assets/Models, an equirectangular image at Assets/pano.png, and a
// set-up script (in place of the sample's Spin.py) that adds the Panorama and its Fbx.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"
#include "SampleProjectRun.h"

using namespace Tovra;

namespace PanoramaRun {

using SampleProjectRun::Area;
using SampleProjectRun::DifferingPixels;
using SampleProjectRun::Share;
using TestSupport::Outcome;

// The image's one colour: far from the sky's blue, the missing texture's magenta and black, and
// the sample's shapes.
constexpr std::array<int, 3> kImageColour = {40, 160, 110};

// Above the horizon, right of the GUI's title: the sky, or the panorama where it is shown.
constexpr Area kSkyBand{400, 0, 1200, 60};
// The sample's blue sphere, with the sun's light and its own shade.
constexpr Area kSampleSphere{555, 235, 710, 375};
// The sample's shapes and the ground with their shadows, below the horizon and inside the ground's
// edges.
constexpr Area kShapesAndGround{350, 255, 960, 660};

bool IsImageColour(const uint8_t* p) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - kImageColour[c]) > 12)
            return false;
    return true;
}

bool IsNearBlack(const uint8_t* p) {
    return p[0] < 20 && p[1] < 20 && p[2] < 20;
}

class PanoramaRunTest : public SampleProjectRun::SampleProjectRunTest {
protected:
    void SetUp() override {
        SampleProjectRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const Outcome sphere =
            TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-model"),
                                 {"--panorama-sphere", project + "/Assets/Models"}, scratch / "run");
        ASSERT_EQ(0, sphere.status) << sphere.log;
        ASSERT_TRUE(WriteImage(project + "/Assets/pano.png"));
    }

    // A 256 x 128 picture of the one colour.
    static bool WriteImage(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TexImage::TextureImagePNG png;
        if (!png.Create(256, 128, 32, 6))
            return false;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
                png.SetPixelRGBA(x, y, kImageColour[0], kImageColour[1], kImageColour[2], 255);
        FileIO::Path file;
        file.SetAbsolute(path.c_str());
        return png.Save(file, BasicType::String("png"));
    }

    // The set-up script adds a panorama whose image is at texturePath; with none, nothing.
    void WriteSetUp(const char* texturePath) {
        if (!texturePath) {
            SampleProjectRunTest::WriteSetUp("");
            return;
        }
        SampleProjectRunTest::WriteSetUp(
            std::string(
                "        holder = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
                "        ComponentBase(holder).SetProperty('Instance', -1, 'Name', 0, 'Pano')\n"
                "        EngineContainer.AddNewComponent(holder, 'TransformGroup')\n"
                "        model = EngineContainer.AddNewComponent(holder, 'Fbx')\n"
                "        ComponentBase(model).SetProperty('FbxFile', -1, 'FbxFile', 0, "
                "'$project/Assets/Models/PanoramaSphere.ffbx')\n"
                "        panorama = EngineContainer.AddNewComponent(holder, 'Panorama')\n"
                "        ComponentBase(panorama).SetProperty('Panorama', -1, 'PanoramaTexturePath', 0, '") +
            texturePath + "')\n");
    }
};

// The image named as every path of the guide is ("$project/...") and by its full path shows on
// the sphere; a path that names no project folder, and one outside the project's and the
// engine's folders, are refused, each with its own line, and the sphere shows no image.
TEST_F(PanoramaRunTest, TheImageShowsByItsProjectOrFullPathAndOtherPathsGetTheirOwnLine) {
    const std::string outside = scratch / "elsewhere/pano.png";
    ASSERT_TRUE(WriteImage(outside));
    const std::string noFolder = "names no $project/ folder";
    const std::string outsideFolders = "lies outside the project's and the engine's folders";
    struct Case {
        std::string path;
        bool shown;
        std::string line;  // the refusal's line, after "Panorama: PATH "
    };
    const Case cases[] = {
        {"$project/Assets/pano.png", true, ""},
        {project + "/Assets/pano.png", true, ""},
        {"Assets/pano.png", false, noFolder},
        {outside, false, outsideFolders},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WriteSetUp(c.path.c_str());
        Tool::CapturedFrame frame;
        const Outcome outcome = Capture("run-" + std::to_string(&c - cases), false, frame);
        const double image = Share(frame, kSkyBand, IsImageColour);
        if (c.shown) {
            EXPECT_GT(image, 0.95) << "the image's colour above the horizon";
        } else {
            EXPECT_LT(image, 0.01) << "no image";
            EXPECT_GE(outcome.CountLines("Panorama: " + c.path + " " + c.line), 1) << outcome.log;
        }
        EXPECT_EQ(c.line == noFolder, outcome.CountLines(noFolder) > 0) << outcome.log;
        EXPECT_EQ(c.line == outsideFolders, outcome.CountLines(outsideFolders) > 0) << outcome.log;
    }
}

// The sphere shows the image without lights or shadows, and it is no part of the scene's shadows
// either: with the panorama the sample's shapes are shaded and the ground is shadowed as without
// it. (The sphere in the sun's shadow pass and in its fit to the scene raised the share of
// near-black pixels on the sample's blue sphere from 0.19 to 0.30 and changed some 4,000 pixels
// of the shapes and the ground.) The deferred renderer's light-depth pass never met the sphere.
TEST_F(PanoramaRunTest, ThePanoramaLeavesTheScenesShadingAndShadowsAsTheyWere) {
    Tool::CapturedFrame without, with;
    WriteSetUp(nullptr);
    Capture("without", false, without);
    WriteSetUp("$project/Assets/pano.png");
    Capture("with", false, with);
    ASSERT_GT(Share(with, kSkyBand, IsImageColour), 0.95) << "the panorama is there";
    EXPECT_LT(DifferingPixels(without, with, kShapesAndGround), 100);
    EXPECT_NEAR(Share(without, kSampleSphere, IsNearBlack), Share(with, kSampleSphere, IsNearBlack), 0.005)
        << "near-black on the sample's blue sphere";
}

// Under RenderPBR 1 the sphere shows its image as it is, out of the lighting pass, and the scene
// is lit and shadowed as without it. (The sphere drawn as a lit surface under the deferred
// renderer turns the image's colour into the lighting pass's shade of it.)
TEST_F(PanoramaRunTest, UnderRenderPbrTheImageShowsUnlitAndTheSceneAsWithoutIt) {
    Tool::CapturedFrame without, with;
    WriteSetUp(nullptr);
    Capture("pbr-without", true, without);
    WriteSetUp("$project/Assets/pano.png");
    Capture("pbr-with", true, with);
    EXPECT_GT(Share(with, kSkyBand, IsImageColour), 0.95) << "the image's own colour above the horizon";
    EXPECT_LT(DifferingPixels(without, with, kShapesAndGround), 100);
}

}  // namespace PanoramaRun
