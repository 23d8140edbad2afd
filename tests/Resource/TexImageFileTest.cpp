/*
 * Checks the image readers and writers against real files on disk. The fixture gives the tests a
 * temporary folder: images are saved into it or hand-built bytes are written there, and the code
 * under test then opens them by path. Most byte sequences are the smallest header plus one pixel
 * or block, so expected values can be worked out by hand. Names that were never created serve as
 * the failing cases.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Resource/TexImage/CTextureImageGIF.h"
#include "Resource/TexImage/DDSImage.h"
#include "Resource/TexImage/HDRImage.h"
#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/TextureImageFactory.h"
#include "Resource/TexImage/TextureImageJPG.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "Resource/TexImage/TextureImagePalette.h"
#include "TexImageTestSupport.h"
#include "foundation/Path.h"

using namespace Tovra;
using namespace Tovra::TexImage;
using namespace TexImageTest;
using FileIO::Path;

namespace {

// A scratch folder of its own for every test, removed afterwards.
class TexImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/teximage-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(0, system(command.c_str()));
    }
    // Only builds the path; the file need not exist, which the failure cases rely on.
    Path At(const std::string& name) const {
        Path p;
        p.SetAbsolute((folder + "/" + name).c_str());
        return p;
    }
    void WriteFile(const std::string& name, const Bytes& bytes) const {
        // The stream closes when the function returns, so a reader can open the complete file
        // straight afterwards.
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A file that cannot be opened comes back as empty bytes, not as a failure.
    Bytes ReadFile(const std::string& name) const {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string folder;
};

// The largest channel values are 3 * 60 = 180 and 2 * 100 = 200, so the casts never wrap. The
// assertion leaves only this helper when it fails; the calling test carries on.
void FillColours(TextureImageBase& image) {
    ASSERT_TRUE(image.Create(4, 3, 24, 2));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.SetPixelColor(x, y, uint8_t(x * 60), uint8_t(y * 100), 40);
        }
    }
}

}  // namespace

TEST_F(TexImageFileTest, FactoryChoosesByExtensionInAnyCase) {
    TextureImagePNG png;
    FillColours(png);
    ASSERT_TRUE(png.Save(At("a.PNG"), "png"));
    EXPECT_TRUE(png.GetPath().Compare(At("a.PNG")));
    TextureImageJPG jpg;
    FillColours(jpg);
    ASSERT_TRUE(jpg.SaveFile(At("b.JPG")));
    ASSERT_TRUE(jpg.SaveFile(At("c.jpeg")));

    // An empty extension leaves the choice to the file name, while a given one wins over it: b.JPG
    // asked for as bmp must yield null although the same file loads as a JPG. The bits value is
    // read only for cases that load.
    struct Case {
        const char* file;
        const char* extension;
        bool loads;
        int bits;
    } cases[] = {
        {"a.PNG", "", true, 24},     {"a.PNG", "PNG", true, 24}, {"b.JPG", "", true, 24},
        {"c.jpeg", "jpg", true, 24}, {"b.JPG", "bmp", false, 0}, {"missing.png", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.extension);
        // A fresh recorder for each case, so the count of one line below covers this single call,
        // failed loads included.
        LogRecorder log;
        std::unique_ptr<TextureImageBase> image(CreateTextureImage(c.extension, At(c.file)));
        EXPECT_EQ(c.loads, image != nullptr);
        if (image) {
            EXPECT_EQ(c.bits, image->GetBitsPerPixel());
            EXPECT_TRUE(image->GetPath().Compare(At(c.file)));
        }
        EXPECT_TRUE(log.Saw(std::string("Open Texture ") + At(c.file).GetRelative().GetText()));
        EXPECT_EQ(1u, log.lines.size());
    }
}

TEST_F(TexImageFileTest, VideoFactoryLogsEveryCall) {
    // Neither file is created, so both calls must return null and still log their line.
    for (const char* name : {"clip.mp4", "picture.png"}) {
        LogRecorder log;
        EXPECT_EQ(nullptr, CreateTextureVideo(At(name)));
        EXPECT_TRUE(log.Saw(std::string("Open Video ") + At(name).GetRelative().GetText()));
    }
}

TEST_F(TexImageFileTest, GifWriterWritesToTheGivenPath) {
    // Declared before the image, so it is destroyed after it and the pointer given to SetPalette
    // stays valid throughout.
    TextureImagePalette palette;
    palette.SetCount(256);
    palette.SetGreyRamp();
    CTextureImageGIF source;
    ASSERT_TRUE(source.Create(5, 4, 8, 3));
    source.SetPalette(&palette);
    source.SetPixelIndex(2, 3, 77);
    ASSERT_TRUE(source.SaveFile(At("first.gif")));

    CTextureImageGIF loaded;
    ASSERT_TRUE(loaded.Load(At("first.gif")));
    // Taken before the edit, so that the later comparison shows the second save did not go back to
    // the path the image was loaded from.
    Bytes before = ReadFile("first.gif");
    loaded.SetPixelIndex(0, 0, 5);
    ASSERT_TRUE(loaded.SaveFile(At("second.gif")));
    EXPECT_EQ(before, ReadFile("first.gif")) << "the source file is left alone";

    CTextureImageGIF second;
    ASSERT_TRUE(second.Load(At("second.gif")));
    // 77 has survived two saves and two loads; 5 was set between them and must appear only in the
    // second file.
    EXPECT_EQ(77, second.GetPixelIndex(2, 3));
    EXPECT_EQ(5, second.GetPixelIndex(0, 0));

    LogRecorder log;
    // The parent folders do not exist, so opening fails although the image itself has just been
    // saved successfully.
    EXPECT_FALSE(loaded.SaveFile(At("no/such/folder/x.gif")));
    EXPECT_TRUE(log.Saw("Can't open GIF for writing"));
}

TEST_F(TexImageFileTest, WritersFailOnFilesThatCannotBeOpened) {
    TextureImagePNG png;
    // The images are filled first, so that a missing folder is what makes the save fail and not a
    // lack of pixels.
    FillColours(png);
    EXPECT_FALSE(png.Save(At("missing/a.png"), ""));
    TextureImageJPG jpg;
    FillColours(jpg);
    EXPECT_FALSE(jpg.SaveFile(At("missing/a.jpg")));
    EXPECT_FALSE(jpg.Load(At("missing/a.jpg")));
    CTextureImageGIF gif;
    EXPECT_FALSE(gif.Load(At("missing.gif")));
}

TEST_F(TexImageFileTest, RawAndOtherReadersOpenTheirFiles) {
    // A 14-byte file header and a 40-byte info header put the pixels at offset 54; one 24-bit
    // pixel padded to four bytes brings the file to 58.
    Bytes bmp = {'B', 'M'};
    Put32(bmp, 58);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, 1);
    Put32(bmp, 1);
    Put16(bmp, 1);
    Put16(bmp, 24);
    bmp.insert(bmp.end(), 24, 0);
    // Stored as blue, green, red and one padding byte. The reader is expected to return red first
    // and to add an alpha of 255.
    bmp.insert(bmp.end(), {1, 2, 3, 0});
    WriteFile("p.bmp", bmp);
    RawImage raw;
    ASSERT_TRUE(raw.LoadBMP(At("p.bmp")));
    EXPECT_EQ((Bytes{3, 2, 1, 255}), Bytes(raw.GetPixels(), raw.GetPixels() + 4));
    EXPECT_FALSE(raw.LoadBMP(At("none.bmp")));

    // 18 header bytes with type 2 (uncompressed colour), size 1 by 1 and 24 bits, then one pixel
    // in blue, green, red order. It is loaded into the object that still holds the BMP, so the new
    // picture must replace the old.
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 7, 8, 9};
    WriteFile("p.tga", tga);
    LogRecorder log;
    ASSERT_TRUE(raw.LoadTGA(At("p.tga")));
    EXPECT_EQ((Bytes{9, 8, 7}), Bytes(raw.GetPixels(), raw.GetPixels() + 3));
    EXPECT_TRUE(log.Saw(std::string("------------------------log 24bit, 1 1 ") +
                        At("p.tga").GetWindowsPath().GetText()));
    EXPECT_FALSE(raw.LoadTGA(At("none.tga")));

    Bytes hdr;
    // The empty line ends the header; the four bytes after the resolution line are the single
    // pixel.
    PutText(hdr, "#?RADIANCE\n\n-Y 1 +X 1\n");
    hdr.insert(hdr.end(), {1, 2, 3, 4});
    WriteFile("p.hdr", hdr);
    HDRImage hdrImage;
    ASSERT_TRUE(hdrImage.Load(At("p.hdr")));
    EXPECT_EQ(1, hdrImage.GetWidth());
    EXPECT_FALSE(hdrImage.Load(At("none.hdr")));

    // PSD numbers are big-endian: version 1, three channels, height 1, width 2, depth 8, mode 3.
    // The twelve zeros are three empty section lengths, and no pixel data follows, so only the
    // size is checked.
    Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 8, 0, 3};
    psd.insert(psd.end(), 12, 0);
    WriteFile("p.psd", psd);
    PSDImage psdImage;
    ASSERT_TRUE(psdImage.Load(At("p.psd")));
    EXPECT_EQ(2, psdImage.GetWidth());
    EXPECT_FALSE(psdImage.Load(At("none.psd")));

    // The header must come to 124 bytes after the magic: 16 for the four numbers, 56 zeros, 12 for
    // the start of the pixel format and 40 zeros.
    Bytes dds = {'D', 'D', 'S', ' '};
    Put32(dds, 124);
    Put32(dds, 0x1007);
    Put32(dds, 4);
    Put32(dds, 4);
    dds.insert(dds.end(), 56, 0);
    Put32(dds, 32);
    Put32(dds, 4);
    PutText(dds, "DXT1");
    dds.insert(dds.end(), 40, 0);
    // One DXT1 block covers all 4 by 4 pixels. Its first colour is 0xF800, full red in 5:6:5, and
    // the zero index bits select it everywhere, so the first of the 64 output bytes is 255.
    dds.insert(dds.end(), {0, 0xF8, 0, 0, 0, 0, 0, 0});
    WriteFile("p.dds", dds);
    DDSImage ddsImage;
    ASSERT_TRUE(ddsImage.Load(At("p.dds")));
    Bytes rgba(64);
    ASSERT_TRUE(ddsImage.GetRGBA(rgba.data()));
    EXPECT_EQ(255, rgba[0]);
    EXPECT_FALSE(ddsImage.Load(At("none.dds")));
}
