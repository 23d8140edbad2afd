/*
 * Loads the first picture of a GIF as an indexed image and saves an indexed image as a one-picture
 * GIF. Loading walks the blocks up to that picture, builds the palette, then passes LZW codes from
 * CodeReader through DecodeImageData to LineWriter. Saving runs the other way, with EncodePixels
 * feeding CodeWriter between the header and the trailer. The stream position links the steps, so
 * each must consume exactly its own bytes. The transparent index has to be known before
 * BuildPalette runs.
 */
#include "Resource/TexImage/CTextureImageGIF.h"

#include "Resource/TexImage/ImageLimits.h"

#include <cstring>
#include <vector>

#include "foundation/Debugger.h"
#include "Resource/TexImage/FileImageStream.h"
#include "Resource/TexImage/ImageStream.h"

namespace Tovra {
namespace TexImage {

namespace {

// GIF codes have at most 12 bits, which limits the table to 4096 entries.
constexpr int kMaxCodes = 4096;

// A stream may deliver fewer bytes than asked for, so reading goes on until all n have come. On
// failure the buffer may be partly filled.
bool ReadExact(ImageStream& in, void* buffer, int n) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        int got = in.Read(p, n);
        if (got <= 0) {
            return false;
        }
        p += got;
        n -= got;
    }
    return true;
}

// Gives 0 to 255, or -1 when no byte can be read.
int ReadByte(ImageStream& in) {
    uint8_t b;
    return ReadExact(in, &b, 1) ? b : -1;
}

// Skips data sub-blocks up to and including the terminating empty one.
bool SkipSubBlocks(ImageStream& in) {
    // A size byte can name at most 255 bytes, so every sub-block fits.
    uint8_t block[255];
    for (;;) {
        int size = ReadByte(in);
        if (size < 0) {
            return false;
        }
        if (size == 0) {
            return true;
        }
        if (!ReadExact(in, block, size)) {
            return false;
        }
    }
}

// Codes taken least significant bit first from the data sub-blocks.
class CodeReader {
public:
    explicit CodeReader(ImageStream& s) : in(s) {}

    // -1 at the end of the data or on a read error.
    int Next(int width) {
        // New bytes go above the bits left over, so a code may span bytes and sub-blocks. At width
        // 9, the bytes 00 03 give code 256 and leave 7 bits holding 1. At most 11 bits are left
        // when a byte is added, well within the 32 of the accumulator.
        while (bitCount < width) {
            if (blockPos == blockSize) {
                if (ended) {
                    return -1;
                }
                int size = ReadByte(in);
                // The empty sub-block is the regular end of the data. Once it is consumed, the
                // ended flag keeps Finish from reading into whatever follows.
                if (size <= 0 || !ReadExact(in, block, size)) {
                    ended = true;
                    return -1;
                }
                blockSize = size;
                blockPos = 0;
            }
            bits |= uint32_t(block[blockPos++]) << bitCount;
            bitCount += 8;
        }
        int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        return code;
    }

    // Reads the remaining sub-blocks so that the stream stands after the image data.
    void Finish() {
        // Decoding usually stops at the end code or a full picture, with the terminating sub-block
        // still unread.
        if (!ended) {
            SkipSubBlocks(in);
        }
    }

private:
    ImageStream& in;
    uint8_t block[255] = {};
    int blockSize = 0;
    int blockPos = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    bool ended = false;
};

// Places each finished line of indices at its memory row.
class LineWriter {
public:
    LineWriter(TextureImageBase& image, bool interlaced) : image(image), interlaced(interlaced) {
        line.assign(size_t(image.GetWidth()), 0);
        height = image.GetHeight();
    }

    // False once every row has been written.
    bool Put(uint8_t index) {
        ++decoded;
        line[filled++] = index;
        if (filled == line.size()) {
            return Flush();
        }
        return true;
    }

    // Also called after the last code, to store a row the data left incomplete; only its filled
    // part is copied.
    bool Flush() {
        if (filled == 0 || done) {
            return !done;
        }
        // Picture rows count from the top and memory rows from the bottom: in a 10-row image,
        // picture row 0 goes to memory row 9.
        uint8_t* row = image.Row(height - 1 - pictureRow);
        if (row) {
            std::memcpy(row, line.data(), filled);
        }
        filled = 0;
        Advance();
        return !done;
    }

    // Pixels the data gave, whole rows and the start of the row it ended in.
    int64_t Decoded() const { return decoded; }

private:
    void Advance() {
        if (!interlaced) {
            done = ++pictureRow >= height;
            return;
        }
        // First row and row distance of the four interlace passes. Ten rows arrive in the order 0,
        // 8, 4, 2, 6, 1, 3, 5, 7, 9.
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        pictureRow += kStep[pass];
        // A loop, because a low picture may have no row in a pass: with 2 rows, the passes
        // starting at 4 and 2 are skipped.
        while (pictureRow >= height) {
            if (++pass >= 4) {
                done = true;
                return;
            }
            pictureRow = kStart[pass];
        }
    }

    TextureImageBase& image;
    bool interlaced;
    std::vector<uint8_t> line;
    size_t filled = 0;
    int height = 0;
    int pictureRow = 0;
    int pass = 0;
    bool done = false;
    int64_t decoded = 0;
};

// The pixels decoded: decoding stops where the data ends or a code is invalid.
int64_t DecodeImageData(ImageStream& in, TextureImageBase& image, bool interlaced) {
    int minimum = ReadByte(in);
    if (minimum < 2 || minimum > 9) {
        return 0;
    }
    // Each table entry is a string, kept as the code of its beginning and its last pixel. The
    // arrays outlive the call and hold old entries, so a code must be checked against next before
    // it is looked up.
    static thread_local uint16_t prefix[kMaxCodes];
    static thread_local uint8_t suffix[kMaxCodes];
    static thread_local uint8_t stack[kMaxCodes + 1];
    // The two codes after the plain pixel values are reserved. A minimum of 8 gives clear 256, end
    // 257, first free code 258 and codes of 9 bits to start with.
    const int clear = 1 << minimum, end = clear + 1;
    for (int i = 0; i < clear; ++i) {
        prefix[i] = 0;
        suffix[i] = static_cast<uint8_t>(i);
    }
    int width = minimum + 1, next = clear + 2, previous = -1;
    uint8_t first = 0;
    CodeReader codes(in);
    LineWriter lines(image, interlaced);
    for (;;) {
        int code = codes.Next(width);
        if (code < 0 || code == end) {
            break;
        }
        if (code == clear) {
            width = minimum + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        int top = 0;
        int current = code;
        if (previous < 0) {
            if (code > clear) {
                break;  // no string to extend yet: invalid
            }
        } else if (code == next) {
            // The previous string plus its own first character.
            stack[top++] = first;
            // Happens when the encoder uses a string as soon as it has defined it. With 8-bit
            // indices, the pixels 5 5 5 arrive as 5 and 258 while 258 is still undefined here; it
            // must be 5 followed by 5.
            current = previous;
        } else if (code > next) {
            break;  // beyond the table: invalid
        }
        // Unwinds the string from its last pixel to its first. A prefix is always a lower code
        // than its entry, so the walk ends at a plain pixel value.
        while (current >= clear) {
            stack[top++] = suffix[current];
            current = prefix[current];
        }
        first = static_cast<uint8_t>(current);
        stack[top++] = first;
        // The new entry is the previous string plus the first pixel of this one, so it can only be
        // added after the walk. A full table stays as it is until a clear code comes.
        if (previous >= 0 && next < kMaxCodes) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = first;
            ++next;
            // When next reaches 512, the following code is read with 10 bits.
            if (next == (1 << width) && width < 12) {
                ++width;
            }
        }
        previous = code;
        bool more = true;
        // Popping restores the pixel order. Pixels beyond the last row are dropped.
        while (top > 0 && more) {
            more = lines.Put(stack[--top]);
        }
        if (!more) {
            break;
        }
    }
    lines.Flush();
    codes.Finish();
    return lines.Decoded();
}

// Packs codes least significant bit first into sub-blocks of at most 254 bytes.
class CodeWriter {
public:
    explicit CodeWriter(ImageStream& s) : out(s) {}

    void Put(int code, int width) {
        // Fewer than 8 bits are pending between calls, so a 12-bit code fits. Code 256 at width 9
        // writes the byte 00 and leaves one bit set.
        bits |= uint32_t(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            Byte(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    }

    void Finish() {
        // The last bits are padded with zeros to a whole byte. The empty sub-block that ends the
        // data is left to SaveToStream.
        if (bitCount > 0) {
            Byte(static_cast<uint8_t>(bits & 0xFF));
            bits = 0;
            bitCount = 0;
        }
        FlushBlock();
    }

    bool Failed() const { return failed; }

private:
    void Byte(uint8_t b) {
        // Slot 0 is kept for the size, so that a sub-block goes out in one write.
        block[1 + blockSize++] = b;
        if (blockSize == 254) {
            FlushBlock();
        }
    }

    void FlushBlock() {
        if (blockSize == 0) {
            return;
        }
        block[0] = static_cast<uint8_t>(blockSize);
        if (out.Write(block, blockSize + 1) != blockSize + 1) {
            // Remembered instead of returned, so encoding runs on and SaveToStream asks once at
            // the end.
            failed = true;
        }
        blockSize = 0;
    }

    ImageStream& out;
    uint8_t block[256] = {};
    int blockSize = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    bool failed = false;
};

// A prime above the number of codes: each probe step can reach every slot, and a free slot is
// always left to end the search.
constexpr int kHashSize = 5003;

void EncodePixels(const TextureImageBase& image, CodeWriter& out) {
    const int clear = 256, end = 257;
    // -1 marks a free slot; real keys are never negative.
    std::vector<int32_t> keys(kHashSize, -1);
    std::vector<uint16_t> values(kHashSize, 0);
    int width = 9, next = 258;
    auto reset = [&]() {
        std::fill(keys.begin(), keys.end(), -1);
        width = 9;
        next = 258;
    };
    out.Put(clear, width);
    int current = -1;
    // Memory rows run from the bottom, so the highest one is the top of the picture and is encoded
    // first.
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            int pixel = image.GetPixelIndex(x, y) & 0xFF;
            if (current < 0) {
                current = pixel;
                continue;
            }
            // The pixel sits above the 12 bits of the code, so each pair has its own key: pixel 5
            // after code 5 gives 20485. The first probe stays below 4096, inside the table.
            int32_t key = (int32_t(pixel) << 12) + current;
            int probe = (pixel << 4) ^ current;
            int step = probe == 0 ? 1 : kHashSize - probe;
            bool found = false;
            while (keys[size_t(probe)] >= 0) {
                if (keys[size_t(probe)] == key) {
                    current = values[size_t(probe)];
                    found = true;
                    break;
                }
                probe -= step;
                if (probe < 0) {
                    probe += kHashSize;
                }
            }
            // While the extended string is known, nothing is written and current just moves to its
            // code. Otherwise the known part is written and a new string starts at this pixel.
            if (found) {
                continue;
            }
            out.Put(current, width);
            current = pixel;
            if (next < kMaxCodes) {
                keys[size_t(probe)] = key;
                values[size_t(probe)] = static_cast<uint16_t>(next);
                ++next;
                // Compares with > where the decoder uses ==, because the decoder's table is one
                // entry behind. Both go to 10 bits after the same code, with next at 513 here and
                // at 512 there.
                if (next > (1 << width) && width < 12) {
                    ++width;
                }
            } else {
                // Sent at the old width, since the decoder only returns to 9 bits after reading
                // it. The pixel in current carries over as a plain value.
                out.Put(clear, width);
                reset();
            }
        }
    }
    if (current >= 0) {
        out.Put(current, width);
    }
    out.Put(end, width);
    out.Finish();
}

}  // namespace

CTextureImageGIF::CTextureImageGIF() = default;
CTextureImageGIF::~CTextureImageGIF() {
    ownPalette.Clear();
}

void CTextureImageGIF::BuildPalette(const uint8_t* table, int entries) {
    int t = transparentIndex;
    // With a transparent index the palette has 256 entries, those after the file's table filled
    // with white; otherwise it has just the file's entries.
    ownPalette.SetCount(t >= 0 ? 256 : entries);
    bool anyWhite = false;
    for (int i = 0; i < entries; ++i) {
        uint8_t r = table[3 * i], g = table[3 * i + 1], b = table[3 * i + 2];
        if (r == 0 && g == 0 && b == 0 && i != t) {
            r = g = b = 1;  // pure black is kept for the transparent entry
        }
        anyWhite = anyWhite || (r == 255 && g == 255 && b == 255);
        ownPalette.SetEntry(i, r, g, b);
    }
    if (t >= 0) {
        ownPalette.SetEntry(t, 0, 0, 0);
        for (int i = entries; i < 256; ++i) {
            ownPalette.SetEntry(i, 255, 255, 255);
        }
        if (entries == 256 && !anyWhite) {
            ownPalette.SetEntry(255, 255, 255, 255);
        }
    }
    palette = &ownPalette;
}

bool CTextureImageGIF::Load(const FileIO::Path& p) {
    palette = nullptr;
    path = p;
    FileImageStream in(p, "rb");
    return in.IsOpen() && LoadFromStream(in);
}

bool CTextureImageGIF::SaveFile(const FileIO::Path& p) {
    // Tested before the file is opened, so an unsuitable image leaves the target alone.
    // SaveToStream tests again for callers with a stream of their own.
    if (bitsPerPixel > 8) {
        Debugger::LogFiltered(Debugger::LogMediaOpen, "GIF Images must be 8 bit or less");
        return false;
    }
    FileImageStream out(p, "wb");
    if (!out.IsOpen()) {
        Debugger::LogFiltered(Debugger::LogMediaOpen, "Can't open GIF for writing");
        return false;
    }
    return SaveToStream(out);
}

bool CTextureImageGIF::LoadFromStream(ImageStream& in) {
    palette = nullptr;
    transparentIndex = -1;
    uint8_t screen[13];
    // Only the first four characters are compared, which admits both GIF87a and GIF89a.
    if (!ReadExact(in, screen, 13) || std::memcmp(screen, "GIF8", 4) != 0) {
        return false;
    }
    uint8_t table[768];
    int tableEntries = 0;
    if (screen[10] & 0x80) {
        // The low three bits give the size: 7 means 256 colours, or 768 bytes, which just fills
        // the table.
        tableEntries = 1 << ((screen[10] & 7) + 1);
        if (!ReadExact(in, table, 3 * tableEntries)) {
            return false;
        }
    }
    for (;;) {
        int introducer = ReadByte(in);
        if (introducer == '!') {
            int label = ReadByte(in);
            if (label < 0) {
                break;
            }
            // The graphic control extension: a size byte of 4, then flags whose lowest bit says
            // that control[4] is the transparent index. SkipSubBlocks consumes the terminator that
            // follows.
            if (label == 0xF9) {
                uint8_t control[5];
                if (!ReadExact(in, control, 5) || control[0] != 4) {
                    break;
                }
                if (control[1] & 1) {
                    transparentIndex = control[4];
                }
            }
            if (!SkipSubBlocks(in)) {
                break;
            }
        } else if (introducer == ',') {
            uint8_t descriptor[9];
            if (!ReadExact(in, descriptor, 9)) {
                break;
            }
            // The picture's offset on the screen, in the first four bytes, is not used; the image
            // is as large as the picture.
            int w = descriptor[4] | (descriptor[5] << 8);
            int h = descriptor[6] | (descriptor[7] << 8);
            int packed = descriptor[8];
            if (packed & 0x80) {
                // The picture's own table replaces the global one read earlier.
                tableEntries = 1 << ((packed & 7) + 1);
                if (!ReadExact(in, table, 3 * tableEntries)) {
                    return false;
                }
            }
            // A code of n bits names a string of at most 2^n pixels, and codes are at most
            // 12 bits: every bit of the data yields at most 4,096 / 12 pixels.
            if (!AcceptImageSize(w, h, 1) || !AcceptImageExpansion(in.Size(), int64_t(w) * h, 8 * 4096, 12) ||
                !Create(w, h, 8, -1)) {
                return false;
            }
            if (tableEntries > 0) {
                BuildPalette(table, tableEntries);
            }
            const int64_t decoded = DecodeImageData(in, *this, (packed & 0x40) != 0);
            if (!AcceptDecodedPart(decoded, int64_t(w) * h, "pixels")) {
                // A picture with too little data is given up whole, leaving neither pixels nor a
                // palette behind.
                ReleasePixels();
                palette = nullptr;
                return false;
            }
            // The first picture is the image; later frames of an animation are not read.
            return true;
        } else {
            break;
        }
    }
    // A file without a picture gives no image.
    return false;
}

bool CTextureImageGIF::SaveToStream(ImageStream& out) {
    if (bitsPerPixel > 8) {
        Debugger::LogFiltered(Debugger::LogMediaOpen, "GIF Images must be 8 bit or less");
        return false;
    }
    if (!pixels) {
        return false;
    }
    // Screen header, 256 colours, picture descriptor and code size: 792 bytes in all.
    uint8_t header[13 + 768 + 10 + 1];
    uint8_t* p = header;
    // No transparent index is written, so one found while loading is not carried over.
    std::memcpy(p, "GIF87a", 6);
    p += 6;
    auto le16 = [&](int v) {
        *p++ = static_cast<uint8_t>(v & 0xFF);
        *p++ = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    // 0xE7 after the size announces a global table of 256 colours, so the loop below writes that
    // many whatever the palette holds.
    le16(width);
    le16(height);
    *p++ = 0xE7;
    *p++ = 0;
    *p++ = 0;
    for (int i = 0; i < 256; ++i) {
        uint8_t r = 0, g = 0, b = 0;
        if (palette) {
            palette->GetColor(i, r, g, b);  // entries beyond the palette stay black
        } else {
            r = g = b = static_cast<uint8_t>(i);  // an image without a table is grey
        }
        *p++ = r;
        *p++ = g;
        *p++ = b;
    }
    *p++ = ',';
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    *p++ = 0;
    *p++ = 8;
    // The final header byte, 8, must agree with the clear code 256 and the 9-bit starting width in
    // EncodePixels.
    int headerBytes = static_cast<int>(p - header);
    bool ok = out.Write(header, headerBytes) == headerBytes;
    CodeWriter codes(out);
    EncodePixels(*this, codes);
    // The empty sub-block that ends the picture data, then the end mark of the file.
    const uint8_t trailer[2] = {0, ';'};
    ok = ok && !codes.Failed() && out.Write(trailer, 2) == 2;
    // Flush stands first so that it runs even after an earlier failure.
    ok = out.Flush() && ok;
    if (!ok) {
        Debugger::LogFiltered(Debugger::LogMediaOpen, "Write Error in GIF file");
    }
    return ok;
}

}  // namespace TexImage
}  // namespace Tovra
