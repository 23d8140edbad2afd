// The "Background" and "Default" programs of both shader sets, drawn for
// real: the background kinds, the ground grid, the shadow-map phase and the
// shadow it casts in the normal phase.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using Resource::ResourceShaderProgram;

namespace {

// Named constants written as the providers of a frame would.
struct Constants : ShaderComponentLink {
    // Runs from links.Apply inside DrawStrip. Only the names listed for this draw are written, and
    // the shadow texture is set only when a view is given.
    void ApplyShaderConstants(ShaderProgram& p) override {
        for (auto& m : matrices)
            p.SetMatrix(InternString(m.first.c_str()), m.second);
        for (auto& v : vectors)
            p.SetVector4(InternString(v.first.c_str()), v.second);
        if (shadowView)
            p.SetTexture(InternString("TextureShadowMap"), shadowView);
    }
    std::vector<std::pair<std::string, Math3D::Matrix>> matrices;
    std::vector<std::pair<std::string, Math3D::Vector4>> vectors;
    // Borrowed: the fixture creates and releases the view, so it must stay alive until the draw is
    // done.
    Gpu::ShaderResourceView* shadowView = nullptr;
};

class SceneShaderPassTest : public ShaderTest::GpuShaderTest,
                            public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        // Has to come before a test loads its program, because this picks which of the two shader
        // sets the test is about.
        ShaderSource::SetShaderFolder(GetParam());
        MakeTarget();
    }
    void TearDown() override {
        // View and texture go before the base fixture tears down. In tests that make no shadow map
        // both pointers are still null here.
        Gpu::SafeRelease(shadowView);
        Gpu::SafeRelease(shadowTexture);
        GpuShaderTest::TearDown();
    }
    // The shared full-screen quad in strip order, as the background draws it.
    void DrawStrip(ShaderProgram& program, Constants& constants, float z = 0.0f) {
        VertexBuffer buffer;
        buffer.SetProgram(&program);
        VertexBufferImpl& impl = *buffer.GetImpl();
        impl.Allocate(4);
        // Bottom left, top left, bottom right, top right: as a strip these four form two triangles
        // that share the diagonal and cover the whole view when the vertex stage leaves them in
        // place.
        const float corners[4][3] = {{-1, -1, z}, {-1, 1, z}, {1, -1, z}, {1, 1, z}};
        const float normal[3] = {0, 0, -1};
        for (int v = 0; v < 4; ++v) {
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), corners[v], sizeof corners[v]);
            // A program whose vertex input has no normal yields null here and is skipped. Position
            // is written unchecked, so every program drawn this way must have one.
            if (float* n = impl.AttributeAddress(v, InternString("Normal")))
                std::memcpy(n, normal, sizeof normal);
        }
        ShaderComponentLinkSet links;
        links.Add(&constants);
        // The order matters: the program is bound, the links then write constants and textures
        // into it, and BindTextures follows so that a shadow view set by the links is included. A
        // failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(program.GetImpl()->Bind());
        links.Apply(program, 0);
        program.GetImpl()->GetPixelObject()->BindTextures();
        ASSERT_TRUE(impl.Draw(4, PrimitiveTriangleStrip));
    }
    // A one-texel R32_FLOAT map holding one depth.
    void MakeShadowMap(float depth) {
        Gpu::Texture2DDesc desc;
        desc.width = 1;
        desc.height = 1;
        desc.format = Gpu::Format::R32Float;
        desc.bindFlags = Gpu::Bind::ShaderResource;
        Gpu::SubresourceData data{&depth, 4, 4};
        // Overwrites both members without releasing them, so a test that wants a second map must
        // release the first one itself.
        ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, &data, &shadowTexture));
        ASSERT_EQ(Gpu::Results::Ok, device->CreateShaderResourceView(shadowTexture, nullptr, &shadowView));
    }
    static Math3D::Matrix CameraViewProj(const Math3D::Vector3& eye, const Math3D::Vector3& target) {
        Math3D::Matrix view, proj, viewProj;
        view.LookAtLH(eye, target, Math3D::Vector3(0, 1, 0));
        // The first two values are the view's width and height at the near plane. Being equal to
        // the near distance of 0.1, they make the view as wide as it is far: 1 unit across at
        // distance 1.
        proj.PerspectiveLH(0.1f, 0.1f, 0.1f, 100.0f);
        // The product view * proj is written to the first argument; view itself is the left
        // factor.
        view.Multiply(viewProj, proj);
        return viewProj;
    }
    Gpu::Texture2D* shadowTexture = nullptr;
    Gpu::ShaderResourceView* shadowView = nullptr;
};

TEST_P(SceneShaderPassTest, BackgroundPaintsBackColourOrSky) {
    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Background"), InternString("Background")));
    Constants c;
    // The eye looks level along +z, which puts the horizon at mid-height: row 1 is sky and row 30
    // is ground.
    const Math3D::Matrix viewProj = CameraViewProj(Math3D::Vector3(0, 1, 0), Math3D::Vector3(0, 1, 1));
    c.matrices = {{"ViewProj", viewProj}, {"ViewProjInverse", viewProj.Inverse()}};
    const Math3D::Vector4 back(0.1f, 0.2f, 0.6f, 1.0f);
    // All three types must give the plain back colour: red 0.1 * 255 = 25.5 reads as 26 and blue
    // 0.6 * 255 as 153, at opposite corners of the image.
    for (float type : {0.0f, 4.0f, 3.0f}) {
        c.vectors = {{"BackColor", back}, {"BackgroundType", Math3D::Vector4(type, 0, 0, 0)}};
        DrawStrip(*handle.GetProgram(), c);
        const std::vector<uint8_t> image = ReadBack();
        EXPECT_EQ(26, Pixel(image, 3, 3)[0]) << type;
        EXPECT_EQ(153, Pixel(image, 30, 30)[2]) << type;
    }
    // Sky without an environment texture: a painted sky above the horizon,
    // ground below, neither of them the back colour.
    c.vectors = {{"BackColor", back}, {"BackgroundType", Math3D::Vector4(2, 0, 0, 0)}};
    DrawStrip(*handle.GetProgram(), c);
    const std::vector<uint8_t> image = ReadBack();
    const uint8_t* top = Pixel(image, 16, 1);
    const uint8_t* bottom = Pixel(image, 16, 30);
    // Channels are compared with each other, not with fixed values, so the check holds for either
    // shader set as long as sky is bluish and ground reddish.
    EXPECT_GT(top[2], top[0]) << "blue above";
    EXPECT_NE(26, top[0]);
    EXPECT_GT(bottom[0], bottom[2]) << "earth below";
}

TEST_P(SceneShaderPassTest, GridPassDrawsLinesOnTheGroundAndLeavesTheRest) {
    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Background"), InternString("Background")));
    Constants c;
    // Looking straight down from 3 units above the origin.
    Math3D::Matrix view, proj, viewProj;
    // With the view direction along -y, the usual up vector (0, 1, 0) would be parallel to it and
    // give no valid basis, so +z serves as up.
    view.LookAtLH(Math3D::Vector3(0, 3, 0), Math3D::Vector3(0, 0, 0), Math3D::Vector3(0, 0, 1));
    // A width of 2 at near distance 1 becomes 6 units at the ground 3 units away, or about 5.3
    // pixels per unit on 32 pixels.
    proj.PerspectiveLH(2.0f, 2.0f, 1.0f, 100.0f);
    view.Multiply(viewProj, proj);
    c.matrices = {{"ViewProj", viewProj}, {"ViewProjInverse", viewProj.Inverse()}};
    c.vectors = {{"DrawGrid", Math3D::Vector4(1, 0, 0, 0)}, {"GridInfo", Math3D::Vector4(2, 0.5f, 0, 0)}};
    DrawStrip(*handle.GetProgram(), c);
    const std::vector<uint8_t> image = ReadBack();
    // The centre lies on both axes; a cell centre (half an interval off) is untouched.
    EXPECT_GT(Pixel(image, 16, 16)[2] + Pixel(image, 16, 16)[0], 0);
    // Integer division makes this 16 + 2 = 18. That pixel's centre is 2.5 pixels from the middle,
    // about 0.47 units, close to the middle of a cell on both axes.
    const int cell = 16 + 16 / 6;  // 0.5 units at 3 units' distance, 32 pixels spanning 6 units
    EXPECT_EQ(0, Pixel(image, cell, cell)[0]);
    EXPECT_EQ(0, Pixel(image, cell, cell)[2]);
}

TEST_P(SceneShaderPassTest, DefaultStoresDepthInTheShadowPhaseAndDarkensWhatTheMapHides) {
    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Default"), InternString("Default")));
    ShaderProgram& program = *handle.GetProgram();
    Constants c;
    Math3D::Matrix identity;
    c.matrices = {{"World", identity}, {"WorldInverse", identity}, {"ViewProj", identity}};
    Math3D::Vector4 lights[17];
    Math3D::Vector4 colours[16];
    lights[0] = Math3D::Vector4(0, 0, 1, 1);
    colours[0] = Math3D::Vector4(1, 1, 1, 1);
    // Shadow phase: the light-space depth of the quad (0.5).
    c.vectors = {{"DrawPhase", Math3D::Vector4(4, 0, 0, 0)}, {"DiffuseColor", Math3D::Vector4(1, 1, 1, 1)}};
    // With identity matrices z passes through unchanged, so the stored depth of 0.5 reads back as
    // 0.5 * 255 = 127.5; the tolerance of 2 absorbs rounding.
    DrawStrip(program, c, 0.5f);
    EXPECT_NEAR(128, Pixel(ReadBack(), 16, 16)[0], 2);

    // Normal phase, lit by the directional light, with or without the map.
    struct WithLights : Constants {
        void ApplyShaderConstants(ShaderProgram& p) override {
            Constants::ApplyShaderConstants(p);
            p.SetVector4Array(InternString("LightFactor"), lights, 17);
            p.SetVector4Array(InternString("LightColor"), colours, 16);
        }
        // A local struct cannot use the enclosing function's local variables, so the arrays come
        // in through pointers. They must hold at least the 17 and 16 elements passed on above.
        Math3D::Vector4* lights = nullptr;
        Math3D::Vector4* colours = nullptr;
    };
    // Takes the fixture's shadowView afresh at each call, so it draws with whichever map was made
    // last. The argument ends up in the x of ShadowMapInfo and switches the map on or off.
    const auto draw = [&](float ready) {
        WithLights lit;
        lit.lights = lights;
        lit.colours = colours;
        lit.shadowView = shadowView;
        lit.vectors = {{"DrawPhase", Math3D::Vector4(0, 0, 0, 0)},
                       {"DiffuseColor", Math3D::Vector4(1, 1, 1, 1)},
                       {"ShadowMapInfo", Math3D::Vector4(ready, 50, 10, 0)}};
        // The identity shadow matrix keeps the quad's depth towards the light at 0.5, to be
        // compared with the map's 0.1 or 1.0.
        lit.matrices = {{"World", identity},
                        {"WorldInverse", identity},
                        {"ViewProj", identity},
                        {"ShadowMapMatrix", identity}};
        DrawStrip(program, lit, 0.5f);
        return int(Pixel(ReadBack(), 16, 16)[0]);
    };
    MakeShadowMap(0.1f);  // an occluder nearer to the light than the quad
    // The map is already bound in this draw, so the flag alone accounts for the difference from
    // the next one.
    EXPECT_GT(draw(0.0f), 200) << "no map ready: fully lit";
    EXPECT_LT(draw(1.0f), 20) << "behind the occluder: only ambient";
    Gpu::SafeRelease(shadowView);
    Gpu::SafeRelease(shadowTexture);
    MakeShadowMap(1.0f);  // nothing nearer: lit
    // Shows that the darkening came from the depth comparison and not merely from a map being
    // ready.
    EXPECT_GT(draw(1.0f), 200);
}

INSTANTIATE_TEST_SUITE_P(BothShaderSets, SceneShaderPassTest,
                         ::testing::Values("enginedata/hls11", "enginedata/hls11pbr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test name suffixes must be unique and free of slashes, so the
                             // folder path cannot serve directly. Another folder without "pbr" in
                             // its path would also become "Forward" and clash.
                             return std::string(info.param).find("pbr") != std::string::npos ? "Pbr"
                                                                                             : "Forward";
                         });

}  // namespace
