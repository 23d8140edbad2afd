#include "Resource/TexImage/TextureImagePNG.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <functional>
#include <vector>

#include "Resource/TexImage/ImageLimits.h"
#include "Resource/TexImage/FileImageStream.h"
#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/ReaderRefusal.h"
#include "Resource/TexImage/RgbaRowsTarget.h"
#include "foundation/Debugger.h"
#include "foundation/Path.h"

namespace Tovra {
namespace TexImage {

namespace {

// The largest ancillary chunk (colour profile, palette of suggestions...) read into memory.
constexpr png_alloc_size_t kMaxPngChunkBytes = 4 << 20;

void ReadFromStream(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<ImageStream*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        size_t chunk = length - done;
        if (chunk > 0x40000000) {
            chunk = 0x40000000;
        }
        int n = stream->Read(data + done, static_cast<int>(chunk));
        if (n <= 0) {
            png_error(png, "Read Error");
        }
        done += static_cast<size_t>(n);
    }
}

void WriteToStream(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<ImageStream*>(png_get_io_ptr(png));
    if (length > 0x7fffffff || stream->Write(data, static_cast<int>(length)) != static_cast<int>(length)) {
        png_error(png, "Write Error");
    }
}

void FlushStream(png_structp png) {
    auto* stream = static_cast<ImageStream*>(png_get_io_ptr(png));
    if (!stream->Flush()) {
        png_error(png, "Write Error");
    }
}

// libpng reports through these; the answer of Load/Save carries the failure, so nothing
// is printed to the console.
void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// A file that cannot be read says why, in the load-error category the default mask shows.
void OnPngReadError(png_structp png, png_const_charp message) {
    const auto* image = static_cast<const TextureImagePNG*>(png_get_error_ptr(png));
    TellRefusal("PNG %s: %s", image ? image->GetPath().GetRelative().GetText() : "", message ? message : "");
    png_longjmp(png, 1);
}

// Runs work with libpng's error return point set; false when libpng raised an error. The
// work runs in its own frame, so no local of the caller is left in doubt after the jump.
template <class Work>
bool GuardedWrite(png_structp png, Work work) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    work();
    return true;
}

// Decodes the rest of the picture as R, G, B, A rows into rgba: colour straight into place (a filler
// byte after R, G, B), grey and palette samples as one index a byte, each row then turned into colour
// through the table where it lies. An interlaced index picture is gathered in indexRows first, since
// every pass touches every row. A libpng error jumps out of here; nothing is owned here.
void ReadRgbaRows(png_structp png, png_infop info, png_uint_32 w, png_uint_32 h, int channels,
                  const TextureImagePalette* palette, uint8_t* rgba, std::vector<png_byte>& indexRows) {
    uint8_t table[256 * 4];
    const bool indexed = channels < 3;
    if (indexed) {
        RgbaOfPalette(*palette, table);
        png_set_packing(png);
    } else if (channels == 3) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t outBytes = size_t(w) * 4;
    if (rowBytes != (indexed ? size_t(w) * size_t(channels) : outBytes)) {
        png_error(png, "unexpected row layout");
    }
    if (!indexed) {
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 i = 0; i < h; ++i) {
                png_read_row(png, rgba + size_t(i) * outBytes, nullptr);
            }
        }
        return;
    }
    if (passes > 1) {
        indexRows.assign(rowBytes * h, 0);
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 i = 0; i < h; ++i) {
                png_read_row(png, indexRows.data() + size_t(i) * rowBytes, nullptr);
            }
        }
        for (png_uint_32 i = 0; i < h; ++i) {
            ExpandIndexRow(indexRows.data() + size_t(i) * rowBytes, channels, int(w), table,
                           rgba + size_t(i) * outBytes);
        }
        return;
    }
    for (png_uint_32 i = 0; i < h; ++i) {
        uint8_t* row = rgba + size_t(i) * outBytes;
        uint8_t* indices = row + (outBytes - rowBytes);
        png_read_row(png, indices, nullptr);
        ExpandIndexRow(indices, channels, int(w), table, row);
    }
}

}  // namespace

TextureImagePNG::TextureImagePNG() = default;
TextureImagePNG::~TextureImagePNG() {
    ownPalette.Clear();
}

bool TextureImagePNG::Load(const FileIO::Path& p) {
    palette = nullptr;
    path = p;
    FileImageStream in(p, "rb");
    return in.IsOpen() && LoadFromStream(in);
}

bool TextureImagePNG::Save(const FileIO::Path& p, const BasicType::String&) {
    path = p;
    FileImageStream out(p, "wb");
    return out.IsOpen() && SaveToStream(out);
}

bool TextureImagePNG::LoadFromStream(ImageStream& stream) {
    palette = nullptr;
    RgbaRowsTarget* const target = rowsTarget;
    rowsTarget = nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnPngReadError, OnPngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Declared before the return point so that a libpng error leaves them intact.
    std::vector<png_byte> rows;
    std::vector<png_bytep> rowPointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &stream, ReadFromStream);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    // Ancillary chunks are read whole: a length field must not decide how much is allocated.
    // Text is never used, so it is passed over without being kept at all.
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    static const png_byte kTextChunks[] = {'t', 'E', 'X', 't', 0,   'z', 'T', 'X',
                                           't', 0,   'i', 'T', 'X', 't', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    int channels;
    switch (type) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            channels = 1;
            break;
        case PNG_COLOR_TYPE_RGB:
            channels = 3;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            channels = 2;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            channels = 4;
            break;
        default:
            png_error(png, "unsupported colour type");
    }
    int bpp;
    if (channels == 1) {
        bpp = depth == 16 ? 8 : depth == 2 ? 4 : depth;
    } else if (channels == 2) {
        bpp = 8;
    } else {
        bpp = channels * 8;
    }
    // Deflate's longest match is 258 bytes for a code of at least two bits: no more than
    // 1,032 bytes come out of one byte. The filtered rows carry one filter byte each.
    const int64_t filteredBytes = int64_t(h) * (1 + (int64_t(w) * channels * depth + 7) / 8);
    if (!AcceptImageExpansion(stream.Size(), filteredBytes, 1032, 1)) {
        png_error(png, "image data too short");
    }
    // A target that takes the picture gets it instead of this image's pixels.
    uint8_t* rgba = nullptr;
    if (target != nullptr) {
        if (!CanHold(static_cast<int>(w), static_cast<int>(h), bpp)) {
            png_error(png, "image too large");
        }
        ReleasePixels();
        rgba = target->Rows(static_cast<int>(w), static_cast<int>(h));
    }
    if (rgba == nullptr && !Create(static_cast<int>(w), static_cast<int>(h), bpp, type)) {
        png_error(png, "image too large");
    }
    rgbOrder = channels == 3;

    if (bpp <= 8) {
        ownPalette.SetCount(1 << bpp);
        palette = &ownPalette;
        png_colorp plte = nullptr;
        int plteCount = 0;
        if (png_get_PLTE(png, info, &plte, &plteCount) && plte) {
            ownPalette.SetFromTriples(reinterpret_cast<const uint8_t*>(plte), plteCount);
        } else if (depth == 2 && channels == 1) {
            static const uint8_t kGreys[4] = {0, 85, 170, 255};
            for (int i = 0; i < 4; ++i) {
                ownPalette.SetEntry(i, kGreys[i], kGreys[i], kGreys[i]);
            }
        } else {
            ownPalette.SetGreyRamp();
        }
    }

    // Samples of 16 bits keep their high byte.
    png_set_strip_16(png);
    if (rgba != nullptr) {
        ReadRgbaRows(png, info, w, h, channels, palette, rgba, rows);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);

    // An interlaced image is gathered whole, since every pass touches every row; any other
    // goes through one row buffer.
    bool whole = passes > 1;
    rows.assign(whole ? rowBytes * h : rowBytes, 0);
    if (whole) {
        rowPointers.resize(h);
        for (png_uint_32 i = 0; i < h; ++i) {
            rowPointers[i] = rows.data() + size_t(i) * rowBytes;
        }
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 i = 0; i < h; ++i) {
                png_read_row(png, rowPointers[i], nullptr);
            }
        }
    }
    for (png_uint_32 i = 0; i < h; ++i) {
        const png_byte* src = rows.data() + (whole ? size_t(i) * rowBytes : 0);
        if (!whole) {
            png_read_row(png, rows.data(), nullptr);
        }
        uint8_t* dst = Row(static_cast<int>(h - 1 - i));
        if (channels == 4) {
            for (png_uint_32 x = 0; x < w; ++x, src += 4, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = src[3];
            }
        } else if (channels == 2) {
            for (png_uint_32 x = 0; x < w; ++x) {
                dst[x] = src[2 * x];  // the grey level indexes the grey ramp; alpha has no room
            }
        } else if (depth == 2 && channels == 1) {
            // Widen 2-bit indices to 4 bits, keeping each value.
            for (png_uint_32 x = 0; x < w; ++x) {
                int v = (src[x / 4] >> (6 - 2 * (x % 4))) & 3;
                if (x % 2 == 0) {
                    dst[x / 2] = static_cast<uint8_t>(v << 4);
                } else {
                    dst[x / 2] |= static_cast<uint8_t>(v);
                }
            }
        } else {
            std::memcpy(dst, src, rowBytes < size_t(stride) ? rowBytes : size_t(stride));
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

namespace {

// Writes the picture's header and the rows that rowAt fills in (row 0 on top), into the stream.
// Quick: one cheap row filter and zlib's fastest level.
bool WriteRows(ImageStream& stream, int width, int height, int depth, int type,
               const std::vector<png_color>& plte, bool quick,
               const std::function<void(int, png_byte*)>& rowAt, size_t rowBytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Buffers live outside the guarded work: a libpng error jumps past its frame.
    std::vector<png_byte> row(rowBytes);
    bool ok = GuardedWrite(png, [&]() {
        png_set_write_fn(png, &stream, WriteToStream, FlushStream);
        png_set_IHDR(png, info, width, height, depth, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (quick) {
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
            png_set_compression_level(png, 1);
        }
        if (!plte.empty()) {
            png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
        }
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            rowAt(y, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    });
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

bool TextureImagePNG::SaveToStream(ImageStream& stream) {
    if (!pixels) {
        return false;
    }
    // The written colour type follows the depth, so that rows always match what libpng
    // expects; depths below 8 bits are written at their own palette or grey depth.
    int depth, type;
    bool withPalette = false;
    switch (bitsPerPixel) {
        case 1:
        case 2:
        case 4:
        case 8:
            depth = bitsPerPixel;
            withPalette = (colourType & 1) && palette;
            type = withPalette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
            break;
        case 24:
            depth = 8;
            type = PNG_COLOR_TYPE_RGB;
            break;
        case 32:
            depth = 8;
            type = PNG_COLOR_TYPE_RGB_ALPHA;
            break;
        default:
            return false;
    }
    std::vector<png_color> plte(withPalette ? size_t(1) << depth : 0);
    for (size_t i = 0; i < plte.size(); ++i) {
        palette->GetColor(static_cast<int>(i), plte[i].red, plte[i].green, plte[i].blue);
    }
    const size_t rowBytes = (size_t(width) * size_t(bitsPerPixel) + 7) / 8;
    const int bytesPerPixel = bitsPerPixel / 8;
    // The image keeps its rows from the bottom.
    return WriteRows(stream, width, height, depth, type, plte, false, [&](int y, png_byte* row) {
        const uint8_t* src = Row(height - 1 - y);
        if (bytesPerPixel >= 3 && !rgbOrder) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = src + size_t(x) * bytesPerPixel;
                png_byte* q = row + size_t(x) * bytesPerPixel;
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                if (bytesPerPixel == 4) {
                    q[3] = p[3];
                }
            }
        } else {
            std::memcpy(row, src, rowBytes);
        }
    }, rowBytes);
}

bool SaveRgbaRowsQuickly(const FileIO::Path& path, int width, int height,
                         const std::function<void(int, uint8_t*)>& rowAt) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    FileImageStream out(path, "wb");
    return out.IsOpen() && WriteRows(out, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, {}, true, rowAt,
                                     size_t(width) * 4);
}

}  // namespace TexImage
}  // namespace Tovra
