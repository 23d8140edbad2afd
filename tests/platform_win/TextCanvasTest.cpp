// Lines drawn on a canvas: a line drawn again (its image kept from before) gives
// the same pixels; colour and text tell kept images apart; many other lines in
// between change nothing; a line cut at its rectangle shows what the whole line shows.
#include <SDL.h>
#include <SDL_ttf.h>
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

namespace {

// The pixels a left-aligned line shows in a width x 14 band when the whole line
// is rendered and clipped, as r, g, b triples: what a cut line must match.
std::vector<int> TextCanvasWholeLineBand(const Tovra::Win::TextFont* font, const std::string& text,
                                         int width) {
    SDL_Surface* band = SDL_CreateRGBSurfaceWithFormat(0, width, 14, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(band, nullptr, SDL_MapRGB(band->format, 255, 255, 255));
    SDL_Surface* line =
        TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font->Handle()), text.c_str(), SDL_Color{0, 0, 0, 255});
    std::vector<int> pixels;
    if (line) {
        SDL_Rect at{0, (14 - line->h) / 2, line->w, line->h};
        SDL_BlitSurface(line, nullptr, band, &at);
        SDL_FreeSurface(line);
    }
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < width; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(*reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(band->pixels) +
                                                        y * band->pitch + x * 4),
                       band->format, &r, &g, &b);
            pixels.insert(pixels.end(), {r, g, b});
        }
    }
    SDL_FreeSurface(band);
    return pixels;
}

}  // namespace

// A line far longer than its rectangle (a constant dump in the log) shows the
// same pixels as the whole line clipped, drawn fresh, drawn again from the kept
// image, and in a wider rectangle afterwards.
TEST(TextCanvasTest, LongLineShowsWhatTheWholeLineShowsInAnyWidth) {
    using Tovra::Win::Rect;
    const Tovra::Win::TextFont* font = Tovra::Win::TextFont::Get(14);
    if (!font) {
        GTEST_SKIP() << "no font file";
    }
    std::string text = "    MatrixPalette : Index=39 Type=float4x4 Value=";
    while (text.size() < 12000) {
        text += "0.0,1.5,-2.25,fij,";
    }
    const Tovra::Win::Rgb white{255, 255, 255};
    const Tovra::Win::Rgb black{0, 0, 0};
    for (int width : {240, 480, 240}) {
        Tovra::Win::TextCanvas canvas;
        ASSERT_TRUE(canvas.Begin(width, 14));
        const std::vector<int> expected = TextCanvasWholeLineBand(font, text, width);
        for (int pass = 0; pass < 2; ++pass) {
            canvas.Fill(Rect{0, 0, width, 14}, white);
            canvas.DrawTextLine(font, text.c_str(), Rect{0, 0, width, 14}, black);
            EXPECT_EQ(expected, TextCanvasBand(canvas, 0)) << "width " << width << " pass " << pass;
        }
    }
    // One canvas asked for two widths keeps them apart.
    Tovra::Win::TextCanvas shared;
    ASSERT_TRUE(shared.Begin(480, 28));
    shared.Fill(Rect{0, 0, 480, 28}, white);
    shared.DrawTextLine(font, text.c_str(), Rect{0, 0, 240, 14}, black);
    shared.DrawTextLine(font, text.c_str(), Rect{0, 14, 480, 28}, black);
    const std::vector<int> wide = TextCanvasWholeLineBand(font, text, 480);
    EXPECT_EQ(wide, TextCanvasBand(shared, 14));
}
