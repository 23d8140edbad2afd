/*
 * Builds icon files byte by byte in memory and checks the RGBA pixels that the reader returns for
 * them. The helpers build on each other: the little-endian writers fill a bitmap header, pixels or
 * a PNG complete an image, and IconFile puts a directory in front of the images. The tests then
 * cover row order, transparency, the choice among sizes, damaged input, and a window given an icon
 * loaded from disk.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/win/IconImage.h"
#include "platform/win/Window.h"
#include "support/FuzzSeedOut.h"

using namespace Tovra::Win;

namespace {

// Low byte first: 32 becomes 20 00 in hexadecimal.
void Put16(std::vector<uint8_t>& b, int v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back((v >> (8 * i)) & 0xFF);
    }
}

// An icon file holding the given images (each with its stated side and depth).
struct Entry {
    // Written to the directory as stated and not compared with the data, so a test can make the
    // two disagree.
    int side;
    int bits;
    std::vector<uint8_t> data;
};

// Lays out a 6-byte header, one 16-byte directory entry for each image, and then the image data in
// the same order.
std::vector<uint8_t> IconFile(const std::vector<Entry>& entries) {
    std::vector<uint8_t> b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<int>(entries.size()));
    // The first image starts right after the directory: at byte 22 with one entry, at 54 with
    // three.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const Entry& e : entries) {
        // Width and height have one byte each, so 256 is stored as 0.
        b.push_back(e.side >= 256 ? 0 : e.side);
        b.push_back(e.side >= 256 ? 0 : e.side);
        b.push_back(0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, e.bits);
        Put32(b, static_cast<uint32_t>(e.data.size()));
        Put32(b, offset);
        // Bitmap32 takes 40 + 16 + 8 = 64 bytes, so in a file of three images the second starts at
        // 54 + 64 = 118.
        offset += static_cast<uint32_t>(e.data.size());
    }
    for (const Entry& e : entries) {
        b.insert(b.end(), e.data.begin(), e.data.end());
    }
    return b;
}

std::vector<uint8_t> BitmapHeader(int side, int bits, int colours) {
    std::vector<uint8_t> b;
    Put32(b, 40);
    Put32(b, side);
    // The height in an icon's bitmap counts the colour rows and the mask rows together, so it is 4
    // for an icon of side 2.
    Put32(b, side * 2);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colours);
    Put32(b, 0);
    return b;
}

// 2 x 2, 32 bits: bottom row blue and green, top row red and half-transparent white.
std::vector<uint8_t> Bitmap32() {
    std::vector<uint8_t> b = BitmapHeader(2, 32, 0);
    // Each pixel is blue, green, red, alpha, and the bottom row comes first: 0, 0, 255, 255 is
    // opaque red.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    b.insert(b.end(), pixels, pixels + sizeof(pixels));
    for (int i = 0; i < 8; ++i) {
        b.push_back(0);  // mask rows, padded to four bytes
    }
    return b;
}

// 2 x 2, 1 bit with a two-colour palette and a mask hiding the top-left pixel.
std::vector<uint8_t> Bitmap1() {
    std::vector<uint8_t> b = BitmapHeader(2, 1, 2);
    Put32(b, 0x000000);  // black
    Put32(b, 0xFFFFFF);  // white
    // The highest bit is the leftmost pixel, so 0x40 reads as index 0, then 1. Each row is padded
    // to four bytes.
    const uint8_t rows[] = {
        0x40, 0, 0, 0,  // bottom row: index 0, 1
        0x80, 0, 0, 0,  // top row: index 1, 0
        0x00, 0, 0, 0,  // mask bottom row: both shown
        0x80, 0, 0, 0,  // mask top row: left hidden
    };
    b.insert(b.end(), rows, rows + sizeof(rows));
    return b;
}

// Makes a square PNG in which only the top-left pixel is set; the others are fully transparent
// black.
std::vector<uint8_t> Png(int side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(side * side * 4, 0);
    pixels[0] = 10;
    pixels[1] = 20;
    pixels[2] = 30;
    pixels[3] = 40;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed, which the second call then fills.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Four bytes for each pixel, top row first. The caller must keep x and y inside the image, since
// nothing is checked here.
std::vector<uint8_t> Pixel(const IconImage& icon, int x, int y) {
    const uint8_t* p = icon.rgba.data() + (y * icon.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(IconFileTest, ReadsThirtyTwoBitBitmapsTopRowFirst) {
    const auto file = IconFile({{2, 32, Bitmap32()}});
    TestSupport::WriteFuzzSeed("icon", "bitmap32.ico", file);
    IconImage icon;
    ASSERT_TRUE(ReadIconData(file.data(), file.size(), 16, &icon));
    ASSERT_EQ(icon.width, 2);
    ASSERT_EQ(icon.height, 2);
    EXPECT_EQ(Pixel(icon, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(icon, 1, 0), (std::vector<uint8_t>{255, 255, 255, 128}));
    EXPECT_EQ(Pixel(icon, 0, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(IconFileTest, PaletteBitmapsTakeTransparencyFromTheMask) {
    const auto file = IconFile({{2, 1, Bitmap1()}});
    TestSupport::WriteFuzzSeed("icon", "bitmap1-mask.ico", file);
    IconImage icon;
    ASSERT_TRUE(ReadIconData(file.data(), file.size(), 16, &icon));
    // The masked pixel keeps its white colour; only its alpha becomes 0.
    EXPECT_EQ(Pixel(icon, 0, 0), (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(Pixel(icon, 1, 0), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(icon, 1, 1), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(IconFileTest, PicksTheClosestSizeAndReadsPngImages) {
    const auto file = IconFile({{2, 32, Bitmap32()}, {16, 32, Png(16)}, {48, 32, Png(48)}});
    TestSupport::WriteFuzzSeed("icon", "three-sizes-png.ico", file);
    IconImage icon;
    ASSERT_TRUE(ReadIconData(file.data(), file.size(), 16, &icon));
    EXPECT_EQ(icon.width, 16);
    EXPECT_EQ(Pixel(icon, 0, 0), (std::vector<uint8_t>{10, 20, 30, 40}));
    // No image has side 40: 48 is 8 away and 16 is 24 away, so 48 is chosen.
    ASSERT_TRUE(ReadIconData(file.data(), file.size(), 40, &icon));
    EXPECT_EQ(icon.width, 48);
}

TEST(IconFileTest, RefusesDamagedFiles) {
    const auto good = IconFile({{2, 32, Bitmap32()}});
    IconImage icon;
    // Tries each shorter length, from nothing at all to one byte missing.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(ReadIconData(good.data(), cut, 16, &icon)) << cut;
    }
    auto farOffset = good;
    // Byte 18 is the low byte of the first entry's offset (6 + 12). It turns 22 into 255, while
    // the file has 86 bytes.
    farOffset[18] = 0xFF;  // image offset far past the end
    EXPECT_FALSE(ReadIconData(farOffset.data(), farOffset.size(), 16, &icon));
    auto hugeCount = good;
    // The low byte of the image count: 255 entries would need a directory of 6 + 16 * 255 = 4086
    // bytes.
    hugeCount[4] = 0xFF;
    EXPECT_FALSE(ReadIconData(hugeCount.data(), hugeCount.size(), 16, &icon));
    // 60000 x 60000 pixels of four bytes are 14.4 billion bytes, more than 32 bits can count, and
    // no pixel data follows the header.
    auto hugeBitmap = IconFile({{2, 32, BitmapHeader(60000, 32, 0)}});
    EXPECT_FALSE(ReadIconData(hugeBitmap.data(), hugeBitmap.size(), 16, &icon));
    // One bit can select only two colours, yet the header states 5000.
    auto badPalette = IconFile({{2, 1, BitmapHeader(2, 1, 5000)}});
    EXPECT_FALSE(ReadIconData(badPalette.data(), badPalette.size(), 16, &icon));
    EXPECT_FALSE(LoadIconFile("/nonexistent/Assets/.ico", 16, &icon));
}

TEST(IconFileTest, WindowKeepsTheIcon) {
    const auto file = IconFile({{2, 32, Bitmap32()}});
    const std::string path = ::testing::TempDir() + "vistaleaf_icon_test.ico";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    IconImage icon;
    ASSERT_TRUE(LoadIconFile(path.c_str(), 16, &icon));
    // The file can go now, because the pixels are already in the icon.
    std::remove(path.c_str());
    Window w;
    CreateParams p;
    p.style = Style::OverlappedWindow | Style::Visible;
    p.rect = Rect{0, 0, 200, 100};
    ASSERT_TRUE(w.Create(p));
    EXPECT_FALSE(w.HasIcon());
    w.SetIcon(icon);
    EXPECT_TRUE(w.HasIcon());
}
