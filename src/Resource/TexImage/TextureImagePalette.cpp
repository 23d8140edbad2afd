/*
 * Keeps a colour table as one heap block of four bytes per entry, stored B, G, R, A, while callers
 * pass and receive colours as R, G, B. SetCount must come first: it discards the old entries and
 * sets the bound that lookups and writes here respect, so an entry set beyond it is ignored.
 */
#include "Resource/TexImage/TextureImagePalette.h"

namespace Tovra {
namespace TexImage {

TextureImagePalette::~TextureImagePalette() = default;

void TextureImagePalette::SetCount(int n) {
    if (n < 0) {
        n = 0;
    }
    // Entries start zeroed so that a table filled only in part never shows stale memory.
    entries.reset(n > 0 ? new uint8_t[4 * static_cast<size_t>(n)]() : nullptr);
    count = n;
}

bool TextureImagePalette::GetColor(int i, uint8_t& r, uint8_t& g, uint8_t& b) const {
    if (i < 0 || i >= count) {
        r = g = b = 0;
        return false;
    }
    const uint8_t* e = Entry(i);
    b = e[0];
    g = e[1];
    r = e[2];
    return true;
}

int TextureImagePalette::FindNearest(uint8_t r, uint8_t g, uint8_t b) const {
    if (count <= 0) {
        return -1;
    }
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = Entry(i);
        long db = long(e[0]) - b, dg = long(e[1]) - g, dr = long(e[2]) - r;
        long d = db * db + dg * dg + dr * dr;
        // A negative bestDistance means nothing has been measured yet. The strict comparison lets
        // the lowest index win a tie.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void TextureImagePalette::SetFromTriples(const uint8_t* bytes, int n) {
    for (int i = 0; i < n && i < count; ++i) {
        SetEntry(i, bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    }
}

void TextureImagePalette::SetEntry(int i, uint8_t r, uint8_t g, uint8_t b) {
    if (i < 0 || i >= count) {
        return;
    }
    uint8_t* e = Entry(i);
    e[0] = b;
    e[1] = g;
    e[2] = r;
    e[3] = 255;
}

// The step is a whole number: four entries give 255 / 3 = 85 and the greys 0, 85, 170 and 255.
void TextureImagePalette::SetGreyRamp() {
    // A one-entry table has no step to divide by; it holds black.
    int step = count > 1 ? 255 / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        uint8_t grey = static_cast<uint8_t>(i * step);
        SetEntry(i, grey, grey, grey);
    }
}

}  // namespace TexImage
}  // namespace Tovra
