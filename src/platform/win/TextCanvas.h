#pragma once
// Window text: an off-screen picture of a window's client area drawn with a
// TrueType font (SDL2_ttf), copied to the window's native window in one block
// when done, so that a redraw never shows half a picture.
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Win {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// The window font: a sans face metric-compatible with the engine's "Arial",
// antialiased, with a line height of at most the given pixels.
class TextFont {
public:
    // Shared per height; null when no font file can be opened.
    static TextFont* Get(int height);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    int Height() const { return height; }
    int TextWidth(const char* utf8) const;
    void* Handle() const { return font; }

private:
    TextFont(void* ttf, int lineHeight) : font(ttf), height(lineHeight) {}
    void* font;
    int height;
};

class TextCanvas {
public:
    TextCanvas();
    ~TextCanvas();
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    // Makes the picture width x height (kept when the size is unchanged).
    bool Begin(int width, int height);
    int Width() const;
    int Height() const;

    void Fill(const Rect& rect, Rgb colour);
    // Moves the rows [top + distance, bottom) up to top, leaving the last distance rows as they
    // were: a view that scrolls draws only what comes into sight.
    void MoveRowsUp(int top, int bottom, int distance);
    void Frame(const Rect& rect, Rgb colour);
    // One line vertically centred in rect (left-aligned, or centred), clipped to rect.
    void DrawTextLine(const TextFont* font, const char* utf8, const Rect& rect, Rgb colour,
                      bool centre = false);
    bool ReadPixel(int x, int y, Rgb* out) const;

    // Copies the picture to the window's client area on its native window and
    // shows it. False without a display or native window.
    bool PresentTo(WindowHandle window);

private:
    struct LineImages;
    void* surface = nullptr;
    LineImages* lineImages = nullptr;  // rendered lines kept for the next paint
};

// A pixel of the window's client area as last shown on its native window.
bool ReadWindowPixel(WindowHandle window, int x, int y, Rgb* out);

}  // namespace Win
}  // namespace Tovra
