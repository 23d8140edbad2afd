#pragma once
// The glyph table of a GUI bitmap font, read from the text form of a ".fnt" description: one
// page, glyphs keyed by UTF-16 unit, kerning amounts kept on the second character's glyph.
// Needs only the foundation, so the fuzz build takes it in alone.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tovra {
namespace Gui {

class EGuiBMGlyph {
public:
    // The amount for that previous character; 0 for previous 0 or an unknown pair.
    int GetKerning(int previous) const { return kerning.empty() ? 0 : FindKerning(previous); }
    // Overwrites the pair of that previous character, else appends one. The only writer of
    // kerning: it keeps the pairs' index in step.
    void SetKerning(int previous, int amount);

    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    int32_t xadvance = 0;
    int32_t channel = 0;
    // (previous character, amount) in the order they were first set.
    std::vector<std::pair<int32_t, int32_t>> kerning;

private:
    int FindKerning(int previous) const;

    // Up to this many pairs a scan is quicker than hashing; past it the index below is kept.
    static constexpr size_t kKerningScanLimit = 16;

    // The slot of that previous character in kerningSlots: its pair's, or the free one it
    // would take.
    size_t FindKerningSlot(int32_t previous) const;
    void RebuildKerningSlots(size_t slotCount);

    // Open addressing over the pairs, so a font tool's thousands of pairs on one glyph read and
    // look up in constant time: position in kerning + 1 (0 is a free slot), a power of two long,
    // at most three quarters full. Empty while the pairs are few enough to scan.
    std::vector<uint32_t> kerningSlots;
};

class EGuiBMFont {
public:
    // Text lines longer than this are cut to it; the rest of such a line is skipped.
    static constexpr int kMaxLineLength = 999;
    // The largest design size read: a label's fitting steps its size down from it, so the
    // file must not decide how long that takes. Larger line heights are clamped to it.
    static constexpr int32_t kMaxLineHeight = 4096;

    virtual ~EGuiBMFont();

    // The glyph of that code; with create, a zeroed glyph of that id when there is none.
    EGuiBMGlyph* GetGlyph(int code, bool create) {
        if (IsFlatCode(code) && (flatGlyphs[code] != nullptr || !create)) {
            return flatGlyphs[code];
        }
        return GetIndexedGlyph(code, create);
    }
    void Clear();
    // Reads a description file. A file that does not open, or a binary description (not read),
    // changes nothing; malformed lines end the reading early and keep what was read. False when
    // the file did not open, is binary, or gave no glyph (each but the first logs one line).
    bool Read(const char* path);
    // The same over bytes already in memory (the file's text with its line ends).
    void ReadText(const char* data, size_t size);

    std::string GetTextureName() const { return textureName; }
    void SetTextureName(const std::string& name) { textureName = name; }
    int GetGlyphCount() const { return static_cast<int>(glyphs.size()); }
    const EGuiBMGlyph* GetGlyphAt(int index) const { return glyphs[index].get(); }

    int32_t lineHeight = 16;
    int32_t base = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    std::string textureName;
    std::string fontPath;

private:
    static bool IsFlatCode(int code) { return code >= 0 && code < kFlatGlyphCount; }
    // GetGlyph past the flat table, and every creation.
    EGuiBMGlyph* GetIndexedGlyph(int code, bool create);
    // False when the line ends the reading.
    bool ReadLine(const char* line, size_t length);
    // The line height a "common" line gives, within kMaxLineHeight either way.
    void SetLineHeight(int32_t value);

    // The line height a file gave before it was clamped, for the one log line after the read.
    int32_t clampedLineHeight = 0;

    // Codes below this are looked up in flatGlyphs, which GetGlyph and Clear keep in step with
    // the index: most labels' text stays in this range and is looked up per character.
    static constexpr int kFlatGlyphCount = 256;

    std::vector<std::unique_ptr<EGuiBMGlyph>> glyphs;
    std::unordered_map<int32_t, EGuiBMGlyph*> index;
    std::array<EGuiBMGlyph*, kFlatGlyphCount> flatGlyphs{};
};

}  // namespace Gui
}  // namespace Tovra
