// Lines drawn on a canvas: a line drawn again (its image kept from before) gives
// the same pixels; colour and text tell kept images apart; many other lines in
// between change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/TextCanvas.h"

namespace {

// The canvas's pixels of one 14-pixel row band, as r, g, b triples.
std::vector<int> TextCanvasBand(const Tovra::Win::TextCanvas& canvas, int top) {
    std::vector<int> pixels;
    for (int y = top; y < top + 14; ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            Tovra::Win::Rgb c;
            canvas.ReadPixel(x, y, &c);
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
    }
    return pixels;
}

int TextCanvasCount(const std::vector<int>& band, bool (*match)(int r, int g, int b)) {
    int count = 0;
    for (size_t i = 0; i + 2 < band.size(); i += 3) {
        count += match(band[i], band[i + 1], band[i + 2]) ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST(TextCanvasTest, LinesDrawnAgainGiveTheSamePixelsWhateverCameBetween) {
    using Tovra::Win::Rect;
    using Tovra::Win::Rgb;
    const Tovra::Win::TextFont* font = Tovra::Win::TextFont::Get(14);
    if (!font) {
        GTEST_SKIP() << "no font file";
    }
    Tovra::Win::TextCanvas canvas;
    ASSERT_TRUE(canvas.Begin(240, 28));
    const Rect band{0, 0, 240, 14};
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    const Rgb red{255, 0, 0};
    auto dark = [](int r, int g, int b) { return r < 100 && g < 100 && b < 100; };
    auto reddish = [](int r, int g, int b) { return r > 150 && g < 100 && b < 100; };

    canvas.Fill(band, white);
    canvas.DrawTextLine(font, "Hello, log", band, black);
    const std::vector<int> first = TextCanvasBand(canvas, 0);
    ASSERT_GT(TextCanvasCount(first, dark), 20);

    canvas.Fill(band, white);
    canvas.DrawTextLine(font, "Hello, log", band, red);
    const std::vector<int> inRed = TextCanvasBand(canvas, 0);
    EXPECT_EQ(0, TextCanvasCount(inRed, dark)) << "the same text in another colour";
    EXPECT_GT(TextCanvasCount(inRed, reddish), 20);

    canvas.Fill(band, white);
    canvas.DrawTextLine(font, "Hello, lag", band, black);
    EXPECT_NE(first, TextCanvasBand(canvas, 0)) << "another text";

    // More lines than the canvas keeps, in the second band.
    for (int i = 0; i < 200; ++i) {
        canvas.DrawTextLine(font, ("line " + std::to_string(i)).c_str(), Rect{0, 14, 240, 28}, black);
    }
    canvas.Fill(band, white);
    canvas.DrawTextLine(font, "Hello, log", band, black);
    EXPECT_EQ(first, TextCanvasBand(canvas, 0));
    canvas.Fill(band, white);
    canvas.DrawTextLine(font, "Hello, log", band, black);
    EXPECT_EQ(first, TextCanvasBand(canvas, 0));
}
