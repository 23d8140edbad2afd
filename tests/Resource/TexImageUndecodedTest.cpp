// Compressed files large enough for the pictures they claim whose data decodes to almost
// nothing (random LZW or scan data, run-length data of one row) are refused with one line, soon
// and without holding the claimed picture in memory.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "BmpTestSupport.h"
#include "PsdTestSupport.h"
#include "Resource/TexImage/CTextureImageGIF.h"
#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/TextureImageJPG.h"
#include "TexImageTestSupport.h"
#include "foundation/Path.h"
#include "support/AllocationWatch.h"
#include "support/FuzzSeedOut.h"
#include "support/ResidentPeak.h"
#include "support/TestFolders.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (uint8_t& b : out) {
        b = uint8_t(random() & 0xFF);
    }
    return out;
}

// A GIF whose one picture is dataBytes of random LZW data at the smallest code size 8.
Bytes RandomLzwGif(int width, int height, size_t dataBytes) {
    Bytes out;
    PutText(out, "GIF89a");
    Put16(out, width);
    Put16(out, height);
    out.insert(out.end(), {0, 0, 0});
    out.push_back(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(0);
    out.push_back(8);
    const Bytes data = RandomBytes(dataBytes, 1);
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

// An 8-bit run-length BMP of which only the first row has data: runs of 255, the end of the
// bitmap, then zeros up to fileBytes (never read as codes).
Bytes OneRowRleBmp(int width, int height, size_t fileBytes) {
    BmpLayout bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = 8;
    bmp.compression = 1;
    bmp.table = Bytes(256 * 4, 0x40);
    for (int x = 0; x < width; x += 255) {
        bmp.data.push_back(uint8_t(std::min(255, width - x)));
        bmp.data.push_back(7);
    }
    bmp.data.insert(bmp.data.end(), {0, 0, 0, 1});
    Bytes out = MakeBmp(bmp);
    out.resize(std::max(out.size(), fileBytes), 0);
    return out;
}

// A Photoshop document of one RGB layer as large as the document, PackBits data in its first
// row only (runs of 128), then zeros up to fileBytes; no merged picture.
Bytes OneRowPackBitsPsd(int side, size_t fileBytes) {
    Bytes row;
    for (int x = 0; x < side; x += 128) {
        row.insert(row.end(), {uint8_t(-127), 0x99});
    }
    std::vector<Bytes> rows(static_cast<size_t>(side), Bytes());
    rows[0] = row;
    LayerSpec layer;
    layer.bottom = side;
    layer.right = side;
    layer.channels.assign(3, Packed(rows));
    const size_t held = MakePsd(side, side, {layer}).size();
    if (held < fileBytes) {
        layer.channels[2].resize(layer.channels[2].size() + fileBytes - held, 0);
    }
    Bytes out = MakePsd(side, side, {layer});
    out.resize(out.size() - 2);  // the merged picture's compression word: the file has none
    return out;
}

// A baseline JPEG of width x height whose scan is scanBytes of random data.
Bytes RandomScanJpeg(int width, int height, size_t scanBytes) {
    TextureImageJPG small;
    EXPECT_TRUE(small.Create(16, 16, 24, -1));
    MemoryImageStream written;
    EXPECT_TRUE(small.SaveToStream(written));
    Bytes out = written.Written();
    size_t scan = 0;
    for (size_t at = 2; at + 4 <= out.size() && scan == 0;) {
        const int marker = out[at + 1];
        const size_t length = size_t(out[at + 2] << 8 | out[at + 3]);
        if (marker == 0xC0) {
            out[at + 5] = uint8_t(height >> 8);
            out[at + 6] = uint8_t(height);
            out[at + 7] = uint8_t(width >> 8);
            out[at + 8] = uint8_t(width);
        }
        at += 2 + length;
        if (marker == 0xDA) {
            scan = at;
        }
    }
    EXPECT_NE(scan, 0u);
    out.resize(scan);
    const Bytes data = RandomBytes(scanBytes, 2);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

struct Fixture {
    const char* name;
    Bytes file;
    std::function<bool(const Tovra::FileIO::Path&)> load;
};

}  // namespace

TEST(TexImageUndecodedTest, DataThatDecodesToLessThanHalfThePictureIsRefusedSoonAndSmall) {
    const Fixture fixtures[] = {
        {"random-lzw-16384x8192.gif", RandomLzwGif(16384, 8192, 50 << 10),
         [](const Tovra::FileIO::Path& p) { return CTextureImageGIF().Load(p); }},
        {"one-row-rle8-16384x16384.bmp", OneRowRleBmp(16384, 16384, 2200 << 10),
         [](const Tovra::FileIO::Path& p) { return RawImage().LoadBMP(p); }},
        {"one-row-packbits-8192x8192.psd", OneRowPackBitsPsd(8192, 3200 << 10),
         [](const Tovra::FileIO::Path& p) { return PSDImage().Load(p); }},
        {"random-scan-16384x16384.jpg", RandomScanJpeg(16384, 16384, 560 << 10),
         [](const Tovra::FileIO::Path& p) { return TextureImageJPG().Load(p); }},
    };
    // A refused picture's pages are mapped but never written. Under AddressSanitizer its release
    // writes the picture's shadow (an eighth of its size), which the program itself never pays,
    // in time that follows the machine's load: there the time is not bounded.
    const bool sanitized = TestSupport::AllocationWatch::Available();
    const size_t mostMemory = (size_t(100) << 20) + (sanitized ? size_t(128) << 20 : 0);
    TestSupport::ScratchFolder folder;
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::string file = folder / f.name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.file.data()), std::streamsize(f.file.size()));
        LogRecorder log;
        bool loaded;
        size_t grown;
        const auto start = std::chrono::steady_clock::now();
        {
            TestSupport::ResidentPeak peak;
            loaded = f.load(Tovra::FileIO::Path(file.c_str()));
            grown = peak.Growth();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(loaded);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("its picture needs"), std::string::npos) << log.lines[0];
        EXPECT_LT(grown, mostMemory);
        EXPECT_TRUE(sanitized || seconds < 1.0) << seconds << " s";
    }
}

// The same kinds of file at sizes that fit a fuzz input, written as seeds of the image targets
// when VL_FUZZ_SEEDS_DIR is set; each is refused as its large kin is.
TEST(TexImageUndecodedTest, SmallCopiesAreRefusedToo) {
    struct Seed {
        const char* target;
        const char* name;
        Bytes file;
        std::function<bool(const Bytes&)> load;
    };
    const Seed seeds[] = {
        {"gif", "random-lzw.gif", RandomLzwGif(2048, 2048, 8 << 10),
         [](const Bytes& b) {
             MemoryImageStream in(b.data(), b.size());
             return CTextureImageGIF().LoadFromStream(in);
         }},
        {"bmp", "one-row-rle8.bmp", OneRowRleBmp(4096, 1900, 64000),
         [](const Bytes& b) { return RawImage().LoadBMPFromMemory(b.data(), b.size()); }},
        {"psd", "one-row-packbits.psd", OneRowPackBitsPsd(1100, 58000),
         [](const Bytes& b) { return PSDImage().LoadFromMemory(b.data(), b.size()); }},
        {"jpeg", "random-scan.jpg", RandomScanJpeg(2048, 2048, 9 << 10),
         [](const Bytes& b) {
             MemoryImageStream in(b.data(), b.size());
             return TextureImageJPG().LoadFromStream(in);
         }},
    };
    for (const Seed& s : seeds) {
        SCOPED_TRACE(s.name);
        EXPECT_LE(s.file.size(), 65536u);
        LogRecorder log;
        EXPECT_FALSE(s.load(s.file));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("decodes to"), std::string::npos) << log.lines[0];
        TestSupport::WriteFuzzSeed(s.target, s.name, s.file);
    }
}
