#include "Resource/TexImage/TextureImageJPG.h"

#include <vector>

#include "Resource/TexImage/FileImageStream.h"
#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/ImageLimits.h"
#include "Resource/TexImage/JpegStreamGlue.h"
#include "Resource/TexImage/ReaderRefusal.h"
#include "Resource/TexImage/RgbaRowsTarget.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace TexImage {

namespace {

// The decoded picture as R, G, B, A rows top-down into rows made for the header's size; grey
// arrives a byte a pixel at the end of its row and is widened in place, level i to (i, i, i) as the
// image's grey table has it. False for a kind the image path refuses as well. A libjpeg error jumps
// out of here; nothing is owned here.
bool ReadRgbaRows(jpeg_decompress_struct& cinfo, uint8_t* rgba) {
    const int components = cinfo.output_components;
    if ((components != 1 && components != 4) || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height) {
        return false;
    }
    uint8_t table[256 * 4];
    for (int i = 0; i < 256; ++i) {
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i);
        table[4 * i + 3] = 255;
    }
    const size_t outBytes = size_t(cinfo.output_width) * 4;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = rgba + size_t(cinfo.output_scanline) * outBytes;
        JSAMPROW into = components == 4 ? row : row + outBytes - cinfo.output_width;
        jpeg_read_scanlines(&cinfo, &into, 1);
        if (components == 1) {
            ExpandIndexRow(into, 1, static_cast<int>(cinfo.output_width), table, row);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// libjpeg warns of corrupt data (a bad code, a marker or the end of the file inside a scan) and
// goes on, making up the rest of the scan from nothing. Data that breaks before half of the
// picture's rows decoded leaves a picture that is mostly made up: the decode is stopped there
// (back to the error manager's return point) and the picture refused, with one line.
struct CorruptDataWatch {
    jpeg_progress_mgr base;
    JpegErrorManager* errors = nullptr;
    long warningsBefore = 0;  // warnings of the header, before any scan
    bool checked = false;
};

// Called before each row of blocks is read (and each row put out): the first warning of a scan
// is measured by the rows of blocks the data reached, the broken one counted.
void CheckCorruptData(j_common_ptr common) {
    auto* watch = reinterpret_cast<CorruptDataWatch*>(common->progress);
    if (watch->checked || common->err->num_warnings <= watch->warningsBefore) {
        return;
    }
    watch->checked = true;
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    const int64_t height = cinfo->image_height;
    // A warning in a later scan of a progressive file comes after the first scan covered it all.
    int64_t reached = cinfo->input_scan_number > 1
                          ? height
                          : int64_t(cinfo->input_iMCU_row) * cinfo->max_v_samp_factor * DCTSIZE;
    if (reached > height) {
        reached = height;
    }
    if (!AcceptDecodedPart(reached, height, "rows")) {
        longjmp(watch->errors->returnPoint, 1);
    }
}

}  // namespace

TextureImageJPG::TextureImageJPG() = default;
TextureImageJPG::~TextureImageJPG() {
    ownPalette.Clear();
}

bool TextureImageJPG::Load(const FileIO::Path& p) {
    palette = nullptr;
    path = p;
    FileImageStream in(p, "rb");
    return in.IsOpen() && LoadFromStream(in);
}

bool TextureImageJPG::SaveFile(const FileIO::Path& p) {
    path = p;
    FileImageStream out(p, "wb");
    return out.IsOpen() && SaveToStream(out);
}

bool TextureImageJPG::LoadFromStream(ImageStream& stream) {
    palette = nullptr;
    RgbaRowsTarget* const target = rowsTarget;
    rowsTarget = nullptr;
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = InstallJpegErrorManager(errors);
    if (setjmp(errors.returnPoint)) {
        // A fatal decoder error leaves its message; the corrupt-data watch has logged its own line.
        if (errors.message[0] != 0) {
            const BasicType::String name = path.GetFullPath();
            TellRefusal("JPEG file %s refused: %s", name.GetLength() > 0 ? name.GetText() : "(in memory)",
                        errors.message);
        }
        jpeg_destroy_decompress(&cinfo);
        ReleasePixels();  // no half-made picture stays behind
        return false;
    }
    jpeg_create_decompress(&cinfo);
    InstallJpegSource(&cinfo, stream);
    jpeg_read_header(&cinfo, TRUE);
    CorruptDataWatch watch;
    watch.base.progress_monitor = CheckCorruptData;
    watch.errors = &errors;
    watch.warningsBefore = errors.base.num_warnings;
    cinfo.progress = &watch.base;
    // The decoder's own buffers follow the header's size: refuse before they are made.
    // Every 8 x 8 block of the fullest component takes at least one bit (its DC code in the
    // first scan, progressive or not): at most 512 pixels a byte.
    if (!AcceptImageSize(cinfo.image_width, cinfo.image_height, 3) ||
        !AcceptImageExpansion(stream.Size(), int64_t(cinfo.image_width) * cinfo.image_height, 512, 1)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // A target that takes the picture gets it instead of this image's pixels (the size checks above
    // are all that Create could refuse for these depths).
    uint8_t* rgba = nullptr;
    if (target != nullptr) {
        ReleasePixels();
        rgba = target->Rows(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    }
    if (cinfo.jpeg_color_space != JCS_GRAYSCALE) {
        cinfo.quantize_colors = FALSE;
        cinfo.desired_number_of_colors = 256;
        // Colour arrives as B, G, R, the order the rows keep, or as R, G, B, A into a target's
        // rows; CMYK and YCCK files have no such conversion and fail here.
        cinfo.out_color_space = rgba != nullptr ? JCS_EXT_RGBA : JCS_EXT_BGR;
    }
    jpeg_start_decompress(&cinfo);
    if (rgba != nullptr) {
        const bool decoded = ReadRgbaRows(cinfo, rgba);
        jpeg_destroy_decompress(&cinfo);
        return decoded;
    }
    int components = cinfo.output_components;
    if ((components != 1 && components != 3) ||
        !Create(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 8 * components,
                -1)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (components == 1) {
        ownPalette.SetCount(256);
        ownPalette.SetGreyRamp();
        palette = &ownPalette;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = Row(height - 1 - static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool TextureImageJPG::SaveToStream(ImageStream& stream) {
    if (!pixels) {
        return false;
    }
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = InstallJpegErrorManager(errors);
    std::vector<JSAMPLE> scanline(size_t(width) * 3);
    if (setjmp(errors.returnPoint)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    InstallJpegDestination(&cinfo, stream);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            uint8_t r = 0, g = 0, b = 0;
            GetPixelColor(x, y, r, g, b);
            double R = r, G = g, B = b;
            JSAMPLE* out = scanline.data() + size_t(x) * 3;
            out[0] = static_cast<JSAMPLE>(static_cast<int>(0.299 * R + 0.587 * G + 0.114 * B));
            out[1] = static_cast<JSAMPLE>(static_cast<int>(0.5 * B - (0.16874 * R + 0.33126 * G) + 128));
            out[2] = static_cast<JSAMPLE>(static_cast<int>(0.5 * R - 0.41869 * G - 0.08131 * B + 128));
        }
        JSAMPROW row = scanline.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
