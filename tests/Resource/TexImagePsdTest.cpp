/*
 * Builds small PSD files in memory and checks what the reader makes of them: where a layer lies,
 * which channel becomes which colour component, how PackBits rows unpack, and which result code a
 * refused file gives. Most tests describe layers in a LayerSpec, let MakePsd turn them into bytes
 * and pass those through Load into a fresh document, whose pixels are then compared. The last test
 * goes one level up, to PSDImage, which holds such a document together with a composite sized for
 * the canvas.
 */
#include <gtest/gtest.h>

#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/PsdLite.h"
#include "foundation/Path.h"
#include "PsdTestSupport.h"
#include "TexImageTestSupport.h"

using namespace Tovra;
using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// Gives 0 for a file that was read, 1 for a kind of file the reader does not take and 2 for one
// that ends too early; the tests compare these numbers directly.
int Load(psdlite::document& doc, const Bytes& file) {
    return psdlite::LoadMemory(doc, file.data(), file.size());
}

}  // namespace

// Right and bottom edges are exclusive: the layer is 3 - 1 = 2 wide and 3 - 2 = 1 high. pixels[1]
// therefore takes the second sample of each channel.
TEST(PsdLiteTest, FourChannelLayerTakesAlphaFirst) {
    LayerSpec l;
    l.left = 1;
    l.top = 2;
    l.right = 3;
    l.bottom = 3;
    l.channels = {Raw({200, 201}), Raw({10, 11}), Raw({20, 21}), Raw({30, 31})};
    psdlite::document doc;
    ASSERT_EQ(0, Load(doc, MakePsd(4, 4, {l})));
    EXPECT_EQ(4, doc.width);
    ASSERT_EQ(1u, doc.layers.size());
    const psdlite::layer& layer = doc.layers[0];
    EXPECT_EQ(1, layer.left);
    EXPECT_EQ(2, layer.top);
    EXPECT_EQ(2, layer.width);
    EXPECT_EQ(1, layer.height);
    EXPECT_EQ(4, layer.channels);
    ASSERT_EQ(2u, layer.pixels.size());
    EXPECT_EQ(201, layer.pixels[1].a);
    EXPECT_EQ(11, layer.pixels[1].r);
    EXPECT_EQ(21, layer.pixels[1].g);
    EXPECT_EQ(31, layer.pixels[1].b);
}

// Ids that name the three colours once each, with or without -1 for alpha, decide the component.
// With a mask or a repeat among four channels the file order counts instead, alpha first, so {0,
// 1, 2, -2} gives a = 10, r = 20, g = 30, b = 0x80.
TEST(PsdLiteTest, ChannelsGoByTheirIdsWhenTheyNameTheColours) {
    // Channel data A = 200, R = 10, G = 20, B = 30 (a mask 0x80), listed in the order of the ids.
    const Bytes kValue[4] = {{200}, {10}, {20}, {30}};  // by id + 1
    struct Case {
        const char* name;
        std::vector<int> ids;
        uint8_t a, r, g, b;
    } cases[] = {
        {"alpha first", {-1, 0, 1, 2}, 200, 10, 20, 30},
        {"alpha last", {0, 1, 2, -1}, 200, 10, 20, 30},
        {"blue, green, red, alpha", {2, 1, 0, -1}, 200, 10, 20, 30},
        {"three colours in any order", {2, 0, 1}, 0x80, 10, 20, 30},
        // A user mask (-2) or a repeated id is no colour set: channels go by position.
        {"mask among them", {0, 1, 2, -2}, 10, 20, 30, 0x80},
        {"repeated id", {0, 0, 1, 2}, 10, 10, 20, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerSpec l;
        l.right = 1;
        l.ids = c.ids;
        for (int id : c.ids) {
            // An id of -2 would index kValue[-1], so the mask gets its own byte.
            l.channels.push_back(Raw(id < -1 ? Bytes{0x80} : kValue[id + 1]));
        }
        psdlite::document doc;
        ASSERT_EQ(0, Load(doc, MakePsd(1, 1, {l})));
        ASSERT_EQ(1u, doc.layers[0].pixels.size());
        const psdlite::pixel& p = doc.layers[0].pixels[0];
        EXPECT_EQ(c.a, p.a);
        EXPECT_EQ(c.r, p.r);
        EXPECT_EQ(c.g, p.g);
        EXPECT_EQ(c.b, p.b);
    }
}

// A negative PackBits count n repeats the next byte 1 - n times, any other copies n + 1 bytes: -3,
// 9 unpacks to 9 9 9 9, and 1, 1, 2, -1, 3 to 1 2 3 3. Row 1 starts at pixels[4].
TEST(PsdLiteTest, ThreeChannelPackBitsLayerKeepsAlphaAt0x80) {
    LayerSpec l;
    l.right = 4;
    l.bottom = 2;
    // Row 0: a run of four; row 1: two literals and a run of two.
    Bytes red0 = {uint8_t(-3), 9}, red1 = {1, 1, 2, uint8_t(-1), 3};
    l.channels = {Packed({red0, red1}), Raw(Bytes(8, 50)), Raw(Bytes(8, 60))};
    psdlite::document doc;
    // With the layer listed twice, the second is right only if reading the first ends exactly
    // where the second's channel data begins.
    ASSERT_EQ(0, Load(doc, MakePsd(4, 2, {l, l})));
    ASSERT_EQ(2u, doc.layers.size());
    for (const psdlite::layer& layer : doc.layers) {
        for (const psdlite::pixel& p : layer.pixels) {
            EXPECT_EQ(0x80, p.a);
            EXPECT_EQ(50, p.g);
            EXPECT_EQ(60, p.b);
        }
        EXPECT_EQ(9, layer.pixels[3].r);
        EXPECT_EQ(1, layer.pixels[4].r);
        EXPECT_EQ(2, layer.pixels[5].r);
        EXPECT_EQ(3, layer.pixels[7].r);
    }
}

TEST(PsdLiteTest, HostilePackBitsRowsStayInsideTheLayer) {
    LayerSpec l;
    l.right = 2;
    l.bottom = 1;
    Bytes longRun = {uint8_t(-127), 7, 100, 1, 2, 3};  // 128 copies and more literals than fit
    // In green, -128 is a no-op, so 5 is the next count: it announces six literals where one byte
    // is left. The second pixel keeps 0x80, the value a missing alpha also shows.
    l.channels = {Packed({longRun}), Packed({{uint8_t(-128), 5, 4}}), Raw({1, 2})};
    psdlite::document doc;
    ASSERT_EQ(0, Load(doc, MakePsd(2, 1, {l})));
    EXPECT_EQ(7, doc.layers[0].pixels[1].r);
    EXPECT_EQ(0x80, doc.layers[0].pixels[1].g) << "a literal of 5 with too few bytes reaches the row end";
}

TEST(PsdLiteTest, UnsupportedFilesAnswerOneAndShortFilesTwo) {
    LayerSpec l;
    l.channels = {Raw({1, 2}), Raw({1, 2}), Raw({1, 2})};
    LayerSpec zip = l;
    // A channel opens with its compression as a big-endian 16-bit number: 0 is raw, 1 PackBits, 2
    // zip.
    zip.channels[1] = Bytes{0, 2, 1, 2};
    LayerSpec huge = l;
    // 2^30 x 2^30 is 2^60 pixels, a product that would wrap to 0 in 32 bits and pass for an empty
    // layer.
    huge.right = 0x40000000;
    huge.bottom = 0x40000000;
    LayerSpec inverted = l;
    inverted.left = 5;
    Bytes good = MakePsd(2, 1, {l});
    // Both short cases come from the good file: one loses its last 20 bytes, the other keeps only
    // the first 20 and so ends inside the 26-byte header.
    Bytes cut(good.begin(), good.end() - 20);
    struct Case {
        const char* name;
        Bytes file;
        int result;
    } cases[] = {
        {"16 bits", MakePsd(2, 1, {l}, 16), 1},
        {"CMYK", MakePsd(2, 1, {l}, 8, 4), 1},
        {"zip channel", MakePsd(2, 1, {zip}), 1},
        {"huge layer", MakePsd(2, 1, {huge}), 1},
        {"right before left", MakePsd(2, 1, {inverted}), 1},
        {"cut short", cut, 2},
        {"header only", Bytes(good.begin(), good.begin() + 20), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        psdlite::document doc;
        EXPECT_EQ(c.result, Load(doc, c.file));
    }
}

// The composite follows the canvas, 3 x 2 = 6 pixels, not the smaller layer.
TEST(PSDImageTest, LoadSizesTheComposite) {
    LayerSpec l;
    l.channels = {Raw({1, 2}), Raw({3, 4}), Raw({5, 6})};
    Bytes file = MakePsd(3, 2, {l});
    PSDImage image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(3, image.GetWidth());
    EXPECT_EQ(6u, image.GetComposite().size());
    ASSERT_NE(nullptr, image.GetDocument());
    EXPECT_EQ(1u, image.GetDocument()->layers.size());

    // 200000 x 200000 is 4 * 10^10 pixels, more than 32 bits can count, asked for by a file
    // without a single layer.
    Bytes tooBig = MakePsd(200000, 200000, {});
    PSDImage big;
    EXPECT_FALSE(big.LoadFromMemory(tooBig.data(), tooBig.size()));
    EXPECT_FALSE(big.Load(Tovra::FileIO::Path("/nonexistent/x.psd")));
}
