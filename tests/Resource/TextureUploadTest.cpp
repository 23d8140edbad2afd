/*
 * Runs images through texture loading and compares the GPU result texel by texel with positions
 * worked out by hand. Test pictures are painted by position, so a texel read back tells which
 * source texel it came from and a shifted, flipped or sheared copy shows at once. The GPU tests
 * write a file into the project folder, load it through a Texture, then inspect the TextureImpl
 * behind it or read its texels back. File names matter as much as contents here: ".pbr." and
 * ".cube." in a name, and the extension, steer how the bytes are used.
 */
#include <gtest/gtest.h>

#include <array>

#include "Resource/Texture/Base/MipAtlas.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Texture;
using Tovra::Resource::TextureImpl;

namespace {

// Red and green hold the low bytes of x and y, blue the next two bits of each, so every position
// below 1024 x 1024 gets its own colour. Texel (300, 5) is red 44, green 5, blue 16; without blue
// it would equal texel (44, 5).
uint32_t UploadPattern(int x, int y) {
    return Rgba(uint32_t(x & 0xFF), uint32_t(y & 0xFF), uint32_t((x >> 8) * 16 + (y >> 8) * 64), 255);
}

// Channel 0 is the lowest byte, red, and channel 3 the highest, alpha.
int Channel(uint32_t texel, int c) {
    return int((texel >> (8 * c)) & 0xFF);
}

// The average of the 2x2 block at (2x, 2y) of a level, channel by channel, truncated.
uint32_t Average(const std::vector<uint32_t>& atlas, int atlasWidth, int levelX, int levelY, int x, int y) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        // The block is read from the parent level inside the same atlas: levelX and levelY are
        // that level's corner, not the corner of the level being checked.
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                sum += Channel(atlas[size_t(levelY + 2 * y + dy) * atlasWidth + levelX + 2 * x + dx], c);
        // Four bytes sum to 1020 at most, so the quotient stays within its byte and cannot spill
        // into the next channel. Truncation matters: 1 + 2 + 1 + 2 = 6 gives 1, where rounding
        // would give 2.
        out |= uint32_t(sum / 4) << (8 * c);
    }
    return out;
}

}  // namespace

TEST(MipAtlasTest, AveragesEveryChannelWithTruncation) {
    // Two texels per block row: alpha 200 and 100 average to 150, 1 and 2 to 1.
    const uint32_t image[4] = {Rgba(1, 0, 0, 200), Rgba(2, 0, 0, 100), Rgba(1, 0, 0, 200),
                               Rgba(2, 0, 0, 100)};
    Resource::MipAtlas atlas;
    ASSERT_TRUE(Resource::BuildMipAtlas(image, 2, 2, 0.0f, false, atlas));
    // The atlas is three times the image's width and one and a half times its height: 2 x 2 gives
    // 6 x 3. Level 0 covers the origin, and level 1 stands to its right with its bottom edge on
    // the same row, hence (2, 1).
    EXPECT_EQ(atlas.width, 6);
    EXPECT_EQ(atlas.height, 3);
    EXPECT_EQ(atlas.mipCount, 1);
    const uint32_t level1 = atlas.texels[size_t(1) * 6 + 2];  // level 1 at (2, 1)
    EXPECT_EQ(Channel(level1, 3), 150);
    EXPECT_EQ(Channel(level1, 0), 1);

    // Shared-exponent texels average their 9-bit and 5-bit fields separately.
    auto hdr = [](uint32_t r, uint32_t g, uint32_t b, uint32_t e) {
        // Three 9-bit fields and a 5-bit exponent cross byte borders, so averaging these texels
        // byte by byte would mix neighbouring fields.
        return r | (g << 9) | (b << 18) | (e << 27);
    };
    const uint32_t bright[4] = {hdr(511, 0, 3, 31), hdr(1, 0, 0, 1), hdr(511, 0, 3, 31), hdr(1, 0, 0, 1)};
    ASSERT_TRUE(Resource::BuildMipAtlas(bright, 2, 2, 0.0f, true, atlas));
    // Red is (511 + 1 + 511 + 1) / 4 = 256, blue 6 / 4 = 1 after truncation, and the exponent 64 /
    // 4 = 16.
    EXPECT_EQ(atlas.texels[size_t(1) * 6 + 2], hdr(256, 0, 1, 16));
}

TEST_F(GpuTextureTest, MipAtlasOfAPngPlacesLevelsWithWrappedBorders) {
    const int w = 512, h = 256;
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("rock.pbr.png"), w, h, UploadPattern, false));
    Gpu::TestSwitches::SetDynamicRowPitchPadding(64);  // the atlas is written at the mapping's pitch too
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("rock.pbr.png")));  // ".pbr." switches the atlas on
    TextureImpl* impl = texture.GetImpl();
    ASSERT_NE(impl->GetTexture2D(), nullptr);
    const int aw = 1536, ah = 384;
    EXPECT_EQ(impl->GetTexture2D()->Width(), uint32_t(aw));
    EXPECT_EQ(impl->GetTexture2D()->Height(), uint32_t(ah));
    EXPECT_FLOAT_EQ(impl->borderFraction, 0.25f);
    // Level 0 is 768 x 384 with its borders; halved eight times it is 3 x 1, the size that width
    // and height report below.
    EXPECT_EQ(impl->mipCount, 8);  // down to 3 x 1
    EXPECT_EQ(impl->width, 3);
    EXPECT_EQ(impl->height, 1);

    const std::vector<uint32_t> atlas = ReadTexels(impl->GetTexture2D());
    ASSERT_EQ(atlas.size(), size_t(aw) * ah);
    auto at = [&](int x, int y) { return atlas[size_t(y) * aw + x]; };
    // Level 0: 768 x 384 at the origin, the image shifted by borders of 128 and 64, wrapped.
    const int bx = 128, by = 64;
    for (auto p :
         std::vector<std::array<int, 2>>{{0, 0}, {127, 63}, {128, 64}, {700, 10}, {767, 383}, {300, 330}}) {
        // Adding the image size before the remainder keeps the operand positive, as % in C++ keeps
        // the sign of a negative one. Atlas column 0 gives (0 - 128 + 512) % 512 = 384, and row
        // 330 gives (330 - 64 + 256) % 256 = 10.
        const int ix = (p[0] - bx + w) % w, iy = (p[1] - by + h) % h;
        EXPECT_EQ(at(p[0], p[1]), UploadPattern(ix, iy)) << p[0] << "," << p[1];
    }
    // Level 1: 384 x 192 at (768, 192); level 2: 192 x 96 at (1152, 288).
    const struct {
        // Each level starts at the column where its parent ends, 768 + 384 = 1152, and all end at
        // row 384, so y is 384 minus the level's height.
        int x, y, w, h, parentX, parentY;
    } levels[] = {{768, 192, 384, 192, 0, 0}, {1152, 288, 192, 96, 768, 192}, {1344, 336, 96, 48, 1152, 288}};
    // Expected values come from the parent level as read back, so each level leans on the one
    // before it; level 0 was compared with the pattern itself above.
    for (const auto& level : levels) {
        for (auto p :
             std::vector<std::array<int, 2>>{{0, 0}, {level.w - 1, level.h - 1}, {level.w / 3, level.h / 2}})
            EXPECT_EQ(at(level.x + p[0], level.y + p[1]),
                      Average(atlas, aw, level.parentX, level.parentY, p[0], p[1]))
                << level.x << " " << p[0] << "," << p[1];
    }
    // Nothing is written below the levels' common bottom edge or right of the last level.
    EXPECT_EQ(at(768, 0), 0u);
}

TEST_F(GpuTextureTest, BmpWithMipMapsGetsTheAtlasLikeTheOtherKinds) {
    TextureTest::WriteBytes(ProjectFile("brick.pbr.bmp"), TextureTest::MakeBmp(8, 4, UploadPattern));
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("brick.pbr.bmp")));
    Gpu::Texture2D* made = texture.GetImpl()->GetTexture2D();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Width(), 24u);
    EXPECT_EQ(made->Height(), 6u);
    const std::vector<uint32_t> atlas = ReadTexels(made);
    // Level 0 texel (0, 0) is image texel (8 - 2, 4 - 1) through the wrapped border.
    EXPECT_EQ(atlas[0], UploadPattern(6, 3));
    // The borders are a quarter of each side, 2 and 1 texels, so image texel (0, 0) lands at atlas
    // column 2 of row 1.
    EXPECT_EQ(atlas[size_t(1) * 24 + 2], UploadPattern(0, 0));
    EXPECT_GT(texture.GetImpl()->mipCount, 0);
}

TEST_F(GpuTextureTest, CubeCrossTakesEachFaceFromItsCell) {
    // Each cell of the 4 x 3 cross gets its own colour in the red channel, with the texel's
    // position inside the cell in green and blue.
    struct Cross {
        const char* name;
        int w, h, edge;
    } crosses[] = {
        {"sky.cube.png", 1024, 768, 256},
        {"tall.cube.png", 1024, 600, 200},  // cells 256 x 200: rows scale by the face height
        {"odd.cube.png", 1020, 765, 255},   // an odd edge stays
    };
    // Column and row of the cell for each face, in the cube's face order +X, -X, +Y, -Y, +Z, -Z.
    // The other six cells of the cross belong to no face.
    const int cells[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    for (const Cross& c : crosses) {
        SCOPED_TRACE(c.name);
        const int fw = c.w / 4, fh = c.h / 3;
        auto texel = [&](int x, int y) {
            // Cells are numbered row by row from 0 to 11, so the red value reaches 220 at most and
            // still fits its byte.
            const int cell = (y / fh) * 4 + x / fw;
            return Rgba(uint32_t(cell * 20), uint32_t((x % fw) * 255 / fw), uint32_t((y % fh) * 255 / fh));
        };
        ASSERT_TRUE(TextureTest::WritePng(ProjectFile(c.name), c.w, c.h, texel, false));
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath(c.name)));
        Gpu::Texture2D* cube = texture.GetImpl()->GetTextureCube();
        ASSERT_NE(cube, nullptr);
        EXPECT_TRUE(cube->IsCube());
        EXPECT_EQ(cube->Width(), uint32_t(c.edge));
        for (int f = 0; f < 6; ++f) {
            const std::vector<uint32_t> face = ReadTexels(cube, uint32_t(f));
            ASSERT_EQ(face.size(), size_t(c.edge) * c.edge);
            for (auto p : std::vector<std::array<int, 2>>{
                     {0, 0}, {c.edge - 1, c.edge - 1}, {c.edge / 2, c.edge / 3}}) {
                // The face is a nearest-texel scaling of its cell, rounded down, with each axis
                // scaled by its own cell size. In the tall cross, face column 100 reads cell
                // column 100 * 256 / 200 = 128, while rows map one to one.
                const int x = cells[f][0] * fw + p[0] * fw / c.edge;
                const int y = cells[f][1] * fh + p[1] * fh / c.edge;
                EXPECT_EQ(face[size_t(p[1]) * c.edge + p[0]], texel(x, y)) << "face " << f;
            }
        }
    }
}

TEST_F(GpuTextureTest, TgaCrossIsReadTopDown) {
    // One flat colour per 4 x 4 cell: red is 10 in the top cell (1, 0) and 90 in the bottom cell
    // (1, 2), so reading the rows upside down would swap faces 2 and 3.
    auto texel = [](int x, int y) { return Rgba(uint32_t((y / 4) * 4 + x / 4) * 10, 0, 0); };
    TextureTest::WriteBytes(ProjectFile("a.cube.tga"), TextureTest::MakeTga(16, 12, texel));
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("a.cube.tga")));
    Gpu::Texture2D* cube = texture.GetImpl()->GetTextureCube();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->Width(), 4u);
    EXPECT_EQ(ReadTexels(cube, 2)[0], texel(4, 0));  // +Y: the top cell
    EXPECT_EQ(ReadTexels(cube, 3)[0], texel(4, 8));  // -Y: the bottom cell

    // Exactly ".cube.tga" (9 characters) is not a cross.
    TextureTest::WriteBytes(ProjectFile(".cube.tga"), TextureTest::MakeTga(16, 12, texel));
    Texture notCross;
    ASSERT_TRUE(notCross.Load(ProjectPath(".cube.tga")));
    EXPECT_EQ(notCross.GetImpl()->GetTextureCube(), nullptr);
    EXPECT_NE(notCross.GetImpl()->GetTexture2D(), nullptr);
}

TEST_F(GpuTextureTest, EachLoadChoosesItsDecoderFromItsOwnExtension) {
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("a.png"), 4, 4, UploadPattern));
    // The copy holds a valid PNG, so its refusal below can only come from the extension.
    std::filesystem::copy_file(ProjectFile("a.png"), ProjectFile("b.xyz"));
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("a.png")));
    EXPECT_EQ(texture.GetImpl()->imageKind, TextureImpl::KindPng);
    // The same Texture object is used again on purpose: a decoder kind left from the PNG load
    // would show here, and the failed load must set it back to KindNone.
    EXPECT_FALSE(texture.Load(ProjectPath("b.xyz"))) << "an unknown extension never reuses the last decoder";
    EXPECT_EQ(texture.GetImpl()->imageKind, TextureImpl::KindNone);

    // "jpeg" and "gif" go to the image factory; the factory reads by the extension it is given.
    std::filesystem::copy_file(ProjectFile("a.png"), ProjectFile("c.PNG"));
    EXPECT_TRUE(texture.Load(ProjectPath("c.PNG")));
    Texture missing;
    EXPECT_FALSE(missing.Load(ProjectPath("nothing.gif")));
    // The file does not exist, yet the kind is set: it follows from the name even when the load
    // fails.
    EXPECT_EQ(missing.GetImpl()->imageKind, TextureImpl::KindGif);
    EXPECT_FALSE(missing.Load(ProjectPath("nothing.jpeg")));
    EXPECT_EQ(missing.GetImpl()->imageKind, TextureImpl::KindJpg);
}

TEST_F(GpuTextureTest, VideoTexturesFailCleanlyWithALogLine) {
    TextureTest::WriteBytes(ProjectFile("clip.mp4"), std::vector<uint8_t>(64, 0));
    // The capture has to exist before the load, or the line it looks for would be missed.
    ResourceTest::LogCapture log;
    Texture texture;
    EXPECT_FALSE(texture.Load(ProjectPath("clip.mp4")));
    EXPECT_FALSE(texture.GetImpl()->HasResource());
    bool logged = false;
    for (const std::string& line : log.lines)
        logged = logged || line.find("clip.mp4") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(GpuTextureTest, PlaceholderAndProceduralTexturesComeBackAfterADeviceLoss) {
    Texture placeholder, procedural, image;
    ASSERT_TRUE(placeholder.Load(ProjectPath("*Bloom")));
    ASSERT_TRUE(procedural.Load(ProjectPath("<noise,16x8x4>")));
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("a.png"), 4, 4, UploadPattern));
    ASSERT_TRUE(image.Load(ProjectPath("a.png")));
    // The Texture objects live through the release and lose only their GPU resources; the restore
    // must refill these same objects without another Load call.
    ASSERT_TRUE(Context::Context::ReleaseDeviceObjects(0));
    EXPECT_FALSE(placeholder.GetImpl()->HasResource());
    EXPECT_FALSE(procedural.GetImpl()->HasResource());
    EXPECT_FALSE(image.GetImpl()->HasResource());
    ASSERT_TRUE(Context::Context::RestoreDeviceObjects(0));
    // The GPU textures are fetched anew after the restore, as those from before the release are
    // gone.
    ASSERT_NE(placeholder.GetImpl()->GetTexture2D(), nullptr);
    EXPECT_EQ(placeholder.GetImpl()->GetTexture2D()->Width(), 512u);
    ASSERT_NE(procedural.GetImpl()->GetTexture3D(), nullptr);
    EXPECT_EQ(procedural.GetImpl()->GetTexture3D()->Depth(), 4u);
    ASSERT_NE(image.GetImpl()->GetTexture2D(), nullptr);
    // Index 5 in a picture four texels wide is texel (1, 1), so the image's contents are checked
    // and not just its presence.
    EXPECT_EQ(ReadTexels(image.GetImpl()->GetTexture2D())[5], UploadPattern(1, 1));
}
