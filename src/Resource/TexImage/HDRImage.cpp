/*
 * Decodes Radiance HDR pictures into one packed 32-bit value per pixel, with the full 8-bit
 * exponents optionally kept beside them. The file and memory entry points lead to
 * ReadRadianceMemory, which skips the header, parses the resolution line, checks how much picture
 * the data holds and then decodes scanline by scanline. The packed value has room for just five
 * exponent bits, so WithSharedExponent rebuilds a texel from it and the separate exponent byte.
 */
#include "Resource/TexImage/HDRImage.h"

#include <cstdio>
#include <cstring>

#include "Resource/TexImage/ImageLimits.h"
#include "Resource/TexImage/ReaderRefusal.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"

namespace Tovra {
namespace TexImage {

namespace {

// Walks over borrowed bytes without running past them: Get returns -1 at the end and on each later
// call. A copy has its own position, which lets ReadRadianceMemory scan ahead and still decode
// from the start. Unget belongs after a Get that returned a byte; after a failed one it would step
// back over an earlier byte.
class ByteCursor {
public:
    ByteCursor(const uint8_t* d, size_t s) : data(d), size(s) {}
    bool AtEnd() const { return pos >= size; }
    int Get() { return pos < size ? data[pos++] : -1; }
    void Unget() {
        if (pos > 0) {
            --pos;
        }
    }
    size_t Position() const { return pos; }
    void SetPosition(size_t p) { pos = p < size ? p : size; }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// One scanline of width pixels into line (4 bytes each), or only passed over when line is
// null. False at the end of the data or for runs that would leave the line.
bool ReadFlat(ByteCursor& in, uint8_t* line, int width, int start) {
    int shift = 0;
    for (int x = start; x < width;) {
        uint8_t p[4];
        for (int k = 0; k < 4; ++k) {
            int c = in.Get();
            if (c < 0) {
                return false;
            }
            p[k] = static_cast<uint8_t>(c);
        }
        if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
            // Repeats the previous pixel; there is none before the first.
            if (x == 0 || shift > 24) {
                return false;
            }
            // Runs that follow each other directly supply higher bytes of one length: counts 5 and
            // then 2 repeat the pixel 5 + (2 << 8) = 517 times. 64 bits are needed because 255 <<
            // 24 doesn't fit an int.
            int64_t count = int64_t(p[3]) << shift;
            if (count > width - x) {
                return false;
            }
            for (int64_t i = 0; line && i < count; ++i) {
                std::memcpy(line + 4 * (x + i), line + 4 * (x - 1), 4);
            }
            x += static_cast<int>(count);
            shift += 8;
        } else {
            if (line) {
                std::memcpy(line + 4 * x, p, 4);
            }
            ++x;
            shift = 0;
        }
    }
    return true;
}

// Tells the scanline layouts apart. For widths from 8 to 32767, the bytes 2, 2 and a third below
// 128 mark run-length coding by component; anything else is read as flat pixels.
bool ReadScanline(ByteCursor& in, uint8_t* line, int width) {
    if (width < 8 || width > 32767) {
        return ReadFlat(in, line, width, 0);
    }
    int first = in.Get();
    if (first < 0) {
        return false;
    }
    if (first != 2) {
        in.Unget();
        return ReadFlat(in, line, width, 0);
    }
    // Testing the last byte is enough, since Get keeps returning -1 once the data has ended.
    int b1 = in.Get(), b2 = in.Get(), b3 = in.Get();
    if (b3 < 0) {
        return false;
    }
    if (b1 != 2 || (b2 & 0x80)) {
        if (line) {
            line[0] = 2;
            line[1] = static_cast<uint8_t>(b1);
            line[2] = static_cast<uint8_t>(b2);
            line[3] = static_cast<uint8_t>(b3);
        }
        // The four bytes already read were the first pixel, so the flat reader goes on at pixel 1.
        return ReadFlat(in, line, width, 1);
    }
    // The components follow one another as four separate planes. A code above 128 repeats one
    // byte, so 131, 7 gives three sevens; a code from 1 to 128 is followed by that many literal
    // bytes.
    for (int component = 0; component < 4; ++component) {
        for (int x = 0; x < width;) {
            int count = in.Get();
            if (count < 0) {
                return false;
            }
            if (count > 128) {
                count -= 128;
                int value = in.Get();
                if (value < 0 || count > width - x) {
                    return false;
                }
                for (int i = 0; line && i < count; ++i) {
                    line[4 * (x + i) + component] = static_cast<uint8_t>(value);
                }
                x += count;
            } else {
                if (count == 0 || count > width - x) {
                    return false;
                }
                for (int i = 0; i < count; ++i, ++x) {
                    int value = in.Get();
                    if (value < 0) {
                        return false;
                    }
                    if (line) {
                        line[4 * x + component] = static_cast<uint8_t>(value);
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

bool ReadRadianceMemory(const uint8_t* data, size_t size, int& width, int& height,
                        std::vector<uint32_t>& pixels, std::vector<uint8_t>* exponents) {
    width = height = 0;
    pixels.clear();
    if (exponents) {
        exponents->clear();
    }
    if (!data || size < 11 || std::memcmp(data, "#?RADIANCE", 10) != 0) {
        return false;
    }
    ByteCursor in(data, size);
    in.SetPosition(11);
    // Header lines up to and including the first empty one; the skipped byte ends the first
    // line, so a header without further lines ends at once.
    int previous = data[10];
    for (;;) {
        int c = in.Get();
        if (c < 0) {
            TellRefusal("HDR header has no end: no empty line before the end of the file");
            return false;
        }
        if (c == '\n' && previous == '\n') {
            break;
        }
        previous = c;
    }
    char resolution[128] = {};
    size_t n = 0;
    for (;;) {
        int c = in.Get();
        if (c < 0 || c == '\n') {
            break;
        }
        // An overlong line is cut at 127 characters but still consumed to its end, so the cursor
        // lands on the first scanline.
        if (n + 1 < sizeof(resolution)) {
            resolution[n++] = static_cast<char>(c);
        }
    }
    long h = 0, w = 0;
    // Only this axis order is taken, with the height before the width: rows from top to bottom,
    // pixels from left to right.
    if (std::sscanf(resolution, "-Y %ld +X %ld", &h, &w) != 2) {
        TellRefusal("HDR resolution line \"%s\" is not read", resolution);
        return false;
    }
    if (w <= 0 || h <= 0 || !AcceptImageSize(w, h, 4)) {
        return false;
    }
    // Run-length scanlines start 2, 2 and a width below 32,768; their longest run is one
    // two-byte code for 127 bytes of one component.
    const size_t start = in.Position();
    const int64_t held = int64_t(size - start);
    const bool runLength = w >= 8 && w <= 32767 && held >= 3 && data[start] == 2 && data[start + 1] == 2 &&
                           !(data[start + 2] & 0x80);
    if (runLength && !AcceptImageExpansion(held, int64_t(w) * h * 4, 127, 2)) {
        return false;
    }
    // Flat scanlines may repeat a pixel with chained run codes, whose counts multiply: what
    // the data holds is found by passing over the scanlines once, in time of the file's size.
    int64_t decodedRows = 0;
    // A null line makes ReadScanline check and skip without writing, and working on a copy leaves
    // the real cursor at the first scanline for the decode below.
    for (ByteCursor probe = in; decodedRows < h && ReadScanline(probe, nullptr, int(w));) {
        ++decodedRows;
    }
    if (!AcceptImageData(decodedRows * w * 4, int64_t(w) * h * 4)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.assign(size_t(w) * size_t(h), 0);
    if (exponents) {
        exponents->assign(size_t(w) * size_t(h), 0);
    }
    std::vector<uint8_t> line(size_t(w) * 4);
    for (int y = 0; y < height; ++y) {
        if (!ReadScanline(in, line.data(), width)) {
            break;  // rows after a broken scanline stay zero
        }
        uint32_t* out = pixels.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = line.data() + 4 * x;
            // The mantissas go into 9-bit fields whose top bit stays clear. Only the low five
            // exponent bits fit, so an exponent of 129 is stored as 1, which is why exponents
            // keeps the whole byte.
            out[x] =
                uint32_t(p[0]) | (uint32_t(p[1]) << 9) | (uint32_t(p[2]) << 18) | (uint32_t(p[3] & 31) << 27);
        }
        if (exponents) {
            uint8_t* e = exponents->data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                e[x] = line[4 * x + 3];
            }
        }
    }
    return true;
}

bool ReadRadianceFile(const char* fullPath, int& width, int& height, std::vector<uint32_t>& pixels,
                      std::vector<uint8_t>* exponents) {
    width = height = 0;
    pixels.clear();
    if (exponents) {
        exponents->clear();
    }
    FILE* file = fullPath ? FileIO::Os::OpenRegular(fullPath, "rb") : nullptr;
    if (!file) {
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof(block), file)) > 0) {
        // Tested before the block is added, so the buffer never holds more than the limit.
        if (bytes.size() + n > size_t(kMaxImageBytes)) {
            std::fclose(file);
            return false;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    std::fclose(file);
    return ReadRadianceMemory(bytes.data(), bytes.size(), width, height, pixels, exponents);
}

bool HDRImage::Load(const FileIO::Path& path) {
    return ReadRadianceFile(path.GetFullPath().GetText(), width, height, pixels, &exponents);
}

bool HDRImage::LoadFromMemory(const uint8_t* data, size_t size) {
    return ReadRadianceMemory(data, size, width, height, pixels, &exponents);
}

// Replaces the cut exponent in packed with one rebuilt from the whole Radiance exponent and the
// given bias, clamped to the five bits of its field. With exponent 129 and bias 15, e is 16 and a
// mantissa of 128 becomes 256: 256 / 512 x 2^(16 - 15) = 1, the same as 128 / 256 x 2^1.
uint32_t WithSharedExponent(uint32_t packed, uint8_t radianceExponent, int bias) {
    int e = int(radianceExponent) - 128 + bias;
    e = e < 0 ? 0 : (e > 31 ? 31 : e);
    // A Radiance mantissa m stands for m / 256 x 2^(E - 128); the texel's 9-bit field for
    // f / 512 x 2^(e - bias). So the field holds twice the mantissa.
    uint32_t out = uint32_t(e) << 27;
    for (int shift = 0; shift < 27; shift += 9) {
        uint32_t m = ((packed >> shift) & 0x1FF) * 2;
        out |= (m > 0x1FF ? 0x1FF : m) << shift;
    }
    return out;
}

}  // namespace TexImage
}  // namespace Tovra
