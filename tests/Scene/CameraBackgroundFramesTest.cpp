// Whole frames of every background mode, compared pixel for pixel with frames kept from the
// single-program background pass (tests/fixtures/render/background/*.ppm, 64 x 48). The pass may
// choose other programs or skip work, but the picture must stay the same.
// VL_UPDATE_GOLDEN=1 rewrites the files from the current code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/SharedResource.h"
#include "foundation/Debugger.h"
#include "foundation/Path.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"
#include "support/TestFolders.h"

namespace {

using WorldTest::Camera;
namespace Tv = Tovra;

constexpr int kBackgroundFrameWidth = 64;
constexpr int kBackgroundFrameHeight = 48;

struct BackgroundFrameCase {
    const char* name;
    int backgroundType;      // 0 none, 1 wall, 2 sky, 4 back colour
    const char* texture;     // BackgroundTextureFile, engine data; null for none
    bool paintedSky;         // no environment texture at all
    bool grid;               // DrawGrid, seen from above
    float cubeAlpha;         // the cube's colour alpha (below 1 blends over the background)
    Tv::Math3D::Color back;  // BackColor
    float farPlane;          // FarViewPlane; 0 keeps the default
    int tolerance;           // per channel
    bool farQuad = false;    // a red quad over the whole view at the background's own depth
    // The cube draws with a material of this DepthFunc and no blending (0: with the states it
    // finds); kept: the kept frame it must equal, when another case's.
    int cubeDepthFunc = 0;
    const char* kept = nullptr;
};

// The test cube drawn with its own material's device states, as the engine's meshes draw.
class BackgroundFramesMaterialCube : public WorldTest::CubeDrawable {
public:
    BackgroundFramesMaterialCube(int depthFunc, Tv::Math3D::Color colour) : CubeDrawable(1, 1, 1, colour) {
        material.vertexShader.value.AssignText("");
        material.pixelShader.value.AssignText("");
        material.alphaBlending.value = 0;
        material.depthFunc.value = depthFunc;
        material.Apply();
    }
    bool Draw(Tv::Scene::Camera* camera, Tv::Renderer::ShaderComponentLinkSet* links) override {
        if (material.GetImpl())
            material.GetImpl()->Apply();
        return CubeDrawable::Draw(camera, links);
    }
    // As a mesh asks: the sky waits for it when its material writes depth with the less test.
    bool DrawsBeforeBackground(Tv::Scene::Camera*) override {
        return material.GetImpl() && material.GetImpl()->ReplacesColourWithLessDepth();
    }
    Tv::Resource::PropertyMaterial material;
};

// A scene object at the background's depth (just in front of the cleared depth): drawn with the
// depth test the background pass leaves, so the background hides it and the cleared depth would
// not. Drawn with the shared quad and the one-colour background shader, in red.
class BackgroundDepthQuad : public WorldTest::RedBackgroundDepthQuad {
public:
    int draws = 0;

protected:
    void BeforeQuadDraw() override { ++draws; }
};

std::ostream& operator<<(std::ostream& out, const BackgroundFrameCase& c) {
    return out << c.name;
}

const Tv::Math3D::Color kBackgroundFrameBlue(0.2f, 0.4f, 0.6f, 1.0f);

const BackgroundFrameCase kBackgroundFrameCases[] = {
    {"back_colour", 4, nullptr, false, false, 1, kBackgroundFrameBlue, 0, 0},
    {"back_colour_half_alpha", 4, nullptr, false, false, 1, Tv::Math3D::Color(0.8f, 0.3f, 0.1f, 0.5f), 0, 0},
    {"back_colour_zero_alpha", 4, nullptr, false, false, 1, Tv::Math3D::Color(0.8f, 0.3f, 0.1f, 0.0f), 0, 0},
    {"wall_texture", 1, "textures/griddirection.png", false, false, 1, kBackgroundFrameBlue, 0, 0},
    {"wall_texture_with_alpha", 1, "textures/sun.png", false, false, 1, kBackgroundFrameBlue, 0, 0},
    {"sky_default_environment", 2, nullptr, false, false, 1, kBackgroundFrameBlue, 0, 0},
    {"sky_texture_with_alpha", 2, "textures/sun.png", false, false, 1, kBackgroundFrameBlue, 0, 0},
    {"sky_painted", 2, nullptr, true, false, 1, kBackgroundFrameBlue, 0, 0},
    {"grid_over_sky", 2, nullptr, false, true, 1, kBackgroundFrameBlue, 0, 0},
    {"grid_over_back_colour", 4, nullptr, false, true, 1, kBackgroundFrameBlue, 0, 0},
    {"transparent_over_sky", 2, nullptr, false, false, 0.5f, kBackgroundFrameBlue, 0, 0},
    {"far_plane_no_background", 0, nullptr, false, false, 1, kBackgroundFrameBlue, 3.5f, 0},
    {"far_plane_back_colour", 4, nullptr, false, false, 1, kBackgroundFrameBlue, 3.5f, 0},
    {"far_plane_sky", 2, nullptr, false, false, 1, kBackgroundFrameBlue, 3.5f, 0},
    // Without a background pass the grid keeps its own states too: the same frame as over the back
    // colour (the single-program pass drew it opaque here, with the states the cube left).
    {"far_plane_grid_no_background", 0, nullptr, false, true, 1, kBackgroundFrameBlue, 6.0f, 0, false, 0,
     "far_plane_grid"},
    {"far_plane_grid", 4, nullptr, false, true, 1, kBackgroundFrameBlue, 6.0f, 0},
    {"depth_quad_no_background", 0, nullptr, false, false, 1, kBackgroundFrameBlue, 0, 0, true},
    {"depth_quad_back_colour", 4, nullptr, false, false, 1, kBackgroundFrameBlue, 0, 0, true},
    {"depth_quad_back_colour_zero_alpha", 4, nullptr, false, false, 1,
     Tv::Math3D::Color(0.8f, 0.3f, 0.1f, 0.0f), 0, 0, true},
    {"depth_quad_sky", 2, nullptr, false, false, 1, kBackgroundFrameBlue, 0, 0, true},
    {"depth_quad_wall", 1, "textures/griddirection.png", false, false, 1, kBackgroundFrameBlue, 0, 0, true},
    // A cube whose material lets it come before the sky: the sky drawn after it gives the same frame.
    {"sky_after_a_mesh", 2, nullptr, false, false, 1, kBackgroundFrameBlue, 0, 0, false, 2,
     "sky_default_environment"},
    {"painted_sky_after_a_mesh", 2, nullptr, true, false, 1, kBackgroundFrameBlue, 0, 0, false, 2,
     "sky_painted"},
    {"grid_over_sky_after_a_mesh", 2, nullptr, false, true, 1, kBackgroundFrameBlue, 0, 0, false, 2,
     "grid_over_sky"},
    // The grid draws with its own states, whatever the scene's last draw left: translucent, and
    // hidden behind the cube, even after a draw without blending and with the depth test Always.
    {"grid_after_unblended_depth_always_draw", 4, nullptr, false, true, 1, kBackgroundFrameBlue, 0, 0, false,
     8, "grid_over_back_colour"},
};

class CameraBackgroundFramesFixture : public WorldTest::CameraRenderFixture {
protected:
    // Builds the case's scene: a camera, a lit cube in the middle (a wide wall for the far-plane
    // cases, its front face at the far plane) and the background settings.
    Camera* BuildBackgroundScene(const BackgroundFrameCase& c) {
        Camera* camera = AddCamera();
        camera->property.backColor.value = c.back;
        SetBackground(camera, c.backgroundType, c.grid, c.farPlane, c.texture);
        if (c.paintedSky) {
            Tv::Resource::SharedResource* shared = Tv::Resource::SharedResource::Current();
            shared->textures[Tv::Resource::SharedResource::kEnvironment].Release();
        }
        const Tv::Math3D::Color white(1, 0.9f, 0.8f, c.cubeAlpha);
        if (c.cubeDepthFunc) {
            WorldTest::Container* box = scene->Child();
            WorldTest::Place(box, 0.3f, 0.2f, 0);
            box->AddComponent(new BackgroundFramesMaterialCube(c.cubeDepthFunc, white));
        } else if (c.farPlane > 0 && !c.grid)
            AddCube(0.4f, 0.3f, 0.5f + c.farPlane - 3.0f, 20, 20, 1, white);
        else if (c.farPlane > 0)
            AddCube(0, 0, 0.5f, 1, 1, 1, white);  // the grid reaches the far plane behind it
        else
            AddCube(0.3f, 0.2f, 0, 1, 1, 1, white);
        AddSun(0.3f, -0.5f, 1);
        if (c.farQuad) {
            depthQuad = new BackgroundDepthQuad();
            scene->Child()->AddComponent(depthQuad);
        }
        return camera;
    }

    // Reads the case's kept frame; writes it first when asked to.
    std::vector<uint8_t> KeptFrame(const BackgroundFrameCase& c, const std::vector<uint8_t>& rgb) {
        const std::string path =
            std::string(VL_TEST_DATA_DIR) + "/render/background/" + (c.kept ? c.kept : c.name) + ".ppm";
        const std::string header = "P6 64 48 255\n";
        if (std::getenv("VL_UPDATE_GOLDEN") && !c.kept) {
            std::ofstream out(path, std::ios::binary);
            out << header;
            out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
        }
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() != header.size() + rgb.size() || text.compare(0, header.size(), header) != 0)
            return {};
        return std::vector<uint8_t>(text.begin() + std::ptrdiff_t(header.size()), text.end());
    }

    // Renders the case's scene twice (the first frame may still acquire resources) and compares
    // the second frame with the kept one.
    void ExpectKeptFrame(const BackgroundFrameCase& c) {
        OpenWindow(kBackgroundFrameWidth, kBackgroundFrameHeight);
        const Tv::Scene::Camera* camera = BuildBackgroundScene(c);
        Frame();
        Frame();
        if (depthQuad) {
            ASSERT_GT(depthQuad->draws, 0);
        }
        // Only a cube with a less-tested material of its own comes before the sky.
        EXPECT_EQ(c.backgroundType == 2 && c.cubeDepthFunc == 2 ? 1 : 0, camera->drawsBeforeSky);
        if (c.backgroundType == 2) {
            // Without an environment texture the sky is drawn by the painted sky's own program.
            Tv::Resource::SharedResource* shared = Tv::Resource::SharedResource::Current();
            ASSERT_NE(nullptr, shared);
            EXPECT_EQ(
                c.paintedSky,
                shared->backgroundVariants[Tv::Resource::SharedResource::kBackgroundPaintedSky] != nullptr);
        }
        const std::vector<uint8_t> rgba = BackBuffer();
        ASSERT_EQ(size_t(kBackgroundFrameWidth * kBackgroundFrameHeight * 4), rgba.size());
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});

        const std::vector<uint8_t> kept = KeptFrame(c, rgb);
        ASSERT_EQ(rgb.size(), kept.size()) << "no kept frame for " << c.name;
        int differing = 0, worst = 0, first = -1;
        for (size_t i = 0; i < rgb.size(); ++i) {
            const int d = std::abs(int(rgb[i]) - int(kept[i]));
            if (d > c.tolerance) {
                ++differing;
                if (first < 0)
                    first = int(i / 3);
            }
            worst = std::max(worst, d);
        }
        EXPECT_EQ(0, differing) << c.name << ": largest difference " << worst << ", first at x "
                                << first % kBackgroundFrameWidth << " y " << first / kBackgroundFrameWidth;
        if (differing)
            WorldTest::WritePpm(::testing::TempDir() + "background_" + c.name + ".ppm", rgba,
                                kBackgroundFrameWidth);
    }

    BackgroundDepthQuad* depthQuad = nullptr;
};

class CameraBackgroundFramesTest : public CameraBackgroundFramesFixture,
                                   public ::testing::WithParamInterface<BackgroundFrameCase> {};

TEST_P(CameraBackgroundFramesTest, FrameEqualsTheKeptFrame) {
    ExpectKeptFrame(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraBackgroundFramesTest, ::testing::ValuesIn(kBackgroundFrameCases),
                         [](const ::testing::TestParamInfo<BackgroundFrameCase>& info) {
                             return std::string(info.param.name);
                         });

struct BackgroundFallbackLog : Tv::Debugger::LoggerHandler {
    BackgroundFallbackLog() { Tv::Debugger::Instance()->AddLoggerHandler(this); }
    ~BackgroundFallbackLog() override { Tv::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tv::Debugger::Debugger*, const char* line) override {
        lines += std::string(line) + "\n";
        return true;
    }
    std::string lines;
};

// A shader folder without the one-mode sky shader: the general program draws the same sky.
class CameraBackgroundFallbackTest : public CameraBackgroundFramesFixture {
protected:
    void SetUp() override {
        // A folder of this run's own: test programs of several build folders may run at once.
        folder = scratch / "background_fallback_shaders";
        std::filesystem::copy("enginedata/hls11", folder);
        std::filesystem::remove(folder + "/BackgroundSky.Pixel.hls");
        CameraBackgroundFramesFixture::SetUp();
    }
    const char* ShaderFolder() const override { return folder.c_str(); }
    TestSupport::ScratchFolder scratch;
    std::string folder;
};

TEST_F(CameraBackgroundFallbackTest, MissingSkyShaderDrawsTheSameSkyWithTheGeneralProgramAndLogsOnce) {
    BackgroundFallbackLog log;
    for (const BackgroundFrameCase& c : kBackgroundFrameCases)
        if (std::string(c.name) == "sky_default_environment")
            ExpectKeptFrame(c);
    const std::string failure = "Fail to Load Program Background / BackgroundSky\n";
    const size_t at = log.lines.find(failure);
    ASSERT_NE(std::string::npos, at) << log.lines;
    EXPECT_EQ(std::string::npos, log.lines.find(failure, at + 1)) << "tried once, not every frame";
}

}  // namespace
