/*
 * Decodes one picture of an icon file into RGBA rows from the top. LoadIconFile collects the bytes
 * and ReadIconData checks the directory, picks an entry and hands its byte range to the PNG or the
 * bitmap decoder, depending on the signature. Both decoders limit the side length before they
 * allocate pixels. The icon's content counts only when the answer is true, since a PNG that fails
 * late has already set its size.
 */
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"
#include "platform/win/IconImage.h"

namespace Tovra {
namespace Win {

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kBitmapHeaderSize = 40;
constexpr int kLargestSide = 1024;

// Puts the bytes together one by one, so the little-endian file reads the same on any host and at
// any alignment. The caller makes sure the bytes exist.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadPng(const uint8_t* data, size_t size, IconImage* icon) {
    png_image image;
    // libpng's simplified reader requires a zeroed structure with the version set before the first
    // call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        return false;
    }
    // Only the header has been read so far, so an oversized picture is refused before its pixels
    // are allocated; 1024 x 1024 needs 4 MiB.
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        png_image_free(&image);
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. libpng then converts any colour type to RGBA.
    image.format = PNG_FORMAT_RGBA;
    icon->width = static_cast<int>(image.width);
    icon->height = static_cast<int>(image.height);
    icon->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, icon->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// A device-independent bitmap as icons store it: the colour rows bottom-up,
// then a one-bit transparency mask, each row padded to four bytes.
bool ReadBitmap(const uint8_t* data, size_t size, IconImage* icon) {
    // The first test guarantees the 40 bytes that the fixed fields below are read from; the order
    // of the tests matters.
    if (size < kBitmapHeaderSize || U32(data) < kBitmapHeaderSize || U32(data) > size) {
        return false;
    }
    const size_t headerSize = U32(data);
    const int32_t width = static_cast<int32_t>(U32(data + 4));
    const int32_t doubledHeight = static_cast<int32_t>(U32(data + 8));
    const int bits = U16(data + 14);
    const uint32_t compression = U32(data + 16);
    uint32_t used = U32(data + 32);
    // The stored height counts the colour rows and the mask rows together: a 32-pixel icon stores
    // 64.
    const int height = doubledHeight / 2;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide || compression != 0) {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return false;
    }
    size_t paletteCount = 0;
    if (bits <= 8) {
        // A count of 0 means a full palette, 16 entries at 4 bits.
        paletteCount = used ? used : (1u << bits);
        if (paletteCount > (1u << bits)) {
            return false;
        }
    }
    const size_t paletteOffset = headerSize;
    const size_t pixelOffset = paletteOffset + paletteCount * 4;
    // Rows are rounded up to whole 32-bit units: 17 pixels at 24 bits are 408 bits, so 13 units or
    // 52 bytes. The mask row for the same width takes 4 bytes.
    const size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t maskRowBytes = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t maskOffset = pixelOffset + rowBytes * height;
    if (pixelOffset > size || maskOffset > size) {
        return false;
    }
    // A mask that is missing or cut short is ignored, not treated as an error.
    const bool hasMask = maskOffset + maskRowBytes * height <= size;
    icon->width = width;
    icon->height = height;
    icon->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + pixelOffset + rowBytes * (height - 1 - y);
        uint8_t* out = icon->rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            uint8_t b = 0, g = 0, r = 0, a = 255;
            if (bits == 32) {
                b = row[x * 4];
                g = row[x * 4 + 1];
                r = row[x * 4 + 2];
                a = row[x * 4 + 3];
                // A 32-bit image whose alpha bytes are all 0 is taken to have no alpha channel,
                // and the mask decides instead.
                anyAlpha = anyAlpha || a != 0;
            } else if (bits == 24) {
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 0, the low half.
                const size_t bit = static_cast<size_t>(x) * bits;
                const int shift = 8 - bits - static_cast<int>(bit % 8);
                const size_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
                // An index past a shortened palette leaves the pixel opaque black and avoids
                // reading beyond the palette.
                if (index < paletteCount) {
                    const uint8_t* entry = data + paletteOffset + index * 4;
                    b = entry[0];
                    g = entry[1];
                    r = entry[2];
                }
            }
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = a;
        }
    }
    // Without an alpha channel of its own, the mask says which pixels show.
    if (hasMask && !(bits == 32 && anyAlpha)) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* mask = data + maskOffset + maskRowBytes * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                // For x = 10 this reads byte 1 shifted by 5; a set bit hides the pixel.
                const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
                icon->rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = transparent ? 0 : 255;
            }
        }
    }
    return true;
}

}  // namespace

bool ReadIconData(const uint8_t* data, size_t size, int preferredSize, IconImage* icon) {
    if (!data || size < kDirectorySize || U16(data) != 0 || (U16(data + 2) != 1)) {
        return false;
    }
    const size_t count = U16(data + 4);
    // Covers the whole directory at once, so the loop below can read each entry without further
    // checks.
    if (count == 0 || kDirectorySize + count * kEntrySize > size) {
        return false;
    }
    // Closest size first, then the deepest colour.
    long bestIndex = -1;
    int bestDistance = 0, bestBits = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + kDirectorySize + i * kEntrySize;
        // One byte cannot hold 256, so the format stores it as 0.
        const int side = e[0] ? e[0] : 256;
        const int bits = U16(e + 6);
        const int distance = std::abs(side - preferredSize);
        // For a wanted 32, sides 16 and 48 are equally far, so the deeper one wins; on a full tie
        // the earlier entry stays.
        if (bestIndex < 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            bestIndex = static_cast<long>(i);
            bestDistance = distance;
            bestBits = bits;
        }
    }
    const uint8_t* e = data + kDirectorySize + static_cast<size_t>(bestIndex) * kEntrySize;
    const size_t length = U32(e + 8);
    const size_t offset = U32(e + 12);
    // Comparing with size - offset avoids a sum that could overflow, and the first test keeps the
    // difference from wrapping. Eight bytes are needed for the signature comparison.
    if (offset > size || length > size - offset || length < 8) {
        return false;
    }
    const uint8_t* image = data + offset;
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(image, kPngSignature, 8) == 0) {
        return ReadPng(image, length, icon);
    }
    return ReadBitmap(image, length, icon);
}

bool LoadIconFile(const char* path, int preferredSize, IconImage* icon) {
    FILE* file = path ? FileIO::Os::OpenRegular(path, "rb") : nullptr;
    if (!file) {
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n = 0;
    // Reading stops at 16 MiB; an image lying beyond that point then fails the range check in
    // ReadIconData.
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && bytes.size() < (16u << 20)) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(file);
    if (!ReadIconData(bytes.data(), bytes.size(), preferredSize, icon)) {
        Debugger::Log("Icon file %s cannot be read", path);
        return false;
    }
    return true;
}

}  // namespace Win
}  // namespace Tovra
