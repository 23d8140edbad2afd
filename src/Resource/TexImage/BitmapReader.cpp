#include "Resource/TexImage/BitmapReader.h"

#include <cstdio>
#include <cstring>

#include "Resource/TexImage/ImageLimits.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace TexImage {

namespace {

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Shift and width of a channel mask, and the value scaled to 8 bits.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit MaskChannel(uint32_t m) : mask(m) {
        if (m == 0) {
            return;
        }
        while (!((m >> shift) & 1)) {
            ++shift;
        }
        for (uint32_t v = m; v; v &= v - 1) {
            ++bits;
        }
    }

    uint8_t Scale(uint32_t pixel) const {
        uint32_t v = (pixel & mask) >> shift;
        if (bits <= 8) {
            int fill = 8 - bits;
            v <<= fill;
            if (v != 0) {
                v |= (1u << fill) - 1;
            }
            return static_cast<uint8_t>(v);
        }
        return static_cast<uint8_t>(v >> (bits - 8));
    }
};

// Walks 8-bit run-length codes from pos: run(x, y, n, value, literal) for each run, n copies of
// value when literal is null, else the n indices at literal. Ends at the end of the data, at the
// end-of-bitmap code or past the last row.
template <class Run>
void WalkRle8(const uint8_t* data, size_t size, size_t pos, int64_t height, Run run) {
    int64_t x = 0, y = 0;
    while (pos + 2 <= size) {
        int count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            run(x, y, count, value, nullptr);
            x += count;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (pos + 2 > size) {
                break;
            }
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
        } else {
            const int n = size - pos < size_t(value) ? int(size - pos) : value;
            run(x, y, n, 0, data + pos);
            x += n;
            pos += size_t(n);
            if ((pos & 1) && pos < size) {
                ++pos;
            }
        }
        if (y >= height) {
            break;
        }
    }
}

}  // namespace

bool BitmapReader::Read(const char* fullPath) {
    FILE* file = fullPath ? FileIO::Os::OpenRegular(fullPath, "rb") : nullptr;
    if (!file) {
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(block, 1, sizeof(block), file)) > 0) {
        if (bytes.size() + n > size_t(kMaxImageBytes)) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    std::fclose(file);
    if (tooLarge) {
        pixels.clear();
        return false;
    }
    return ReadMemory(bytes.data(), bytes.size());
}

bool BitmapReader::ReadMemory(const uint8_t* data, size_t size) {
    pixels.clear();
    fileHeader = FileHeader();
    infoHeader = InfoHeader();
    if (!data || size < 14) {
        return false;
    }
    fileHeader.signature = Le16(data);
    fileHeader.fileSize = Le32(data + 2);
    fileHeader.reserved = Le32(data + 6);
    fileHeader.pixelOffset = Le32(data + 10);
    if (data[0] != 0x42 || data[1] != 0x4D) {
        return false;
    }
    // The info header is taken as 108 bytes; what the file lacks reads as zero.
    uint8_t info[108] = {};
    std::memcpy(info, data + 14, size - 14 < sizeof(info) ? size - 14 : sizeof(info));
    InfoHeader& h = infoHeader;
    h.headerSize = Le32(info);
    h.width = static_cast<int32_t>(Le32(info + 4));
    h.height = static_cast<int32_t>(Le32(info + 8));
    h.planes = Le16(info + 12);
    h.bitCount = Le16(info + 14);
    h.compression = Le32(info + 16);
    h.imageSize = Le32(info + 20);
    h.xResolution = static_cast<int32_t>(Le32(info + 24));
    h.yResolution = static_cast<int32_t>(Le32(info + 28));
    h.coloursUsed = Le32(info + 32);
    h.coloursImportant = Le32(info + 36);
    h.redMask = Le32(info + 40);
    h.greenMask = Le32(info + 44);
    h.blueMask = Le32(info + 48);
    h.alphaMask = Le32(info + 52);

    int bits = h.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return false;
    }
    // 4-bit run-length data is not decoded, and nothing above bit fields is known.
    if (h.compression == 2 || h.compression > 3) {
        return false;
    }
    int64_t width = h.width < 0 ? -int64_t(h.width) : h.width;
    int64_t height = h.height < 0 ? -int64_t(h.height) : h.height;
    if (width == 0 || height == 0 || !AcceptImageSize(width, height, 4)) {
        return false;  // no picture, or more than an image may hold
    }
    const uint64_t rowBytes = ((uint64_t(width) * bits + 31) / 32) * 4;
    const int64_t pixelBytes = fileHeader.pixelOffset < size ? int64_t(size - fileHeader.pixelOffset) : 0;
    if (h.compression == 1) {
        // 8-bit run-length: one two-byte code repeats a value at most 255 times.
        if (!AcceptImageExpansion(int64_t(size), width * height, 255, 2)) {
            return false;
        }
    } else if (!AcceptImageData(pixelBytes, int64_t(rowBytes) * height)) {
        return false;
    }

    // Colour table: always 256 zeroed entries, so that any index a file names stays inside.
    uint8_t table[256 * 4] = {};
    int tableSize = bits <= 8 ? 1 << bits : 0;
    int used = h.coloursUsed == 0 || h.coloursUsed > uint32_t(tableSize) ? tableSize : int(h.coloursUsed);
    uint64_t tableStart = 14 + uint64_t(h.headerSize);
    for (int i = 0; i < used; ++i) {
        uint64_t at = tableStart + uint64_t(i) * 4;
        if (at + 4 > size) {
            break;
        }
        std::memcpy(table + 4 * i, data + at, 4);
    }
    // Writers leave the reserved byte of every entry 0: such a table carries no alpha and
    // the picture is opaque. A table with any reserved byte set keeps its alpha.
    bool tableAlpha = false;
    for (int i = 0; i < 256; ++i) {
        tableAlpha = tableAlpha || table[4 * i + 3] != 0;
    }
    if (!tableAlpha) {
        for (int i = 0; i < 256; ++i) {
            table[4 * i + 3] = 255;
        }
    }

    size_t pos = fileHeader.pixelOffset < size ? fileHeader.pixelOffset : size;
    if (h.compression == 1) {
        // The pixels the runs reach, counted before the picture is made: data that ends (or
        // skips) early is not made up with a picture of zeros.
        int64_t reached = 0;
        WalkRle8(data, size, pos, height, [&](int64_t x, int64_t y, int n, int, const uint8_t*) {
            const int64_t from = x < 0 ? 0 : x, to = x + n < width ? x + n : width;
            if (y < height && to > from) {
                reached += to - from;
            }
        });
        if (!AcceptDecodedPart(reached, width * height, "pixels")) {
            return false;
        }
    }
    pixels.assign(size_t(width * height * 4), 0);
    auto put = [&](int64_t x, int64_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        if (x < 0 || x >= width || y < 0 || y >= height) {
            return;
        }
        uint8_t* p = pixels.data() + size_t((y * width + x) * 4);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    };
    auto putIndex = [&](int64_t x, int64_t y, int index) {
        const uint8_t* e = table + 4 * index;
        put(x, y, e[2], e[1], e[0], e[3]);
    };

    if (h.compression == 1) {
        // 8-bit run-length pairs; every write is bounded by the picture.
        WalkRle8(data, size, pos, height,
                 [&](int64_t x, int64_t y, int n, int value, const uint8_t* literal) {
                     for (int i = 0; i < n; ++i) {
                         putIndex(x + i, y, literal ? literal[i] : value);
                     }
                 });
        return true;
    }

    MaskChannel red(h.redMask), green(h.greenMask), blue(h.blueMask), alpha(h.alphaMask);
    // Bit fields without an alpha mask are opaque; so is a plain 32-bit picture whose fourth
    // bytes are all 0, as writers leave them. One that really carries alpha keeps it.
    const bool maskAlpha = h.alphaMask != 0;
    bool byteAlpha = false;
    if (bits == 32 && h.compression == 0) {
        for (int64_t y = 0; y < height && !byteAlpha; ++y) {
            uint64_t rowStart = pos + uint64_t(y) * rowBytes;
            if (rowStart + rowBytes > size) {
                break;
            }
            for (int64_t x = 0; x < width && !byteAlpha; ++x) {
                byteAlpha = data[rowStart + uint64_t(x) * 4 + 3] != 0;
            }
        }
    }
    for (int64_t y = 0; y < height; ++y) {
        uint64_t rowStart = pos + uint64_t(y) * rowBytes;
        if (rowStart + rowBytes > size) {
            break;  // rows the file lacks stay zero
        }
        const uint8_t* row = data + rowStart;
        for (int64_t x = 0; x < width; ++x) {
            if (bits <= 8) {
                int perByte = 8 / bits;
                int shift = 8 - bits * int(x % perByte + 1);
                putIndex(x, y, (row[x / perByte] >> shift) & ((1 << bits) - 1));
            } else if (h.compression == 3) {
                uint32_t v = 0;
                if (bits == 16) {
                    v = Le16(row + x * 2);
                } else if (bits == 32) {
                    v = Le32(row + x * 4);
                } else {
                    put(x, y, 0, 0, 0, 0);
                    continue;
                }
                put(x, y, red.Scale(v), green.Scale(v), blue.Scale(v), maskAlpha ? alpha.Scale(v) : 255);
            } else if (bits == 16) {
                uint32_t v = Le16(row + x * 2);
                put(x, y, uint8_t(((v >> 10) & 31) * 8), uint8_t(((v >> 5) & 31) * 8), uint8_t((v & 31) * 8),
                    255);
            } else if (bits == 24) {
                const uint8_t* p = row + x * 3;
                put(x, y, p[2], p[1], p[0], 255);
            } else {
                const uint8_t* p = row + x * 4;
                put(x, y, p[2], p[1], p[0], byteAlpha ? p[3] : 255);
            }
        }
    }
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
