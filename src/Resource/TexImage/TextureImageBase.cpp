/*
 * Keeps one block of pixel memory and reads or writes single pixels in it at any depth Create
 * accepts. Create drops the old block, checks the size and allocates a new one; the pixel methods
 * refuse coordinates outside the picture or an image without pixels, then find their bytes through
 * Row. Up to 8 bits a pixel is an index, given its colour by the borrowed palette; from 24 bits
 * the colour bytes are used directly, in the order rgbOrder tells.
 */
#include "Resource/TexImage/TextureImageBase.h"

#include <cstdlib>

#include "Resource/TexImage/ImageLimits.h"
#include "Resource/TexImage/TextureImagePalette.h"

namespace Tovra {
namespace TexImage {

TextureImageBase::TextureImageBase() = default;
TextureImageBase::~TextureImageBase() = default;

void TextureImageBase::FreePixels::operator()(uint8_t* p) const {
    std::free(p);
}

// Depth, colour type and palette stay as they were; with a size of zero IsInside refuses every
// coordinate.
void TextureImageBase::ReleasePixels() {
    pixels.reset();
    width = height = stride = 0;
}

bool TextureImageBase::Load(const FileIO::Path&) {
    return false;
}

bool TextureImageBase::Save(const FileIO::Path&, const BasicType::String&) {
    return false;
}

bool TextureImageBase::IsInside(int x, int y) const {
    return x >= 0 && x < width && y >= 0 && y < height;
}

bool TextureImageBase::CanHold(int w, int h, int bpp) {
    bool knownDepth = bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    // Rounds the row up to whole 32-bit units, in 64 bits so the product cannot overflow: 5 pixels
    // of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, 16 bytes.
    int64_t rowBytes = ((int64_t(w) * bpp + 31) / 32) * 4;
    return knownDepth && w > 0 && h > 0 && AcceptImageSize(w, h, 1) && rowBytes * h <= kMaxImageBytes;
}

bool TextureImageBase::Create(int w, int h, int bpp, int ct) {
    ReleasePixels();
    bitsPerPixel = bpp;
    // A negative type picks grey (0) or colour (2). Neither has bit 0, the one that sends
    // SetPixelColor to the palette.
    colourType = ct < 0 ? (bpp <= 8 ? 0 : 2) : ct;
    if (!CanHold(w, h, bpp)) {
        return false;
    }
    int64_t rowBytes = ((int64_t(w) * bpp + 31) / 32) * 4;
    width = w;
    height = h;
    stride = static_cast<int>(rowBytes);
    // calloc: the pages of a large picture are mapped zeroed and cost memory only once rows are
    // written, so a picture whose data ends early costs what it decoded.
    pixels.reset(static_cast<uint8_t*>(std::calloc(size_t(rowBytes) * size_t(h), 1)));
    if (!pixels) {
        width = height = stride = 0;
        return false;
    }
    return true;
}

uint8_t* TextureImageBase::Row(int y) {
    return pixels && y >= 0 && y < height ? pixels.get() + size_t(y) * size_t(stride) : nullptr;
}

const uint8_t* TextureImageBase::Row(int y) const {
    return pixels && y >= 0 && y < height ? pixels.get() + size_t(y) * size_t(stride) : nullptr;
}

int TextureImageBase::GetPixelIndex(int x, int y) const {
    if (!IsInside(x, y) || !pixels || bitsPerPixel > 8) {
        return -1;
    }
    const uint8_t* row = Row(y);
    if (bitsPerPixel == 8) {
        return row[x];
    }
    int perByte = 8 / bitsPerPixel;
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 gives shift 4 and x = 3 gives
    // shift 0, both in byte 1.
    int shift = 8 - bitsPerPixel * (x % perByte + 1);
    return (row[x / perByte] >> shift) & ((1 << bitsPerPixel) - 1);
}

bool TextureImageBase::SetPixelIndex(int x, int y, int index) {
    if (!IsInside(x, y) || !pixels || bitsPerPixel > 8) {
        return false;
    }
    uint8_t* row = Row(y);
    if (bitsPerPixel == 8) {
        row[x] = static_cast<uint8_t>(index);
        return true;
    }
    int perByte = 8 / bitsPerPixel;
    int shift = 8 - bitsPerPixel * (x % perByte + 1);
    int mask = ((1 << bitsPerPixel) - 1) << shift;
    uint8_t& byte = row[x / perByte];
    // Only this pixel's bits change, its neighbours in the byte stay; index bits beyond the depth
    // are cut off, so 17 at 4 bits is stored as 1.
    byte = static_cast<uint8_t>((byte & ~mask) | ((index << shift) & mask));
    return true;
}

bool TextureImageBase::GetPixelColor(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const {
    if (!IsInside(x, y) || !pixels) {
        return false;
    }
    // The palette comes first whatever the depth, and GetPixelIndex gives -1 above 8 bits: colour
    // bytes are read only while palette is null.
    if (palette) {
        return palette->GetColor(GetPixelIndex(x, y), r, g, b);
    }
    const uint8_t* row = Row(y);
    if (bitsPerPixel < 24) {
        // Without a table a narrow pixel can only be read as a grey level.
        uint8_t v = bitsPerPixel >= 8 ? row[x * (bitsPerPixel / 8)] : 0;
        if (bitsPerPixel < 8) {
            int index = GetPixelIndex(x, y);
            // Stretches the level to the full range: at 4 bits, index 5 becomes 5 * 255 / 15 = 85
            // and index 15 becomes 255.
            v = static_cast<uint8_t>(index * 255 / ((1 << bitsPerPixel) - 1));
        }
        r = g = b = v;
        return true;
    }
    const uint8_t* p = row + size_t(x) * (bitsPerPixel / 8);
    r = rgbOrder ? p[0] : p[2];
    g = p[1];
    b = rgbOrder ? p[2] : p[0];
    return true;
}

bool TextureImageBase::SetPixelColor(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (!IsInside(x, y) || !pixels) {
        return false;
    }
    // Decided by the colour type, not by the palette pointer: a grey image with a grey table
    // attached is refused below.
    if (colourType & 1) {
        if (!palette) {
            return false;
        }
        return SetPixelIndex(x, y, palette->FindNearest(r, g, b));
    }
    if (bitsPerPixel < 24) {
        return false;  // no room for three colour bytes
    }
    uint8_t* p = Row(y) + size_t(x) * (bitsPerPixel / 8);
    p[0] = rgbOrder ? r : b;
    p[1] = g;
    p[2] = rgbOrder ? b : r;
    return true;
}

// Never looks at the palette, so images below 24 bits are refused here even where GetPixelColor
// answers.
bool TextureImageBase::GetPixelRGBA(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const {
    if (!IsInside(x, y) || !pixels || bitsPerPixel < 24) {
        return false;
    }
    const uint8_t* p = Row(y) + size_t(x) * (bitsPerPixel / 8);
    r = rgbOrder ? p[0] : p[2];
    g = p[1];
    b = rgbOrder ? p[2] : p[0];
    a = bitsPerPixel == 32 ? p[3] : 255;
    return true;
}

bool TextureImageBase::SetPixelRGBA(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!IsInside(x, y) || !pixels || bitsPerPixel < 24) {
        return false;
    }
    uint8_t* p = Row(y) + size_t(x) * (bitsPerPixel / 8);
    p[0] = rgbOrder ? r : b;
    p[1] = g;
    p[2] = rgbOrder ? b : r;
    if (bitsPerPixel == 32) {
        p[3] = a;
    }
    return true;
}

uint8_t TextureImageBase::GetPixelAlpha(int x, int y) const {
    if (!IsInside(x, y) || !pixels || bitsPerPixel != 32) {
        return 255;
    }
    return Row(y)[size_t(x) * 4 + 3];
}

// True says only that the pixel exists: below 32 bits the value is dropped and GetPixelAlpha still
// answers 255.
bool TextureImageBase::SetPixelAlpha(int x, int y, uint8_t a) {
    if (!IsInside(x, y) || !pixels) {
        return false;
    }
    if (bitsPerPixel == 32) {
        Row(y)[size_t(x) * 4 + 3] = a;
    }
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
