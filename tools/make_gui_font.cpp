// Renders the GUI's default bitmap font: the page image F1_0.png and its description F1.fnt
// (text form: "common", "page", "char" and "kerning" lines, fields by position), for ASCII and the
// Hangul syllables of the engine's default texts. The glyphs are white; their coverage is alpha.
// Characters the font lacks are left out and named in one line; texts show nothing for them.
//
// The committed files come from NanumGothic (Debian's fonts-nanum, SIL Open Font License 1.1,
// which allows shipping rendered glyphs), which has every character:
//   apt-get install fonts-nanum
//   build/plain/tools/vistaleaf-make-gui-font --force /usr/share/fonts/truetype/nanum/NanumGothic.ttf
//   enginedata
// DejaVu Sans (fonts-dejavu-core, installed by scripts/install-deps) has ASCII but no Hangul.
// Usage: vistaleaf-make-gui-font [--force] FONT_FILE ENGINEDATA_FOLDER (prints both files it writes)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "KeptFiles.h"
#include "ToolCommandLine.h"

using namespace Tovra;

namespace {

// Used both as the FreeType pixel height and as the size in the description's info line, so the
// two agree.
constexpr int kPixelSize = 32;
constexpr int kPageWidth = 512;
// Transparent pixels kept at the page's edges and between neighbouring glyphs; the packing adds it
// after each glyph and below each row.
constexpr int kPadding = 1;

// One character's bitmap and metrics, in whole pixels. x and y are its top left corner on the
// page, counted from the top, and stay 0 until the packing sets them. coverage holds width *
// height bytes, top row first without gaps between rows; it is empty for a glyph without pixels,
// such as the space, which still needs its xadvance.
struct RenderedGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    std::vector<uint8_t> coverage;
};

// The 95 printable ASCII codes, then the syllables in the order of the literal. The search keeps
// each id single, so a syllable may be repeated in the literal without giving two char lines for
// one id.
std::vector<uint32_t> Characters() {
    std::vector<uint32_t> ids;
    for (uint32_t c = 32; c < 127; ++c)
        ids.push_back(c);
    // The Hangul of the default texts: "텍스트", "한글", "버튼", and a few neighbours.
    for (char32_t c : std::u32string(U"텍스트한글버튼가나다라마바사아자차카타파하"))
        if (std::find(ids.begin(), ids.end(), c) == ids.end())
            ids.push_back(c);
    return ids;
}

// Smallest power of two not below value: 164 gives 256, 256 stays 256, and anything up to 1 gives
// 1.
int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value)
        p *= 2;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const ToolCommandLine::Parsed command = ToolCommandLine::Parse(
        argc, argv,
        "vistaleaf-make-gui-font [--force] FONT_FILE ENGINEDATA_FOLDER\n"
        "Renders FONT_FILE, a TrueType or OpenType font file, into ENGINEDATA_FOLDER/GUI/Font/F1_0.png\n"
        "and writes F1.fnt beside it: ASCII and the Hangul syllables of the engine's default texts.\n"
        "Characters the font lacks are left out (texts show nothing for them) and named in one line.\n"
        "DejaVu Sans, which scripts/install-deps installs, has ASCII but no Hangul:\n"
        "  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
        "NanumGothic (apt-get install fonts-nanum) has them all; the committed font comes from it.\n"
        "It prints both files it writes. Existing files are not replaced: the run writes nothing and\n"
        "ends with 1, unless --force is given.",
        2, 2, {KeptFiles::kForce});
    // A negative exit code means that the run goes on; any other ends it here.
    if (command.exitCode >= 0)
        return command.exitCode;
    const std::string folder = command.arguments[1] + "/GUI/Font";
    const std::vector<std::string> files = {folder + "/F1_0.png", folder + "/F1.fnt"};
    // Asked before the font is opened, so that a refused run has touched neither file.
    if (!KeptFiles::MayWrite(argv[0], files, ToolCommandLine::Has(command, KeptFiles::kForce)))
        return 1;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The order matters: the face needs the library and the size needs the face, and || stops at
    // the first failure. A width of 0 tells FreeType to use the height for both.
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, command.arguments[0].c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
        std::fprintf(stderr, "vistaleaf-make-gui-font: cannot open the font %s\n",
                     command.arguments[0].c_str());
        return 1;
    }
    // FreeType gives these metrics in 64ths of a pixel, so the shift by 6 yields whole pixels:
    // 1920 becomes 30.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);

    std::vector<RenderedGlyph> glyphs;
    const std::vector<uint32_t> characters = Characters();
    std::string missing;
    for (uint32_t id : characters) {
        const FT_UInt index = FT_Get_Char_Index(face, id);
        // Index 0 is the font's "missing glyph" shape. It is skipped, or a box would be drawn for
        // each character the font lacks.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
            char code[16];
            std::snprintf(code, sizeof code, " U+%04X", id);
            missing += code;
            continue;
        }
        // The face has a single slot, which the next FT_Load_Glyph overwrites, so everything
        // needed later is copied out of it here.
        const FT_GlyphSlot slot = face->glyph;
        RenderedGlyph g;
        g.id = id;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.xoffset = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, while yoffset counts down from the top of
        // the line: with an ascender of 30 and a bitmap_top of 23 the glyph starts 7 pixels down.
        g.yoffset = ascender - slot->bitmap_top;
        g.xadvance = static_cast<int>(slot->advance.x >> 6);
        for (int row = 0; row < g.height; ++row) {
            // Rows are pitch bytes apart, which can be more than the width, so they are copied one
            // at a time to leave the padding out.
            const uint8_t* line = slot->bitmap.buffer + row * slot->bitmap.pitch;
            g.coverage.insert(g.coverage.end(), line, line + g.width);
        }
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        std::fprintf(stderr, "vistaleaf-make-gui-font: the font %s has none of the characters\n",
                     command.arguments[0].c_str());
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return 1;
    }
    if (!missing.empty()) {
        std::fprintf(stderr,
                     "vistaleaf-make-gui-font: the font has no glyph for %zu of the %zu characters, "
                     "left out (texts show nothing for them):%s\n",
                     characters.size() - glyphs.size(), characters.size(), missing.c_str());
    }
    // Rows of glyphs, left to right, a pixel apart.
    int penX = kPadding, penY = kPadding, rowHeight = 0;
    for (RenderedGlyph& g : glyphs) {
        // A glyph must leave room for the padding on its right: at penX 500 a width of 11 ends at
        // exactly 512 and fits, while 12 gives 513 and starts a new row below the tallest glyph of
        // the last one.
        if (penX + g.width + kPadding > kPageWidth) {
            penX = kPadding;
            penY += rowHeight + kPadding;
            rowHeight = 0;
        }
        g.x = penX;
        g.y = penY;
        penX += g.width + kPadding;
        rowHeight = std::max(rowHeight, g.height);
    }
    // The last row has not been added to penY yet, hence rowHeight: 133 + 30 + 1 = 164 makes a
    // page 256 high.
    const int pageHeight = NextPowerOfTwo(penY + rowHeight + kPadding);

    TexImage::TextureImagePNG png;
    if (!png.Create(kPageWidth, pageHeight, 32, 6)) {
        std::fprintf(stderr, "vistaleaf-make-gui-font: cannot make the page image\n");
        return 1;
    }
    // The empty pixels are white too, with alpha 0, so that filtering at a glyph's edge blends the
    // alpha and does not darken the colour. Image rows are counted from the bottom, so y is
    // flipped here and in the glyph copy below.
    for (int y = 0; y < pageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            png.SetPixelRGBA(x, pageHeight - 1 - y, 255, 255, 255, 0);
    for (const RenderedGlyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                png.SetPixelRGBA(g.x + col, pageHeight - 1 - (g.y + row), 255, 255, 255,
                                 g.coverage[static_cast<size_t>(row * g.width + col)]);

    std::error_code made;
    std::filesystem::create_directories(folder, made);
    FileIO::Path pagePath;
    pagePath.SetAbsolute((folder + "/F1_0.png").c_str());
    if (!png.Save(pagePath, BasicType::String("png"))) {
        std::fprintf(stderr, "vistaleaf-make-gui-font: cannot write %s/F1_0.png\n", folder.c_str());
        return 1;
    }
    std::ostringstream out;
    // The fields are found by position, so their order is part of the format. The face must still
    // be open here, as it owns family_name.
    out << "info face=\"" << face->family_name << "\" size=" << kPixelSize
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    out << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << kPageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"F1_0.png\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const RenderedGlyph& g : glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    // Collected before being written, because their count comes first in the file.
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face)) {
        for (const RenderedGlyph& first : glyphs) {
            // Every ordered pair is asked, since "AV" and "VA" may differ and a glyph can be
            // kerned against itself.
            for (const RenderedGlyph& second : glyphs) {
                FT_Vector delta;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, first.id),
                                   FT_Get_Char_Index(face, second.id), FT_KERNING_DEFAULT, &delta) == 0 &&
                    (delta.x >> 6) != 0) {
                    kernings.push_back("kerning first=" + std::to_string(first.id) + " second=" +
                                       std::to_string(second.id) + " amount=" + std::to_string(delta.x >> 6));
                }
            }
        }
    }
    out << "kernings count=" << kernings.size() << "\n";
    for (const std::string& line : kernings)
        out << line << "\n";
    const std::string text = out.str();
    // Released once the kerning, the last use of the face, is done; the face goes before the
    // library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!FileIO::Os::WriteRegularFile((folder + "/F1.fnt").c_str(), text.data(), text.size())) {
        std::fprintf(stderr, "vistaleaf-make-gui-font: cannot write %s/F1.fnt\n", folder.c_str());
        return 1;
    }
    KeptFiles::PrintWritten(files);
    return 0;
}
