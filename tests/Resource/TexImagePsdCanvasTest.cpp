// A Photoshop file without its merged picture is composed of its layers: its canvas is measured
// by what they decode, not by the bytes the file holds.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "PsdTestSupport.h"
#include "Resource/TexImage/PSDImage.h"
#include "Resource/Texture/Base/TextureTexels.h"
#include "TexImageTestSupport.h"
#include "foundation/Path.h"
#include "support/AllocationWatch.h"
#include "support/FuzzSeedOut.h"
#include "support/LogRecorder.h"
#include "support/ResidentPeak.h"
#include "support/TestFolders.h"

using namespace Tovra;
using namespace TexImageTest;

namespace PsdCanvasTest {

// A canvas of canvasSide x canvasSide with one layer of layerSide x layerSide at its centre, its
// four channels PackBits runs of one value, padded up to fileBytes.
Bytes PackedLayerPsd(int canvasSide, int layerSide, size_t fileBytes) {
    LayerSpec layer;
    layer.left = layer.top = (canvasSide - layerSide) / 2;
    layer.right = layer.bottom = layer.left + layerSide;
    layer.channels.assign(4, PackedConstant(layerSide, layerSide, 0x99));
    return PaddedLayerPsd(canvasSide, layer, fileBytes);
}

std::string WriteFile(const TestSupport::ScratchFolder& folder, const char* name, const Bytes& bytes) {
    const std::string file = folder / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

}  // namespace PsdCanvasTest

using namespace PsdCanvasTest;

TEST(TexImagePsdCanvasTest, OnePixelLayerOnAHugeCanvasIsRefusedSoonAndSmall) {
    TestSupport::ScratchFolder folder;
    const Bytes bytes = OnePixelLayerPsd(8192, 3300 << 10);
    ASSERT_GE(bytes.size(), size_t(3300) << 10);
    const std::string file = WriteFile(folder, "one-pixel-layer-8192.psd", bytes);
    TestSupport::LogRecorder log;
    bool loaded;
    size_t grown;
    const auto start = std::chrono::steady_clock::now();
    {
        TestSupport::ResidentPeak peak;
        TexImage::PSDImage image;
        loaded = image.Load(FileIO::Path(file.c_str()));
        grown = peak.Growth();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(loaded);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("no merged picture"), std::string::npos) << log.lines[0];
    EXPECT_LT(grown, size_t(100) << 20);  // the file read whole, and no canvas
    EXPECT_TRUE(TestSupport::AllocationWatch::Available() || seconds < 1.0) << seconds << " s";

    // The same at a size for a fuzz input.
    const Bytes small = OnePixelLayerPsd(1024, 50000);
    EXPECT_FALSE(TexImage::PSDImage().LoadFromMemory(small.data(), small.size()));
    TestSupport::WriteFuzzSeed("psd", "one-pixel-layer.psd", small);
}

// A layer over a 64th of the canvas passes every check of its own data (the file holds enough
// bytes for the canvas, the layer decodes whole), but the canvas is made of the layers: one they
// cover less than half of is refused as data that decodes to less than half a picture is.
TEST(TexImagePsdCanvasTest, ACanvasItsLayersCoverLessThanHalfOfIsRefused) {
    struct Case {
        const char* file;
        int canvas;
        int layer;
        size_t bytes;
    } cases[] = {
        {"sixty-fourth-8192.psd", 8192, 1024, 3300 << 10},
        {"sixty-fourth.psd", 1024, 128, 50000},
        {"under-half.psd", 1024, 720, 50000},  // 49.4 %
    };
    TestSupport::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = PackedLayerPsd(c.canvas, c.layer, c.bytes);
        const std::string file = WriteFile(folder, c.file, bytes);
        TestSupport::LogRecorder log;
        bool loaded;
        size_t grown;
        size_t largest;
        {
            TestSupport::AllocationWatch watch;
            TestSupport::ResidentPeak peak;
            TexImage::PSDImage image;
            loaded = image.Load(FileIO::Path(file.c_str()));
            grown = peak.Growth();
            largest = watch.Largest();
        }
        EXPECT_FALSE(loaded);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(file), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("no merged picture"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("cover"), std::string::npos) << log.lines[0];
        // Refused before its layer is decoded: the file read whole is all it costs.
        EXPECT_LT(grown, 4 * bytes.size() + (size_t(8) << 20));
        EXPECT_LE(largest, 2 * bytes.size());
        if (c.canvas <= 1024) {
            TestSupport::WriteFuzzSeed("psd", c.file, bytes);
        }
    }
    // Half of the canvas covered is composed.
    const Bytes half = PackedLayerPsd(1024, 725, 50000);
    TestSupport::LogRecorder log;
    EXPECT_TRUE(TexImage::PSDImage().LoadFromMemory(half.data(), half.size()));
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

TEST(TexImagePsdCanvasTest, LayersWithoutAMergedPictureStillCompose) {
    // A 4 x 2 canvas: a red layer on the left half, a green one, half transparent, on the right.
    LayerSpec left;
    left.right = 2;
    left.bottom = 2;
    left.channels = {Raw({255, 255, 255, 255}), Raw({200, 200, 200, 200}), Raw({0, 0, 0, 0}),
                     Raw({0, 0, 0, 0})};
    LayerSpec right;
    right.left = 2;
    right.right = 4;
    right.bottom = 2;
    right.channels = {Raw({128, 128, 128, 128}), Raw({0, 0, 0, 0}), Raw({250, 250, 250, 250}),
                      Raw({0, 0, 0, 0})};
    TestSupport::ScratchFolder folder;
    const std::string file = WriteFile(folder, "layers.psd", WithoutMergedPicture(4, 2, {left, right}));
    TestSupport::LogRecorder log;
    TexImage::PSDImage image;
    ASSERT_TRUE(image.Load(FileIO::Path(file.c_str())));
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    ASSERT_EQ(image.GetWidth(), 4);
    ASSERT_EQ(image.GetHeight(), 2);
    Resource::CompositePsdLayers(*image.GetDocument(), 4, 2, image.GetComposite());
    const auto& c = image.GetComposite();
    ASSERT_EQ(c.size(), 8u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const TexImage::PSDImage::RGBA& p = c[size_t(y) * 4 + size_t(x)];
            if (x < 2) {
                EXPECT_EQ(p.a, 255);
                EXPECT_EQ(p.r, 200);
                EXPECT_EQ(p.g, 0);
            } else {
                EXPECT_EQ(p.a, 128);
                EXPECT_EQ(p.r, 0);
                EXPECT_EQ(p.g, 250);
            }
        }
    }
}

// An ordinary document without a merged picture: a 1024 x 1024 canvas with two raw layers of 600
// x 600 and 300 x 300 that cover 43 % of it. Its picture is small against its file, so it is
// composed, each texel the layer's own sample at its place, and transparent where no layer lies.
TEST(TexImagePsdCanvasTest, AnHonestTwoLayerDocumentComposesTexelForTexel) {
    struct Placed {
        int left, top, side;
    } placed[] = {{40, 30, 600}, {700, 690, 300}};
    // Channel c of layer n at (x, y), alpha first.
    auto sample = [](int n, int c, int x, int y) {
        return uint8_t(c == 0 ? 255 : (x * (c + n) + y * 3 * c) & 255);
    };
    std::vector<LayerSpec> layers;
    for (int n = 0; n < 2; ++n) {
        const Placed& p = placed[n];
        LayerSpec l;
        l.left = p.left;
        l.top = p.top;
        l.right = p.left + p.side;
        l.bottom = p.top + p.side;
        for (int c = 0; c < 4; ++c) {
            Bytes data;
            for (int y = 0; y < p.side; ++y) {
                for (int x = 0; x < p.side; ++x) {
                    data.push_back(sample(n, c, x, y));
                }
            }
            l.channels.push_back(Raw(data));
        }
        layers.push_back(std::move(l));
    }
    TestSupport::ScratchFolder folder;
    const std::string file = WriteFile(folder, "two-layers.psd", WithoutMergedPicture(1024, 1024, layers));
    TestSupport::LogRecorder log;
    TexImage::PSDImage image;
    ASSERT_TRUE(image.Load(FileIO::Path(file.c_str())));
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    ASSERT_EQ(image.GetWidth(), 1024);
    ASSERT_EQ(image.GetHeight(), 1024);
    Resource::CompositePsdLayers(*image.GetDocument(), 1024, 1024, image.GetComposite());
    const auto& composite = image.GetComposite();
    ASSERT_EQ(composite.size(), size_t(1024) * 1024);
    size_t wrong = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            uint8_t want[4] = {0, 0, 0, 0};
            for (int n = 0; n < 2; ++n) {
                const Placed& p = placed[n];
                if (x >= p.left && x < p.left + p.side && y >= p.top && y < p.top + p.side) {
                    for (int c = 0; c < 4; ++c) {
                        want[c] = sample(n, c, x - p.left, y - p.top);
                    }
                }
            }
            const TexImage::PSDImage::RGBA& got = composite[size_t(y) * 1024 + size_t(x)];
            if (got.a != want[0] || got.r != want[1] || got.g != want[2] || got.b != want[3]) {
                if (wrong++ == 0) {
                    ADD_FAILURE() << "first wrong texel at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// Layers that lie over one another cover their canvas once: two 2500 x 2500 layers at the same
// place cover 6,250,000 of the 16,777,216 pixels of a 4096 x 4096 canvas, less than half, though
// their areas sum to more. The file (under a megabyte) is too small for the canvas to pass as an
// ordinary document.
TEST(TexImagePsdCanvasTest, OverlappingLayersCountOnceTowardsTheirCanvas) {
    LayerSpec layer;
    layer.left = layer.top = 100;
    layer.right = layer.bottom = 2600;
    layer.channels.assign(4, PackedConstant(2500, 2500, 0x77));
    const Bytes bytes = WithoutMergedPicture(4096, 4096, {layer, layer});
    ASSERT_LT(bytes.size(), size_t(1) << 20);
    TestSupport::LogRecorder log;
    EXPECT_FALSE(TexImage::PSDImage().LoadFromMemory(bytes.data(), bytes.size()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cover 6250000 of the 16777216 pixels"), std::string::npos) << log.lines[0];
}
