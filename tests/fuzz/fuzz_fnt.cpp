// Fuzz target: the GUI's ".fnt" bitmap-font description, read from a file as the font reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratchFile.h"
#include "Sources/GuiBMFont.h"
#include "foundation/Debugger.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Debugger::LogMask = 0;
    const std::string path = FuzzScratchFile::Write("font.fnt", data, size);
    if (path.empty())
        return 0;
    Gui::EGuiBMFont table;
    table.Read(path.c_str());
    // The design size stays within the bound that keeps a label's fitting short.
    if (table.lineHeight > Gui::EGuiBMFont::kMaxLineHeight ||
        table.lineHeight < -Gui::EGuiBMFont::kMaxLineHeight)
        __builtin_trap();
    // Every glyph the table holds is found again, and its kerning answers.
    for (int i = 0; i < table.GetGlyphCount(); ++i) {
        const Gui::EGuiBMGlyph* glyph = table.GetGlyphAt(i);
        if (table.GetGlyph(glyph->id, false) == nullptr)
            __builtin_trap();
        (void)glyph->GetKerning(glyph->id);
    }
    return 0;
}
