// Ordinary files of every kind through the whole texture path (reader, texel conversion,
// upload), and tiny hostile files that claim pictures far larger than themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BmpTestSupport.h"
#include "DdsTestSupport.h"
#include "PsdTestSupport.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"
#include "support/AllocationWatch.h"

using namespace Tovra;
using namespace TexImageTest;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Texture;

namespace {

constexpr int kW = 4, kH = 3;  // one side a power of two: uploaded without conversion

// Every texel differs, so a shift by a byte, a row or a channel shows.
uint32_t Colour(int x, int y) {
    return Rgba(uint32_t(20 + 50 * x), uint32_t(15 + 70 * y), uint32_t(200 - 13 * (x + kW * y)));
}

uint8_t AlphaAt(int x, int y) {
    return uint8_t(30 + 19 * (x + kW * y));
}

uint32_t WithAlpha(int x, int y) {
    return (Colour(x, y) & 0xFFFFFFu) | (uint32_t(AlphaAt(x, y)) << 24);
}

std::vector<uint32_t> Picture(uint32_t (*texel)(int, int)) {
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            out.push_back(texel(x, y));
    return out;
}

uint8_t Channel(uint32_t texel, int c) {
    return uint8_t(texel >> (8 * c));
}

// Uncompressed 24-bit DDS as common tools write it.
Bytes Dds24() {
    DdsSpec s = UncompressedBgr(kW, kH, 24);
    for (uint32_t t : Picture(Colour))
        s.data.insert(s.data.end(), {Channel(t, 2), Channel(t, 1), Channel(t, 0)});
    return MakeDds(s);
}

// 8-bit palette BMP, one entry per texel, reserved bytes 0 as writers leave them.
Bytes PaletteBmp() {
    BmpLayout l;
    l.width = kW;
    l.height = kH;
    l.bits = 8;
    l.coloursUsed = kW * kH;
    const std::vector<uint32_t> picture = Picture(Colour);
    for (uint32_t t : picture)
        l.table.insert(l.table.end(), {Channel(t, 2), Channel(t, 1), Channel(t, 0), 0});
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x)
            l.data.push_back(uint8_t(x + kW * y));
    return MakeBmp(l);
}

// 32-bit BI_RGB BMP of B, G, R and a fourth byte.
Bytes Bmp32(uint32_t (*texel)(int, int)) {
    BmpLayout l;
    l.width = kW;
    l.height = kH;
    l.bits = 32;
    for (int y = kH - 1; y >= 0; --y) {
        for (int x = 0; x < kW; ++x) {
            const uint32_t t = texel(x, y);
            l.data.insert(l.data.end(), {Channel(t, 2), Channel(t, 1), Channel(t, 0), Channel(t, 3)});
        }
    }
    return MakeBmp(l);
}

uint32_t ColourWithZeroFourthByte(int x, int y) {
    return Colour(x, y) & 0xFFFFFFu;
}

// One layer over the whole document, its channels listed in the order of the ids.
Bytes LayeredPsd(const std::vector<int>& ids) {
    LayerSpec l;
    l.right = kW;
    l.bottom = kH;
    l.ids = ids;
    const std::vector<uint32_t> picture = Picture(WithAlpha);
    for (int id : ids) {
        const int c = id < 0 ? 3 : id;  // texel byte: R 0, G 1, B 2, A 3
        Bytes plane;
        for (uint32_t t : picture)
            plane.push_back(Channel(t, c));
        l.channels.push_back(Raw(plane));
    }
    return MakePsd(kW, kH, {l});
}

}  // namespace

TEST_F(GpuTextureTest, OrdinaryFilesOfEveryKindGiveTheirPicture) {
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("same.png"), kW, kH, Colour, false));
    Texture png;
    ASSERT_TRUE(png.Load(ProjectPath("same.png")));
    const std::vector<uint32_t> opaque = ReadTexels(png.GetImpl()->GetTexture2D());
    ASSERT_EQ(opaque, Picture(Colour)) << "the reference picture";

    struct Case {
        const char* file;
        Bytes bytes;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"rgb24.dds", Dds24(), opaque},
        {"palette.bmp", PaletteBmp(), opaque},
        {"zero-fourth-byte.bmp", Bmp32(ColourWithZeroFourthByte), opaque},
        {"alpha.bmp", Bmp32(WithAlpha), Picture(WithAlpha)},
        {"alpha-first.psd", LayeredPsd({-1, 0, 1, 2}), Picture(WithAlpha)},
        {"alpha-last.psd", LayeredPsd({0, 1, 2, -1}), Picture(WithAlpha)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TextureTest::WriteBytes(ProjectFile(c.file), c.bytes);
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath(c.file)));
        EXPECT_EQ(ReadTexels(texture.GetImpl()->GetTexture2D()), c.expected);
    }
}

TEST_F(GpuTextureTest, HdrTexelsDecodeBackToTheRadianceValue) {
    // Mantissas and exponents across the range a sky holds, none saturating.
    const int exponents[] = {122, 126, 128, 129, 133, 140};
    Bytes file;
    PutText(file, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 6\n");
    for (int i = 0; i < 6; ++i)
        file.insert(file.end(), {uint8_t(255 - 20 * i), uint8_t(130 + 10 * i), uint8_t(64 + 31 * i),
                                 uint8_t(exponents[i])});
    TextureTest::WriteBytes(ProjectFile("sky.hdr"), file);
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("sky.hdr")));
    const std::vector<uint32_t> texels = ReadTexels(texture.GetImpl()->GetTexture2D());
    ASSERT_EQ(texels.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const uint8_t* rgbe = file.data() + file.size() - 4 * (6 - i);
        for (int c = 0; c < 3; ++c) {
            const float stored = rgbe[c] / 256.0f * std::ldexp(1.0f, rgbe[3] - 128);
            const uint32_t t = texels[size_t(i)];
            const float decoded = float((t >> (9 * c)) & 0x1FF) * std::ldexp(1.0f, int(t >> 27) - 15 - 9);
            EXPECT_NEAR(decoded, stored, 0.01f * stored) << "texel " << i << " channel " << c;
        }
    }
}

namespace {

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PngChunk(Bytes& out, const char* type, const Bytes& data, uint32_t claimedLength) {
    PutBE32(out, claimedLength);
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, Crc32(body.data(), body.size()));
}

// A 1 x 1 PNG whose text chunk claims 1.87 GB and holds a few bytes.
Bytes PngWithHugeText() {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBE32(ihdr, 1);
    PutBE32(ihdr, 1);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PngChunk(out, "IHDR", ihdr, 13);
    Bytes text;
    PutText(text, "Comment");
    text.push_back(0);
    text.resize(180, 'x');
    PngChunk(out, "tEXt", text, 0x6F800000u);
    return out;
}

Bytes GifClaiming(int w, int h) {
    Bytes out;
    PutText(out, "GIF89a");
    Put16(out, w);
    Put16(out, h);
    out.insert(out.end(), {0, 0, 0, ','});
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out.insert(out.end(), {0, 2, 2, 0x4C, 0x01, 0, ';'});
    return out;
}

Bytes HdrClaiming(const std::string& resolution) {
    Bytes out;
    PutText(out, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + resolution + "\n");
    out.insert(out.end(), {1, 2, 3, 128});
    return out;
}

Bytes BmpClaiming(int w, int h) {
    BmpLayout l;
    l.width = w;
    l.height = h;
    l.bits = 32;
    l.data = {1, 2, 3, 4};
    return MakeBmp(l);
}

Bytes DdsClaiming(uint32_t w, uint32_t h) {
    return MakeDds(UncompressedBgr(w, h, 32));
}

}  // namespace

TEST_F(GpuTextureTest, PicturesFarLargerThanTheirFileAreRefusedBeforeAllocating) {
    // Each file is a few dozen bytes; each picture fits the old per-image byte limit but has
    // a side the GPU cannot hold, or a text chunk of gigabytes.
    struct Case {
        const char* file;
        Bytes bytes;
        std::string line;  // the start of the line the default log mask shows
    } cases[] = {
        {"text.png", PngWithHugeText(), "PNG text.png: "},
        {"screen.gif", GifClaiming(30000, 30000), "Image 30000 x 30000 is larger than a texture can hold"},
        {"tall.gif", GifClaiming(16, 16385), "Image 16 x 16385 is larger than a texture can hold"},
        {"wide.hdr", HdrClaiming("-Y 4096 +X 65536"), "Image 65536 x 4096 is larger than a texture can hold"},
        {"wide.bmp", BmpClaiming(65536, 4096), "Image 65536 x 4096 is larger than a texture can hold"},
        {"tall.bmp", BmpClaiming(16, -65536), "Image 16 x 65536 is larger than a texture can hold"},
        {"wide.dds", DdsClaiming(65536, 4096), "Image 65536 x 4096 is larger than a texture can hold"},
    };
    constexpr size_t kBound = 64u << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_LT(c.bytes.size(), 300u);
        TextureTest::WriteBytes(ProjectFile(c.file), c.bytes);
        ResourceTest::LogCapture log(Debugger::InitialLogMask);
        TestSupport::AllocationWatch watch;
        Resource::ResourceTexture handle;
        EXPECT_FALSE(handle.Load(ProjectPath(c.file)));
        EXPECT_EQ(handle.GetTexture(), nullptr);
        if (TestSupport::AllocationWatch::Available()) {
            EXPECT_LT(watch.Largest(), kBound);
        }
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
            return l.rfind(c.line, 0) == 0;
        })) << ::testing::PrintToString(log.lines);
    }
}
