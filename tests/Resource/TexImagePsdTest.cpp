#include <gtest/gtest.h>

#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/PsdLite.h"
#include "foundation/Path.h"
#include "TexImageTestSupport.h"

using namespace Tovra;
using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

struct LayerSpec {
    int top = 0, left = 0, bottom = 1, right = 2;
    std::vector<Bytes> channels;  // each: compression (2 bytes big-endian) then data
};

Bytes Raw(const Bytes& data) {
    Bytes out;
    PutBE16(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// PackBits channel: row byte counts, then the rows.
Bytes Packed(const std::vector<Bytes>& rows) {
    Bytes out;
    PutBE16(out, 1);
    for (const Bytes& r : rows) {
        PutBE16(out, int(r.size()));
    }
    for (const Bytes& r : rows) {
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

Bytes MakePsd(int width, int height, const std::vector<LayerSpec>& layers, int depth = 8, int mode = 3) {
    Bytes out;
    PutText(out, "8BPS");
    PutBE16(out, 1);
    out.insert(out.end(), 6, 0);
    PutBE16(out, 3);
    PutBE32(out, uint32_t(height));
    PutBE32(out, uint32_t(width));
    PutBE16(out, depth);
    PutBE16(out, mode);
    PutBE32(out, 0);  // colour-mode data
    PutBE32(out, 0);  // image resources
    Bytes info;
    PutBE16(info, int(layers.size()));
    for (const LayerSpec& l : layers) {
        PutBE32(info, uint32_t(l.top));
        PutBE32(info, uint32_t(l.left));
        PutBE32(info, uint32_t(l.bottom));
        PutBE32(info, uint32_t(l.right));
        PutBE16(info, int(l.channels.size()));
        for (size_t j = 0; j < l.channels.size(); ++j) {
            PutBE16(info, int(j) - (l.channels.size() == 4 ? 1 : 0));
            PutBE32(info, uint32_t(l.channels[j].size()));
        }
        PutText(info, "8BIMnorm");
        info.insert(info.end(), {255, 0, 0, 0});
        Bytes extra;
        PutBE32(extra, 0);  // mask
        PutBE32(extra, 0);  // blending ranges
        extra.insert(extra.end(), {3, 'a', 'b', 'c'});
        PutBE32(info, uint32_t(extra.size()));
        info.insert(info.end(), extra.begin(), extra.end());
    }
    if (info.size() & 1) {
        info.push_back(0);
    }
    for (const LayerSpec& l : layers) {
        for (const Bytes& c : l.channels) {
            info.insert(info.end(), c.begin(), c.end());
        }
    }
    Bytes section;
    PutBE32(section, uint32_t(info.size()));
    section.insert(section.end(), info.begin(), info.end());
    PutBE32(section, 0);  // global mask
    PutBE32(out, uint32_t(section.size()));
    out.insert(out.end(), section.begin(), section.end());
    PutBE16(out, 0);  // merged image data, not read
    return out;
}

int Load(psdlite::document& doc, const Bytes& file) {
    return psdlite::LoadMemory(doc, file.data(), file.size());
}

}  // namespace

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

TEST(PsdLiteTest, ThreeChannelPackBitsLayerKeepsAlphaAt0x80) {
    LayerSpec l;
    l.right = 4;
    l.bottom = 2;
    // Row 0: a run of four; row 1: two literals and a run of two.
    Bytes red0 = {uint8_t(-3), 9}, red1 = {1, 1, 2, uint8_t(-1), 3};
    l.channels = {Packed({red0, red1}), Raw(Bytes(8, 50)), Raw(Bytes(8, 60))};
    psdlite::document doc;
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
    zip.channels[1] = Bytes{0, 2, 1, 2};
    LayerSpec huge = l;
    huge.right = 0x40000000;
    huge.bottom = 0x40000000;
    LayerSpec inverted = l;
    inverted.left = 5;
    Bytes good = MakePsd(2, 1, {l});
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

    Bytes tooBig = MakePsd(200000, 200000, {});
    PSDImage big;
    EXPECT_FALSE(big.LoadFromMemory(tooBig.data(), tooBig.size()));
    EXPECT_FALSE(big.Load(Tovra::FileIO::Path("/nonexistent/x.psd")));
}
