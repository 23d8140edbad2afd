// The background quad's corners all have w = 1, so the painted sky interpolates its view rays
// without perspective: the same values without a divide per pixel. It is drawn beside a copy of
// the same source interpolating with perspective, into a float target under cameras turned
// several ways (above and below the horizon): the pixels must be equal to the bit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/InternString.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using Resource::ResourceShaderProgram;

namespace {

constexpr uint32_t kSkyWidth = 48;
constexpr uint32_t kSkyHeight = 32;

std::string ReadBackgroundText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WithoutNoPerspective(std::string text) {
    const std::string word = "noperspective ";
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
    return text;
}

// The camera's matrices for the background quad, as the camera writes them.
struct BackgroundValues : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& p) override {
        p.SetMatrix(InternString("ViewProj"), viewProj);
        p.SetMatrix(InternString("ViewProjInverse"), viewProjInverse);
        p.SetVector4(InternString("BackgroundType"), Math3D::Vector4(2, 0, 0, 0));
    }
    Math3D::Matrix viewProj, viewProjInverse;
};

// Where the camera stands and looks.
struct BackgroundCase {
    const char* name;
    Math3D::Vector3 eye, at;
};

const BackgroundCase kBackgroundCases[] = {
    {"down_and_aside", Math3D::Vector3(1.5f, 3.0f, -10.0f), Math3D::Vector3(4.0f, 0.5f, 0.0f)},
    {"up_across_the_zenith", Math3D::Vector3(0, 0, 0), Math3D::Vector3(0.3f, 5.0f, 0.2f)},
    {"level_backwards", Math3D::Vector3(2.0f, 1.0f, 3.0f), Math3D::Vector3(-5.0f, 0.9f, -4.0f)},
    {"steeply_up_aside", Math3D::Vector3(0, 0, 0), Math3D::Vector3(-2.0f, 3.0f, -1.0f)},
};

class BackgroundInterpolationTest : public ShaderTest::GpuShaderTest,
                                    public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        CopyShaderFolder(GetParam());
        const std::string vertex = ReadBackgroundText(folder + "/Background.Vertex.hls");
        const std::string pixel = ReadBackgroundText(folder + "/BackgroundPaintedSky.Pixel.hls");
        ASSERT_NE(std::string::npos, pixel.find("noperspective"));
        WriteShader("PaintedSkyPerspective", vertex, WithoutNoPerspective(pixel));

        MakeTarget(kSkyWidth, kSkyHeight, Gpu::Format::R32G32B32A32Float);
    }

    // The quad over the whole target, seen by the case's camera.
    std::vector<float> Frame(ShaderProgram& program, const BackgroundCase& c) {
        const float clear[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(targetView, clear);
        BackgroundValues values;
        Math3D::Matrix view, proj;
        view.LookAtLH(c.eye, c.at, Math3D::Vector3(0, 1, 0));
        proj.PerspectiveLH(0.0716f, 0.04f, 0.05f, 2000.0f);
        view.Multiply(values.viewProj, proj);
        values.viewProjInverse = values.viewProj.Inverse();
        const float corners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
        ShaderTest::DrawQuadStrip(program, corners, values);
        return ReadBackFloats();
    }
};

TEST_P(BackgroundInterpolationTest, PaintedSkyWithoutPerspectiveIsTheSameBits) {
    ResourceShaderProgram engine, perspective;
    ASSERT_TRUE(engine.Load(InternString("Background"), InternString("BackgroundPaintedSky")));
    ASSERT_TRUE(
        perspective.Load(InternString("PaintedSkyPerspective"), InternString("PaintedSkyPerspective")));
    for (const BackgroundCase& c : kBackgroundCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> before = Frame(*perspective.GetProgram(), c);
        const std::vector<float> now = Frame(*engine.GetProgram(), c);
        ASSERT_EQ(size_t(kSkyWidth) * kSkyHeight * 4, now.size());
        ASSERT_EQ(before.size(), now.size());
        int differing = 0;
        int firstAt = -1;
        for (size_t i = 0; i < now.size(); ++i)
            if (std::memcmp(&now[i], &before[i], 4) != 0 && differing++ == 0)
                firstAt = int(i / 4);
        EXPECT_EQ(0, differing) << "first at x " << firstAt % int(kSkyWidth) << " y "
                                << firstAt / int(kSkyWidth);
        // Every pixel drawn, and the sky varies over the view (a plain fill would compare equal too).
        int unlike = 0;
        for (size_t p = 0; p < now.size(); p += 4) {
            ASSERT_EQ(1.0f, now[p + 3]) << "pixel " << p / 4;
            unlike += std::memcmp(&now[p], &now[0], 12) != 0 ? 1 : 0;
        }
        EXPECT_GT(unlike, int(kSkyWidth * kSkyHeight) / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(BothShaderSets, BackgroundInterpolationTest,
                         ::testing::Values("enginedata/hls11", "enginedata/hls11pbr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("pbr") != std::string::npos ? "Pbr"
                                                                                             : "Forward";
                         });

}  // namespace
