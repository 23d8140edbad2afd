// Tiny files that claim huge pictures are refused before the picture is allocated, with a
// load-error line; ordinary files cut short near their end still load the rows they hold.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "BmpTestSupport.h"
#include "DdsTestSupport.h"
#include "Resource/TexImage/CTextureImageGIF.h"
#include "Resource/TexImage/DDSFile.h"
#include "Resource/TexImage/DDSImage.h"
#include "Resource/TexImage/HDRImage.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "TexImageTestSupport.h"
#include "foundation/Path.h"
#include "support/AllocationWatch.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// VL_TEST_DATA_DIR has to be a string macro set by the build; the named files are expected in its
// "hostile" folder.
std::string Hostile(const char* name) {
    return std::string(VL_TEST_DATA_DIR) + "/hostile/" + name;
}

// Matches a fragment anywhere in a recorded line, so a test can look for the telling words without
// fixing the whole message. An empty log gives false.
bool SawPart(const LogRecorder& log, const std::string& part) {
    for (const std::string& line : log.lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(TexImageHostileTest, TinyFilesClaimingHugePicturesAreRefusedBeforeAllocating) {
    using Load = bool (*)(const Tovra::FileIO::Path&);
    // The lambdas capture nothing, so each converts to the plain function pointer Load. Each call
    // uses a fresh temporary reader, and no state passes from one case to the next.
    struct Case {
        const char* file;
        Load load;
    } cases[] = {
        {"bmp-16384x16384.bmp", [](const Tovra::FileIO::Path& p) { return RawImage().LoadBMP(p); }},
        {"bmp-7682x15362.bmp", [](const Tovra::FileIO::Path& p) { return RawImage().LoadBMP(p); }},
        {"dds-16384x16384.dds", [](const Tovra::FileIO::Path& p) { return DDSImage().Load(p); }},
        {"hdr-12222x12222.hdr", [](const Tovra::FileIO::Path& p) { return HDRImage().Load(p); }},
        {"gif-16384x16384.gif", [](const Tovra::FileIO::Path& p) { return CTextureImageGIF().Load(p); }},
        {"png-16384x16384.png", [](const Tovra::FileIO::Path& p) { return TextureImagePNG().Load(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = Hostile(c.file);
        // A missing data file would also make the load return false, so its presence is settled
        // before the refusal is judged.
        ASSERT_TRUE(std::ifstream(file).good());
        LogRecorder log;
        const auto start = std::chrono::steady_clock::now();
        bool loaded;
        size_t largest;
        {
            // The watch lives only in this block, around the load. Its largest figure is copied
            // out before the block ends, and the checks below run outside it, so their own
            // allocations don't count.
            TestSupport::AllocationWatch watch;
            loaded = c.load(Tovra::FileIO::Path(file.c_str()));
            largest = watch.Largest();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(loaded);
        // A reader could fail for some other reason; this wording ties the false result to the
        // size check. The empty test guards back(), which must not be called on an empty vector.
        EXPECT_TRUE(SawPart(log, "its picture needs")) << (log.lines.empty() ? "" : log.lines.back());
        // The limit is 64 MiB, 67108864 bytes. The smallest claim here, 7682 x 15362, is 118010884
        // pixels, so even one byte per pixel would exceed it.
        EXPECT_LT(largest, size_t(64) << 20);
        EXPECT_LT(seconds, 1.0);
    }
}

namespace {

// The kept length is rounded down: 0.9 of 294 bytes is 264.6, so 264 bytes remain.
Bytes Cut(const Bytes& file, double fraction) {
    return Bytes(file.begin(), file.begin() + long(double(file.size()) * fraction));
}

// Byte i is i * step + 1 modulo 256. With step 7 the data starts 1, 8, 15, so neighbouring rows
// differ and a row read from the wrong place shows up.
Bytes Ramp(size_t n, int step) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i] = uint8_t(i * size_t(step) + 1);
    }
    return out;
}

Bytes MakeTgaFile(int w, int h, const Bytes& data) {
    // Twelve bytes here, two 16-bit sizes and two single bytes make the 18-byte TGA header. The 2
    // in the third byte means uncompressed true colour, and 24 is the bits per pixel.
    Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, w);
    Put16(out, h);
    out.push_back(24);
    out.push_back(0x20);  // top row first
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes MakeHdrFile(int w, int h, const Bytes& scanlines) {
    Bytes out;
    // The blank line ends the header, and the resolution line after it must be the last text
    // before the pixels. "-Y h +X w" means rows from top to bottom, pixels from left to right.
    PutText(out, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X " +
                     std::to_string(w) + "\n");
    out.insert(out.end(), scanlines.begin(), scanlines.end());
    return out;
}

// One run-length scanline of width 8: each component one literal run of 8 bytes.
Bytes RunLengthLine(int seed) {
    Bytes line = {2, 2, 0, 8};
    for (int c = 0; c < 4; ++c) {
        line.push_back(8);
        for (int x = 0; x < 8; ++x) {
            line.push_back(uint8_t(seed + 8 * c + x + 1));
        }
    }
    return line;
}

}  // namespace

// Each case: the whole file's pixels and the 90 % cut's, as 8-bit rows of rowBytes each, in
// the order the reader gives them, and how many of the first rows the cut must hold.
TEST(TexImageHostileTest, OrdinaryFilesCutAtNinetyPercentStillLoadTheirRows) {
    struct Result {
        bool loaded = false;
        Bytes pixels;
    };
    using Read = Result (*)(const Bytes&);
    struct Case {
        const char* name;
        Bytes file;
        Read read;
        size_t rowBytes;
        int rowsHeld;        // rows at the start of the reader's output that the cut file holds
        bool lastRowsFirst;  // rows held are the last of the output (bottom-up storage)
    };
    BmpLayout bmp;
    bmp.width = 8;
    bmp.height = 10;
    // A row of 8 * 3 = 24 bytes is already a multiple of four, so the BMP needs no row padding.
    bmp.data = Ramp(8 * 3 * 10, 7);
    // With step 3 no row begins with the bytes 2, 2, so the reader cannot take flat pixels for
    // run-length scanlines.
    Bytes hdrFlat = MakeHdrFile(8, 10, Ramp(8 * 4 * 10, 3));
    Bytes hdrRle;
    for (int y = 0; y < 10; ++y) {
        Bytes line = RunLengthLine(y * 40);
        hdrRle.insert(hdrRle.end(), line.begin(), line.end());
    }
    hdrRle = MakeHdrFile(8, 10, hdrRle);
    DdsSpec dds;
    dds.width = 8;
    dds.height = 10;
    // 0x40 is the DDS flag for uncompressed RGB; the masks below then tell where each colour lies
    // in the 32 bits.
    dds.pixelFlags = 0x40;
    dds.bits = 32;
    dds.r = 0xFF0000;
    dds.g = 0xFF00;
    dds.b = 0xFF;
    dds.data = Ramp(8 * 10 * 4, 5);
    auto rawBmp = [](const Bytes& f) {
        RawImage image;
        Result r;
        r.loaded = image.LoadBMPFromMemory(f.data(), f.size());
        r.pixels.assign(image.GetPixels(), image.GetPixels() + image.GetByteCount());
        return r;
    };
    auto rawTga = [](const Bytes& f) {
        RawImage image;
        Result r;
        r.loaded = image.LoadTGAFromMemory(f.data(), f.size(), "cut.tga");
        r.pixels.assign(image.GetPixels(), image.GetPixels() + image.GetByteCount());
        return r;
    };
    auto hdr = [](const Bytes& f) {
        HDRImage image;
        Result r;
        r.loaded = image.LoadFromMemory(f.data(), f.size());
        // The pixels are copied as raw bytes from the first element to one past the last, whatever
        // the element type is.
        const auto& p = image.GetPixels();
        r.pixels.assign(reinterpret_cast<const uint8_t*>(p.data()),
                        reinterpret_cast<const uint8_t*>(p.data() + p.size()));
        return r;
    };
    auto ddsRead = [](const Bytes& f) {
        DDSFile file;
        Result r;
        r.loaded = file.Read(f.data(), f.size());
        r.pixels = file.GetData();
        return r;
    };
    // The other cuts also end inside the ninth row. The TGA keeps 232 of 258 bytes, 214 after its
    // header, or 8 rows of 24; the flat HDR keeps 283 pixel bytes, or 8 rows of 32; the run-length
    // one keeps 355, or 8 lines of 40.
    const Case cases[] = {
        // 264 of 294 bytes: 8 full rows of 24 after the 54-byte header, stored bottom-up.
        {"BMP 24-bit", MakeBmp(bmp), rawBmp, 8 * 4, 8, true},
        {"TGA 24-bit", MakeTgaFile(8, 10, Ramp(8 * 3 * 10, 11)), rawTga, 8 * 3, 8, false},
        {"HDR flat", hdrFlat, hdr, 8 * 4, 8, false},
        {"HDR run-length", hdrRle, hdr, 8 * 4, 8, false},
        {"DDS 32-bit", MakeDds(dds), ddsRead, 8 * 4, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result whole = c.read(c.file);
        ASSERT_TRUE(whole.loaded);
        const Result cut = c.read(Cut(c.file, 0.9));
        ASSERT_TRUE(cut.loaded);
        // A cut file must still give a picture of the full declared size. The ranges compared
        // below rely on this to stay inside both buffers.
        ASSERT_EQ(whole.pixels.size(), cut.pixels.size());
        const size_t held = c.rowBytes * size_t(c.rowsHeld);
        // For the BMP the output is 320 bytes and 256 are held, so the comparison starts at byte
        // 64: the file stores the bottom rows first, and they land at the end of the output.
        const size_t from = c.lastRowsFirst ? whole.pixels.size() - held : 0;
        EXPECT_EQ(Bytes(whole.pixels.begin() + long(from), whole.pixels.begin() + long(from + held)),
                  Bytes(cut.pixels.begin() + long(from), cut.pixels.begin() + long(from + held)));
        EXPECT_NE(whole.pixels, cut.pixels) << "the rows the cut lacks are not read";
    }
}
