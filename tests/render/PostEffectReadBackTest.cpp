// The copy of an effect's picture into the texture that the camera's RenderToTexture names: which
// names select which effect, and what arrives in the texture.
#include <gtest/gtest.h>

#include "PostEffectTestSupport.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "render/PostEffect.h"
#include "render/RendererDefault.h"

namespace PostEffectReadBackTest {

using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
using Tovra::Renderer::PostEffect;

TEST(PostEffectTexturePathTest, TheFirstPieceMustBeTheTagOrStarBlendExactly) {
    struct Case {
        const char* text;
        const char* tag;
        bool selected;
    };
    // A name is cut at its first underscore and the piece before it is compared whole and with its
    // case: "*Blur_x" gives "*Blur" and matches, while "*Blurx_y" gives "*Blurx" and does not.
    // Later pieces do not count, and an empty or null text selects nothing.
    const Case cases[] = {
        {"*Blur", "*Blur", true},
        {"*Blur_x", "*Blur", true},
        {"*Blur_x", "*Anti", false},
        {"*Blend", "*Anti", true},
        {"*Blend_x", "*Blur", true},
        {"*Blend_x_y", "*ColorFilter", true},
        {"*Blendx", "*Blur", false},
        {"Blend", "*Blur", false},
        {"Blend_x", "*Blur", false},
        {"*blend_x", "*Blur", false},
        {"*Blurx_y", "*Blur", false},
        {"x_*Blend", "*Blur", false},
        {"*Target_x", "*ColorFilter", false},
        {"", "*Blur", false},
        {nullptr, "*Blur", false},
        {"*ColorFilter_a", "*ColorFilter", true},
        {"*Anti", "*Anti", true},
        {"*DOF_x", "*DOF", true},
    };
    // The message prints the word null for a null text, since streaming a null char pointer is
    // undefined.
    for (const Case& c : cases)
        EXPECT_EQ(c.selected, PostEffect::IsRenderToTexturePath(c.text, c.tag))
            << (c.text ? c.text : "null") << " / " << c.tag;
    // The default renderer still knows only "*Target".
    EXPECT_TRUE(Tovra::Renderer::RendererDefault::IsTargetPath("*Target_x"));
    // A name meant for an effect must not be taken by the default renderer as well, just as the
    // effects refuse "*Target_x" above.
    EXPECT_FALSE(Tovra::Renderer::RendererDefault::IsTargetPath("*Blend_x"));
}

class PostEffectReadBackGpuTest : public PostEffectGpuTest {
protected:
    // The 32-bit pixels of the effect's target texture; empty when it holds none.
    std::vector<uint32_t> TexturePixels(PostEffect* effect) {
        // There may be no texture yet, or one without a device object. Both give an empty list, so
        // a test fails at its size check and not in the read.
        Tovra::Resource::Texture* texture = effect->targetTexture->GetTexture();
        Tovra::Gpu::Texture2D* source = texture ? texture->GetImpl()->GetTexture2D() : nullptr;
        if (!source)
            return {};
        const std::vector<uint8_t> bytes =
            FrameTest::ReadTextureBytes(device->GetDevice(), device->GetImmediateContext(), source, 4);
        // Four bytes make one pixel. They are copied with memcpy because a byte vector promises no
        // alignment for 32-bit reads.
        std::vector<uint32_t> pixels(bytes.size() / 4);
        if (!pixels.empty())
            std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }
    void Target(Tovra::Scene::Camera* camera, const char* name) {
        // The names sit behind a project prefix here, unlike the bare names in the path test, so
        // these tests also cover finding the name within a path.
        camera->property.renderToTexture.value.SetText((std::string("$project/") + name).c_str());
    }
};

TEST_F(PostEffectReadBackGpuTest, StarBlurCopiesOnlyWhenTheBlurIsCalledLast) {
    OpenWindow(32, 16);
    Tovra::Scene::Camera* camera = AddCamera();
    Target(camera, "*Blur_picture");
    auto* blur = AddEffect<Tovra::Renderer::Blur>(camera);
    auto* filter = AddEffect<Tovra::Renderer::ColorFilter>(camera);
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(32, 16, [](int, int) {
        return Texel{0.5f, 0.25f, 1, 1};
    });
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    // The third argument says whether another effect follows. With true the blur only leaves its
    // result in its output buffer, which the filter reads next.
    blur->Apply(&parameter, input, true);
    filter->Apply(&parameter, blur->GetOutputFrameBuffer(), false);
    EXPECT_EQ(nullptr, blur->targetTexture->GetTexture()) << "not last: no copy";
    EXPECT_EQ(nullptr, filter->targetTexture->GetTexture()) << "another effect's tag";

    BeginFrame();
    // Now the blur is last and makes the copy. A flat colour stays the same when blurred, so the
    // pixel can be worked out: 0.5 * 255 = 127.5 is cut to 0x7F in the lowest byte, 0.25 * 255 =
    // 63.75 to 0x3F, and blue and alpha are 0xFF.
    blur->Apply(&parameter, input, false);
    const std::vector<uint32_t> pixels = TexturePixels(blur);
    // The texture is 512 by 512 although window and input are 32 by 16, so the picture is scaled
    // up. The index below picks its centre.
    ASSERT_EQ(512u * 512u, pixels.size());
    EXPECT_EQ(0xFFFF3F7Fu, pixels[256 * 512 + 256]) << std::hex << pixels[256 * 512 + 256];
    EXPECT_FALSE(blur->targetTexture->GetTexture()->locked) << "unlocked, so the pixels went to the device";
}

TEST_F(PostEffectReadBackGpuTest, StarBlendCopiesWhicheverEffectIsLastAndClampsBrightChannels) {
    OpenWindow(32, 16);
    Tovra::Scene::Camera* camera = AddCamera();
    auto* filter = AddEffect<Tovra::Renderer::ColorFilter>(camera);
    auto* smoothing = AddEffect<Tovra::Renderer::AntiAliasing>(camera);
    // A channel of 1.5 arrives as 255, not wrapped around to 126.
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(32, 16, [](int, int) {
        return Texel{1.5f, 0.5f, 0, 1};
    });
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    struct Case {
        const char* name;
        PostEffect* effect;
    };
    // The filter comes up twice, so its second copy is made while it already holds a texture.
    const Case cases[] = {{"*Blend", filter}, {"*Blend_x", smoothing}, {"*Blend_y", filter}};
    for (const Case& c : cases) {
        Target(camera, c.name);
        BeginFrame();
        c.effect->Apply(&parameter, input, false);
        const std::vector<uint32_t> pixels = TexturePixels(c.effect);
        ASSERT_EQ(512u * 512u, pixels.size()) << c.name;
        // From the lowest byte up: red held at 255, green 127, blue 0 and alpha 255. The first and
        // last pixel together show that the picture reaches opposite corners.
        EXPECT_EQ(0xFF007FFFu, pixels[0]) << c.name << " " << std::hex << pixels[0];
        EXPECT_EQ(0xFF007FFFu, pixels[511 * 512 + 511]) << c.name;
    }
    for (const char* name : {"*Blendx", "Blend"}) {
        Target(camera, name);
        // Each name needs a new filter, because the earlier one still holds its texture from the
        // cases above and could not show that no copy was made.
        auto* fresh = AddEffect<Tovra::Renderer::ColorFilter>(camera);
        BeginFrame();
        fresh->Apply(&parameter, input, false);
        EXPECT_EQ(nullptr, fresh->targetTexture->GetTexture()) << name;
    }
}

}  // namespace PostEffectReadBackTest
