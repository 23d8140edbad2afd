/*
 * Checks the rules that tell from a name alone whether a texture is a placeholder (leading '*') or
 * procedural (leading '<'), and how the sizes are parsed from the latter.
 */
#include <gtest/gtest.h>

#include "Resource/Texture/Base/TextureNameRules.h"

using namespace Tovra::Resource;

TEST(TextureTest, NameConventionsChooseTheTextureKindAndSize) {
    struct Case {
        const char* name;
        int count;
        int w, h, d;
    } cases[] = {
        {"<n,256>", 1, 256, 0, 0},   {"<n,64x32>", 2, 64, 32, 0},      {"<n,16x8x4>", 3, 16, 8, 4},
        {"<n,1x2x3x4>", 4, 1, 2, 3},  // refused by the loader
        {"<n>", 1, 0, 0, 0},          // no comma: one empty size
        {"<>", 1, 0, 0, 0},          {"<n, 12xabcx-3>", 3, 12, 0, -3}, {"<", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the parser writes all three entries, as unused ones must
        // come back as 0. In "<n, 12xabcx-3>" the space is skipped, "abc" reads as 0 and the sign
        // is kept; a fourth size is counted but not stored.
        int sizes[3] = {-1, -1, -1};
        EXPECT_TRUE(IsProceduralTextureName(c.name)) << c.name;
        EXPECT_FALSE(IsPlaceholderTextureName(c.name)) << c.name;
        EXPECT_EQ(ParseProceduralTextureSize(c.name, sizes), c.count) << c.name;
        EXPECT_EQ(sizes[0], c.w) << c.name;
        EXPECT_EQ(sizes[1], c.h) << c.name;
        EXPECT_EQ(sizes[2], c.d) << c.name;
    }
    EXPECT_TRUE(IsPlaceholderTextureName("*Bloom"));
    EXPECT_TRUE(IsPlaceholderTextureName("*"));
    EXPECT_FALSE(IsPlaceholderTextureName("a*.png"));
    EXPECT_FALSE(IsPlaceholderTextureName(""));
    EXPECT_FALSE(IsProceduralTextureName(nullptr));
}
