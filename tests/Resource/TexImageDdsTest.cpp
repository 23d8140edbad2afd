/*
 * Builds DDS files in memory and checks them at two levels. DDSFile reads the header, names the
 * pixel format and works out the data size; DDSImage goes on to write R, G, B, A bytes into a
 * buffer supplied by the caller. A DdsSpec describes a file and MakeDds turns it into bytes, with
 * tests changing only the fields they care about. The reader recognises more formats than the
 * image can decode, so loading and GetRGBA are checked separately.
 */
#include <gtest/gtest.h>

#include "Resource/TexImage/DDSFile.h"
#include "Resource/TexImage/DDSImage.h"
#include "DdsTestSupport.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// A DXT1 colour block: red (565 0xF800) and blue (0x001F), every index selecting `index`.
Bytes ColourBlock(int index) {
    // Multiplying by 0x55 repeats a two-bit index four times: index 1 gives 01010101, one row of
    // the block. The index must be 0 to 3. The first colour is the larger number, which in DXT1
    // selects the mode without transparency.
    uint8_t bits = uint8_t(index * 0x55);
    return {0x00, 0xF8, 0x1F, 0x00, bits, bits, bits, bits};
}

}  // namespace

TEST(DDSFileTest, DataSizesOfCubeMapsAndOddBlocks) {
    DdsSpec cube;
    cube.width = cube.height = 256;
    cube.mips = 3;
    // The cube map flag together with the flags of its six faces.
    cube.caps2 = 0x200 | 0xFC00;
    Bytes file = MakeDds(cube);
    DDSFile dds;
    ASSERT_TRUE(dds.Read(file.data(), file.size()));
    EXPECT_EQ(6, dds.GetFaceCount());
    // DXT1 uses 8 bytes for each 4 x 4 block: a 256 side has 64 * 64 blocks, or 32768 bytes, and
    // each further level takes a quarter of that.
    EXPECT_EQ(6u * (32768 + 8192 + 2048), dds.GetDataSize());

    DdsSpec odd;
    odd.width = odd.height = 6;
    // A level count of zero is read as one level.
    odd.mips = 0;
    Bytes oddFile = MakeDds(odd);
    ASSERT_TRUE(dds.Read(oddFile.data(), oddFile.size()));
    EXPECT_EQ(1, dds.GetMipMapCount());
    // A side of 6 is rounded up to two blocks, so 2 * 2 * 8 = 32 bytes. The same dds object is
    // read into again, so the cube map's faces and levels must not remain.
    EXPECT_EQ(32u, dds.GetDataSize());

    DdsSpec volume;
    volume.flags |= 0x800000;
    volume.depth = 4;
    volume.fourCC = "";
    volume.pixelFlags = 0x20000;
    volume.bits = 8;
    volume.r = 0xFF;  // luminance
    Bytes volumeFile = MakeDds(volume);
    ASSERT_TRUE(dds.Read(volumeFile.data(), volumeFile.size()));
    EXPECT_EQ(4, dds.GetDepth());
    EXPECT_EQ(DDSFile::kL8, dds.GetFormat());
    // Four slices of 4 x 4 pixels at one byte each.
    EXPECT_EQ(64u, dds.GetDataSize());
}

TEST(DDSFileTest, RecognisesThePixelFormats) {
    // Masks alone do not decide the format: the bit count and the alpha flag must fit them, so the
    // 565 masks with 32 bits are unknown. BGRX shares its format with BGRA, though it has no alpha
    // mask.
    struct Case {
        const char* name;
        uint32_t flags;
        const char* fourCC;
        uint32_t bits, r, g, b, a;
        DDSFile::Format format;
    } cases[] = {
        {"DXT5", 4, "DXT5", 0, 0, 0, 0, 0, DDSFile::kDXT5},
        {"ATI2", 4, "ATI2", 0, 0, 0, 0, 0, DDSFile::kATI2},
        {"float4", 4, "t", 0, 0, 0, 0, 0, DDSFile::kR32G32B32A32F},
        {"RGBA bytes", 0x41, "", 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, DDSFile::kR8G8B8A8},
        {"BGRA bytes", 0x41, "", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, DDSFile::kB8G8R8A8},
        {"BGRX bytes", 0x40, "", 32, 0xFF0000, 0xFF00, 0xFF, 0, DDSFile::kB8G8R8A8},
        {"BGR bytes", 0x40, "", 24, 0xFF0000, 0xFF00, 0xFF, 0, DDSFile::kB8G8R8},
        {"BGR bytes with alpha", 0x41, "", 24, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, DDSFile::kUnknown},
        {"RGBA masks, 24 bits", 0x41, "", 24, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, DDSFile::kUnknown},
        {"BGRA masks, no bit count", 0x41, "", 0, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, DDSFile::kUnknown},
        {"565", 0x40, "", 16, 0xF800, 0x7E0, 0x1F, 0, DDSFile::kB5G6R5},
        {"565 masks, 32 bits", 0x40, "", 32, 0xF800, 0x7E0, 0x1F, 0, DDSFile::kUnknown},
        {"1555", 0x41, "", 16, 0x7C00, 0x3E0, 0x1F, 0x8000, DDSFile::kB5G5R5A1},
        {"alpha", 0x2, "", 8, 0, 0, 0, 0xFF, DDSFile::kA8},
        {"luminance 16", 0x20000, "", 16, 0xFFFF, 0, 0, 0, DDSFile::kL16},
        {"unknown masks", 0x40, "", 12, 0xF00, 0xF0, 0xF, 0, DDSFile::kUnknown},
        {"unknown code", 4, "XYZW", 0, 0, 0, 0, 0, DDSFile::kUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DdsSpec s;
        s.pixelFlags = c.flags;
        s.fourCC = c.fourCC;  // "t" is the numeric code 116
        s.bits = c.bits;
        s.r = c.r;
        s.g = c.g;
        s.b = c.b;
        s.a = c.a;
        Bytes file = MakeDds(s);
        DDSFile dds;
        // An unknown format makes Read fail, and GetFormat must still report it as unknown
        // afterwards.
        EXPECT_EQ(c.format != DDSFile::kUnknown, dds.Read(file.data(), file.size()));
        EXPECT_EQ(c.format, dds.GetFormat());
    }
}

TEST(DDSFileTest, RefusesBadHeaders) {
    Bytes good = MakeDds(DdsSpec());
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes badSize = good;
    // Offset 4, after the magic, holds the header size, which must be 124.
    badSize[4] = 123;
    DdsSpec manyMips;
    manyMips.mips = 0xFFFFFFFF;
    DdsSpec huge;
    // 2^30 pixels a side give 2^60 in total, far more than 32 bits can hold.
    huge.width = huge.height = 0x40000000;
    DdsSpec empty;
    empty.width = 0;
    DdsSpec noFaces;
    // Says that it is a cube map but names no face.
    noFaces.caps2 = 0x200;
    // The last file is cut to 100 bytes, fewer than the 4 of the magic and 124 of the header.
    for (const Bytes& file : {badMagic, badSize, MakeDds(manyMips), MakeDds(huge), MakeDds(empty),
                              MakeDds(noFaces), Bytes(good.begin(), good.begin() + 100)}) {
        DDSFile dds;
        EXPECT_FALSE(dds.Read(file.data(), file.size()));
    }
}

TEST(DDSImageTest, DecodesBlockFormatsThroughSquish) {
    // Each picture is a single 4 x 4 block whose indices are all alike, so its 16 pixels must be
    // equal.
    struct Case {
        const char* name;
        const char* fourCC;
        Bytes block;
        Bytes pixel;  // every pixel's R, G, B, A
    } cases[] = {
        {"DXT1 red", "DXT1", ColourBlock(0), {255, 0, 0, 255}},
        {"DXT1 blue", "DXT1", ColourBlock(1), {0, 0, 255, 255}},
        {"DXT3",
         "DXT3",
         [] {
             // Each pixel has four bits of alpha; 7 of 15 widens to 7 * 17 = 119, which is 0x77.
             Bytes b(8, 0x77);  // explicit alpha 7 of 15
             Bytes c = ColourBlock(1);
             b.insert(b.end(), c.begin(), c.end());
             return b;
         }(),
         {0, 0, 255, 0x77}},
        {"DXT5",
         "DXT5",
         [] {
             Bytes b = {200, 100, 0, 0, 0, 0, 0, 0};  // every alpha index 0: alpha0
             Bytes c = ColourBlock(0);
             // The 8 bytes of alpha come before the 8 bytes of colour.
             b.insert(b.end(), c.begin(), c.end());
             return b;
         }(),
         {255, 0, 0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DdsSpec s;
        s.fourCC = c.fourCC;
        s.data = c.block;
        Bytes file = MakeDds(s);
        DDSImage image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
        // The filler matches none of the expected pixels, so a pixel left unwritten would show.
        Bytes rgba(64, 0xCD);
        ASSERT_TRUE(image.GetRGBA(rgba.data()));
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(c.pixel, Bytes(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 4)) << i;
        }
        // The image remembers the caller's buffer and not a copy, so the buffer must outlive its
        // use through the image.
        EXPECT_EQ(rgba.data(), image.GetRGBABuffer());
    }
}

TEST(DDSImageTest, BgraIsSwizzledAndUndecodedFormatsFail) {
    DdsSpec bgra;
    bgra.width = 2;
    bgra.height = 1;
    bgra.pixelFlags = 0x41;
    bgra.bits = 32;
    bgra.r = 0xFF0000;
    bgra.g = 0xFF00;
    bgra.b = 0xFF;
    bgra.a = 0xFF000000;
    // Stored as blue, green, red, alpha: 1, 2, 3, 4 must come out as 3, 2, 1, 4.
    bgra.data = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes file = MakeDds(bgra);
    DDSImage image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    Bytes rgba(8);
    ASSERT_TRUE(image.GetRGBA(rgba.data()));
    EXPECT_EQ((Bytes{3, 2, 1, 4, 7, 6, 5, 8}), rgba);

    // With no alpha mask the fourth bytes 4 and 8 are ignored and 255 is written. The image object
    // is loaded a second time, so nothing of the first load may remain.
    bgra.pixelFlags = 0x40;  // no alpha: opaque
    bgra.a = 0;
    file = MakeDds(bgra);
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    ASSERT_TRUE(image.GetRGBA(rgba.data()));
    EXPECT_EQ((Bytes{3, 2, 1, 255, 7, 6, 5, 255}), rgba);

    // Swapping the red and blue masks gives RGBA order, which loads but is not decoded.
    DdsSpec rgbaBytes = bgra;
    rgbaBytes.r = 0xFF;
    rgbaBytes.b = 0xFF0000;
    for (const Bytes& other : {MakeDds(rgbaBytes), [] {
                                   DdsSpec s;
                                   s.fourCC = "DXT3";
                                   // Turns the code into DXT2, which also loads and then fails to
                                   // decode.
                                   s.fourCC[3] = '2';
                                   return MakeDds(s);
                               }()}) {
        DDSImage undecoded;
        ASSERT_TRUE(undecoded.LoadFromMemory(other.data(), other.size()));
        Bytes out(64, 0xCD);
        EXPECT_FALSE(undecoded.GetRGBA(out.data()));
        EXPECT_EQ(0xCD, out[0]) << "destination untouched";
    }
}

TEST(DDSImageTest, ShortDataDecodesAsZeroBlocks) {
    DdsSpec s;
    s.width = s.height = 64;
    s.data = ColourBlock(0);  // one block of 256, then zeros for just over half of the rest
    // A 64 x 64 DXT1 picture needs 16 * 16 * 8 = 2048 bytes. Only 1032 are given, and the decoder
    // has to treat the remainder as zeros.
    s.data.resize(1024 + 8, 0);
    Bytes file = MakeDds(s);
    DDSImage image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    Bytes rgba(64 * 64 * 4);
    ASSERT_TRUE(image.GetRGBA(rgba.data()));
    // Red of the first pixel, which comes from the one coloured block.
    EXPECT_EQ(255, rgba[0]);
    // The rest comes from zero blocks, which DXT1 reads as opaque black.
    EXPECT_EQ((Bytes{0, 0, 0, 255}), Bytes(rgba.end() - 4, rgba.end()));
}
