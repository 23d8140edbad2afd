// The default renderer's "*Target" copy into a pooled blank texture: the 512 x 512 float picture
// arrives clamped as 32-bit pixels once the texture is unlocked.
#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RendererDefault.h"

using namespace Tovra;

namespace {

class TargetTextureCopyTest : public TextureTest::GpuTextureTest {};

TEST_F(TargetTextureCopyTest, PictureIsCopiedClampedIntoTheStarTargetTexture) {
    Renderer::RendererDefault renderer;
    // The copy needs a loaded "*Target" texture to write into.
    ASSERT_TRUE(renderer.targetTexture->Load(ProjectPath("*Target_x")));
    Resource::Texture* texture = renderer.targetTexture->GetTexture();
    ASSERT_NE(nullptr, texture);

    ASSERT_TRUE(renderer.targetBuffer->Begin(512, 512, 0));
    // Red 2.0 is clamped to 255 and blue -1.0 to 0, while green 0.5 * 255 = 127.5 is cut to 127.
    // With red in the lowest byte and full alpha, each texel reads 0xFF007FFF.
    const float picture[4] = {2.0f, 0.5f, -1.0f, 1.0f};
    context->ClearRenderTargetView(renderer.targetBuffer->GetImpl()->colourRenderTarget, picture);
    renderer.targetBuffer->End();

    // The copy leaves the texture locked; FinishTargetCopy unlocks it, and only then are the
    // texels read.
    EXPECT_TRUE(renderer.CopyTargetToTexture());
    EXPECT_TRUE(texture->locked);
    EXPECT_FALSE(renderer.CopyTargetToTexture()) << "a locked texture takes no second copy";
    renderer.FinishTargetCopy();
    EXPECT_FALSE(texture->locked);
    const std::vector<uint32_t> texels = ReadTexels(texture->GetImpl()->GetTexture2D());
    ASSERT_EQ(512u * 512u, texels.size());
    EXPECT_EQ(0xFF007FFFu, texels[0]);
    EXPECT_EQ(0xFF007FFFu, texels.back());
}

TEST_F(TargetTextureCopyTest, CopyWithoutATextureOrPictureWritesNothing) {
    Renderer::RendererDefault renderer;
    // The requirements are met one at a time: first there is no texture, then a texture but no
    // drawn picture.
    EXPECT_FALSE(renderer.CopyTargetToTexture()) << "no texture";
    ASSERT_TRUE(renderer.targetTexture->Load(ProjectPath("*Target_x")));
    EXPECT_FALSE(renderer.CopyTargetToTexture()) << "the target was never drawn";
    // A refused copy must not leave the lock behind.
    EXPECT_FALSE(renderer.targetTexture->GetTexture()->locked);
}

}  // namespace
