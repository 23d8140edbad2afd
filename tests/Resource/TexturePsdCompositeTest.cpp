#include <gtest/gtest.h>

#include "Resource/TexImage/PsdLite.h"
#include "Resource/Texture/Base/TextureTexels.h"

using namespace Tovra;

namespace {

psdlite::layer Layer(int left, int top, int w, int h, psdlite::pixel fill) {
    psdlite::layer layer;
    layer.left = left;
    layer.top = top;
    layer.width = w;
    layer.height = h;
    layer.pixels.assign(size_t(w) * h, fill);
    return layer;
}

psdlite::pixel Pixel(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    psdlite::pixel p;
    p.a = a;
    p.r = r;
    p.g = g;
    p.b = b;
    return p;
}

}  // namespace

TEST(TexturePsdCompositeTest, LaterLayersBlendByTheirAlphaInsideTheDocument) {
    psdlite::document doc;
    doc.width = 4;
    doc.height = 1;
    // The first layer covers texels 0..1 and is copied, alpha 0 included.
    doc.layers.push_back(Layer(0, 0, 2, 1, Pixel(255, 100, 100, 100)));
    doc.layers[0].pixels[1] = Pixel(0, 9, 9, 9);
    // The second overlaps texel 0 (blended), texel 1 (composite alpha 0: replaced) and runs
    // past the document's right edge (clipped); texel 3 stays empty.
    doc.layers.push_back(Layer(0, 0, 6, 1, Pixel(128, 200, 0, 50)));
    doc.layers[1].pixels[2] = Pixel(0, 1, 2, 3);                     // alpha 0 leaves the composite alone
    doc.layers.push_back(Layer(-5, -5, 2, 2, Pixel(255, 1, 1, 1)));  // entirely outside

    std::vector<TexImage::PSDImage::RGBA> composite;
    Resource::CompositePsdLayers(doc, 4, 1, composite);
    ASSERT_EQ(composite.size(), 4u);
    const float a = 128 / 255.0f;
    EXPECT_EQ(composite[0].a, 255);
    EXPECT_EQ(composite[0].r, int(100 * (1 - a) + 200 * a));
    EXPECT_EQ(composite[0].g, int(100 * (1 - a)));
    EXPECT_EQ(composite[0].b, int(100 * (1 - a) + 50 * a));
    EXPECT_EQ(composite[1].a, 128);
    EXPECT_EQ(composite[1].r, 200);
    EXPECT_EQ(composite[2].a, 0);
    EXPECT_EQ(composite[2].r, 0);
    EXPECT_EQ(composite[3].a, 128);
    EXPECT_EQ(composite[3].b, 50);

    // A layer whose pixels are fewer than its size claims is skipped.
    doc.layers[1].pixels.resize(2);
    Resource::CompositePsdLayers(doc, 4, 1, composite);
    EXPECT_EQ(composite[1].a, 0);
    EXPECT_EQ(composite[1].r, 9);
}
