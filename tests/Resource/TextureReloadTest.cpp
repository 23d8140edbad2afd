/*
 * Switches UseMipMap on and off on a loaded texture and checks by the width of the device texture
 * whether the image was loaded again. A picture from a file is rebuilt in either direction, while
 * a texture made from a name keeps its size.
 */
#include <gtest/gtest.h>

#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Texture;

TEST_F(GpuTextureTest, ChangingUseMipMapReloadsTheImage) {
    ASSERT_TRUE(
        TextureTest::WritePng(ProjectFile("wall.png"), 8, 4, [](int x, int y) { return Rgba(x, y, 0); }));
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("wall.png")));
    ASSERT_EQ(texture.GetImpl()->GetTexture2D()->Width(), 8u);

    Component::TypeBool& useMipMap = texture.GetProperties().useMipMap;
    useMipMap.value = true;
    // Raising changed is what starts the reload; the checks below rely on it being finished when
    // Invoke returns.
    useMipMap.changed.Invoke(&useMipMap);
    ASSERT_NE(texture.GetImpl()->GetTexture2D(), nullptr);
    // The mip-map atlas is three times as wide as the picture: 3 * 8 = 24.
    EXPECT_EQ(texture.GetImpl()->GetTexture2D()->Width(), 24u);
    EXPECT_GT(texture.GetImpl()->mipCount, 0);

    useMipMap.value = false;
    useMipMap.changed.Invoke(&useMipMap);
    EXPECT_EQ(texture.GetImpl()->GetTexture2D()->Width(), 8u);
    EXPECT_EQ(texture.GetImpl()->mipCount, 0);

    // A texture made from its name keeps its device texture.
    Texture placeholder;
    ASSERT_TRUE(placeholder.Load(ProjectPath("*Bloom")));
    Component::TypeBool& placeholderMip = placeholder.GetProperties().useMipMap;
    placeholderMip.value = true;
    placeholderMip.changed.Invoke(&placeholderMip);
    ASSERT_NE(placeholder.GetImpl()->GetTexture2D(), nullptr);
    // There is no image file to build an atlas from, so the width stays 512 and not 3 * 512.
    EXPECT_EQ(placeholder.GetImpl()->GetTexture2D()->Width(), 512u);
}
