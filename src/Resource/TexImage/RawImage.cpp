/*
 * Fills a RawImage from BMP or TGA data, read from a file or from memory, as gapless rows with the
 * top one first. The BMP loaders let a BitmapReader parse and pass its result to TakeBitmap, which
 * checks and reorders it, while the TGA loader decodes the bytes itself. Create sizes the pixel
 * storage and starts by dropping the old contents, so a refused load leaves an empty image, not
 * the previous picture. Pointers from GetPixels do not survive a new load.
 */
#include "Resource/TexImage/RawImage.h"

#include <cstring>

#include "Resource/TexImage/BitmapReader.h"
#include "Resource/TexImage/FileImageStream.h"
#include "Resource/TexImage/ImageLimits.h"
#include "Resource/TexImage/ReaderRefusal.h"
#include "foundation/Debugger.h"
#include "foundation/Path.h"

namespace Tovra {
namespace TexImage {

namespace {

// Builds the value from single bytes, so the host's byte order and the alignment of p do not
// matter: 0x40, 0x01 gives 0x0140 = 320.
uint16_t TgaLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

// Clear comes first, so a refused size loses the old pixels too and leaves the requested channel
// count set.
bool RawImage::Create(int w, int h, int c) {
    Clear(c);
    if (w < 0 || h < 0 || c <= 0 || !AcceptImageSize(w, h, c)) {
        return false;
    }
    width = w;
    height = h;
    pixels.assign(size_t(w) * size_t(h) * size_t(c), 0);
    return true;
}

void RawImage::Clear(int c) {
    channels = c;
    pixels.clear();
    // clear() alone keeps the capacity; this asks for the memory back as well.
    pixels.shrink_to_fit();
    width = height = 0;
}

bool RawImage::LoadBMP(const FileIO::Path& path) {
    return LoadBMPFromFile(path.GetFullPath().GetText());
}

bool RawImage::LoadTGA(const FileIO::Path& path) {
    Clear(3);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        return false;
    }
    return LoadTGAFromMemory(bytes.data(), bytes.size(), path.GetWindowsPath().GetText());
}

bool RawImage::LoadBMPFromMemory(const uint8_t* data, size_t size) {
    BitmapReader reader;
    bool ok = reader.ReadMemory(data, size);
    return TakeBitmap(reader, ok);
}

bool RawImage::LoadBMPFromFile(const char* fullPath) {
    BitmapReader reader;
    bool ok = reader.Read(fullPath);
    return TakeBitmap(reader, ok);
}

bool RawImage::TakeBitmap(BitmapReader& reader, bool ok) {
    const BitmapReader::InfoHeader& info = reader.GetInfoHeader();
    // Sizes are made positive in 64 bits, because -2147483648 has no positive counterpart in an
    // int.
    int64_t w = info.width < 0 ? -int64_t(info.width) : info.width;
    int64_t h = info.height < 0 ? -int64_t(info.height) : info.height;
    // The copy below reads h full rows of 4-byte pixels, so the reader's pixel count must match
    // the header exactly before anything is copied.
    if (!ok || int64_t(reader.GetPixelCount()) != w * h || !Create(int(w), int(h), 4)) {
        Clear(4);
        return false;
    }
    // A positive height stores the bottom row first; the result is always top-down.
    size_t rowBytes = size_t(w) * 4;
    for (int64_t y = 0; y < h; ++y) {
        // With a positive height of 3, output row 0 takes file row 2 and output row 2 takes file
        // row 0.
        int64_t fileRow = info.height > 0 ? h - 1 - y : y;
        std::memcpy(pixels.data() + size_t(y) * rowBytes,
                    reader.GetPixels().data() + size_t(fileRow) * rowBytes, rowBytes);
    }
    return ok;
}

bool RawImage::LoadTGAFromMemory(const uint8_t* data, size_t size, const char* nameForLog) {
    Clear(3);
    const char* name = nameForLog ? nameForLog : "";
    // The header takes 18 bytes, and the fields below reach up to data[17].
    if (!data || size < 18) {
        return false;
    }
    int idLength = data[0];
    int colourMapType = data[1];
    int imageType = data[2];
    int colourMapLength = TgaLe16(data + 5);
    int colourMapEntryBits = data[7];
    int w = TgaLe16(data + 12);
    int h = TgaLe16(data + 14);
    int depth = data[16];
    int descriptor = data[17];
    // Only uncompressed true-colour data is read; colour-mapped, grey and run-length files
    // are refused rather than decoded as garbage.
    if (imageType != 2 || colourMapType > 1 || (depth != 16 && depth != 24 && depth != 32)) {
        Debugger::LogFiltered(Debugger::LogMediaOpen, "------------------- Unknown TGA %s", name);
        // Shown by the default log mask, so a user learns why the texture is the fallback.
        TellRefusal("TGA %s: image type %d, depth %d is not read (only uncompressed true colour)", name,
                    imageType, depth);
        return false;
    }
    if (depth == 24) {
        Debugger::Log("------------------------log 24bit, %d %d %s", w, h, name);
    } else if (depth == 32) {
        Debugger::Log("------------------------log 32bit, %d %d %s", w, h, name);
    }
    // The ID field and a colour map (of no use for true colour) lie between header and pixels.
    size_t start = 18 + size_t(idLength);
    // Entry sizes round up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes, so
    // without an ID field the pixels start at 530.
    if (colourMapType == 1) {
        start += size_t(colourMapLength) * size_t((colourMapEntryBits + 7) / 8);
    }
    int bytesPerPixel = depth / 8;
    size_t dataBytes = size_t(w) * size_t(h) * size_t(bytesPerPixel);
    // Must precede the subtractions size - start below, which are unsigned and would wrap to a
    // huge count.
    if (start > size) {
        TellRefusal("TGA %s: its ID field and colour map run past the end of the file (%zu of %zu bytes)",
                    name, start, size);
        return false;
    }
    // Refusing a zero width here also keeps the rowsHeld division from dividing by 0.
    if (w == 0 || h == 0 || !AcceptImageData(int64_t(size - start), int64_t(dataBytes))) {
        return false;
    }
    int outChannels = depth == 32 ? 4 : 3;
    if (!Create(w, h, outChannels)) {
        return false;
    }
    bool topFirst = (descriptor & 0x20) != 0;
    const uint8_t* src = data + start;
    // Rows a file cut short lacks stay zero.
    const int rowsHeld = int((size - start) / (size_t(w) * size_t(bytesPerPixel)));
    // Only whole rows count: at 100 pixels of 24 bits a row takes 300 bytes, so 1000 bytes hold 3
    // rows. In a bottom-first file the missing rows are the top of the picture.
    for (int fileRow = 0; fileRow < h && fileRow < rowsHeld; ++fileRow) {
        int y = topFirst ? fileRow : h - 1 - fileRow;
        uint8_t* dst = pixels.data() + size_t(y) * size_t(w) * size_t(outChannels);
        for (int x = 0; x < w; ++x, src += bytesPerPixel, dst += outChannels) {
            if (depth == 16) {
                int v = TgaLe16(src);
                // Stretches 5 bits to the full byte range: 31 becomes 255 and 16 becomes 131. The
                // top bit of v is ignored.
                dst[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
                dst[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
                dst[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
            } else {
                // The file stores blue first, so the outer two bytes swap places.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                if (depth == 32) {
                    dst[3] = src[3];
                }
            }
        }
    }
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
