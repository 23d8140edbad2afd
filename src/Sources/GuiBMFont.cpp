#include "Sources/GuiBMFont.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/Debugger.h"
#include "foundation/File.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Gui {

namespace {

// Assembles text lines from the bytes of a file opened as text: "\r\n" arrives as "\n", and
// a line keeps only its first kMaxLineLength characters.
class FntLineSplitter {
public:
    // Feeds bytes; calls handle(line, length) for every whole line and stops (false) once the
    // handler answers false. A line wholly inside the bytes is handed over where it lies; only a
    // line cut by the end of the bytes is gathered in the buffer.
    template <class Handler>
    bool Feed(const char* data, size_t size, Handler& handle) {
        const char* at = data;
        const char* const end = data + size;
        while (at < end) {
            const char* newline =
                static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            if (newline == nullptr) {
                // A carriage return last in the bytes waits to see whether a line feed follows.
                const bool endsWithReturn = end[-1] == '\r';
                AppendText(at, static_cast<size_t>(end - at) - (endsWithReturn ? 1 : 0));
                pendingReturn = endsWithReturn;
                return true;
            }
            const char* last = newline;
            if (last > at && last[-1] == '\r') {
                --last;
            } else if (last == at) {
                pendingReturn = false;  // the held carriage return ended this line
            }
            const size_t count = static_cast<size_t>(last - at);
            bool go;
            if (length == 0 && !sawText && !pendingReturn) {
                go = handle(at, count < EGuiBMFont::kMaxLineLength ? count : EGuiBMFont::kMaxLineLength);
            } else {
                AppendText(at, count);
                go = EndLine(handle);
            }
            if (!go) {
                return false;
            }
            at = newline + 1;
        }
        return true;
    }
    // The last line, which has no line end.
    template <class Handler>
    void Finish(Handler& handle) {
        if (pendingReturn) {
            pendingReturn = false;
            Append('\r');
        }
        if (length > 0 || sawText) {
            EndLine(handle);
        }
    }

private:
    void Append(char c) { AppendText(&c, 1); }
    // Text of the current line; a carriage return held back is text after all.
    void AppendText(const char* text, size_t count) {
        if (pendingReturn) {
            pendingReturn = false;
            Append('\r');
        }
        if (count == 0) {
            return;
        }
        sawText = true;
        const size_t room = EGuiBMFont::kMaxLineLength - length;
        const size_t kept = count < room ? count : room;
        std::memcpy(line + length, text, kept);
        length += kept;
    }
    template <class Handler>
    bool EndLine(Handler& handle) {
        line[length] = '\0';
        const bool go = handle(line, length);
        length = 0;
        sawText = false;
        return go;
    }

    char line[EGuiBMFont::kMaxLineLength + 1];
    size_t length = 0;
    bool pendingReturn = false;
    bool sawText = false;
};

// Like the C library's integer conversion: leading white space, a sign, then digits; no digits
// reads 0, and a value past the int range stops at its end.
int32_t FntNumber(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= int64_t(INT32_MAX) + 1) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

struct FntToken {
    const char* text;
    size_t length;

    // The text after the first "="; empty without one.
    FntToken Value() const {
        const void* equals = std::memchr(text, '=', length);
        if (equals == nullptr) {
            return FntToken{text + length, 0};
        }
        const char* start = static_cast<const char*>(equals) + 1;
        return FntToken{start, length - static_cast<size_t>(start - text)};
    }
    int32_t Number() const {
        const FntToken value = Value();
        return FntNumber(value.text, value.length);
    }
    bool Is(const char* word) const {
        return length == std::strlen(word) && std::memcmp(text, word, length) == 0;
    }
};

// The binary form of the format starts "BMF" and a version byte; the text form starts with a
// line of words.
bool IsBinaryDescription(const char* data, size_t size) {
    if (size < 4 || std::memcmp(data, "BMF", 3) != 0) {
        return false;
    }
    const unsigned char version = static_cast<unsigned char>(data[3]);
    return version < 0x20 && version != '\t' && version != '\n' && version != '\r';
}

void FntRemoveAll(std::string& text, const char* piece) {
    const size_t n = std::strlen(piece);
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece)) {
        text.erase(at, n);
    }
}

}  // namespace

size_t EGuiBMGlyph::FindKerningSlot(int32_t previous) const {
    const size_t mask = kerningSlots.size() - 1;
    // Multiplicative hashing: the upper half of the product spreads runs of neighbouring codes.
    size_t slot = static_cast<size_t>((uint64_t(uint32_t(previous)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (kerningSlots[slot] != 0 && kerning[kerningSlots[slot] - 1].first != previous) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void EGuiBMGlyph::RebuildKerningSlots(size_t slotCount) {
    kerningSlots.assign(slotCount, 0);
    for (size_t i = 0; i < kerning.size(); ++i) {
        kerningSlots[FindKerningSlot(kerning[i].first)] = static_cast<uint32_t>(i + 1);
    }
}

int EGuiBMGlyph::FindKerning(int previous) const {
    if (previous == 0) {
        return 0;
    }
    if (!kerningSlots.empty()) {
        const uint32_t held = kerningSlots[FindKerningSlot(previous)];
        return held != 0 ? kerning[held - 1].second : 0;
    }
    for (const auto& pair : kerning) {
        if (pair.first == previous) {
            return pair.second;
        }
    }
    return 0;
}

void EGuiBMGlyph::SetKerning(int previous, int amount) {
    if (!kerningSlots.empty()) {
        const size_t slot = FindKerningSlot(previous);
        if (kerningSlots[slot] != 0) {
            kerning[kerningSlots[slot] - 1].second = amount;
            return;
        }
        kerning.emplace_back(previous, amount);
        kerningSlots[slot] = static_cast<uint32_t>(kerning.size());
        if (kerning.size() * 4 > kerningSlots.size() * 3) {
            RebuildKerningSlots(kerningSlots.size() * 2);
        }
        return;
    }
    for (auto& pair : kerning) {
        if (pair.first == previous) {
            pair.second = amount;
            return;
        }
    }
    kerning.emplace_back(previous, amount);
    if (kerning.size() > kKerningScanLimit) {
        RebuildKerningSlots(4 * kKerningScanLimit);
    }
}

EGuiBMFont::~EGuiBMFont() = default;

EGuiBMGlyph* EGuiBMFont::GetIndexedGlyph(int code, bool create) {
    const bool flat = IsFlatCode(code);
    if (index.empty() && !glyphs.empty()) {
        for (const auto& glyph : glyphs) {
            index.emplace(glyph->id, glyph.get());
        }
    }
    const auto found = index.find(code);
    if (found != index.end()) {
        return found->second;
    }
    if (!create) {
        return nullptr;
    }
    glyphs.emplace_back(new EGuiBMGlyph);
    EGuiBMGlyph* glyph = glyphs.back().get();
    glyph->id = code;
    index.emplace(code, glyph);
    if (flat) {
        flatGlyphs[code] = glyph;
    }
    return glyph;
}

void EGuiBMFont::Clear() {
    index.clear();
    glyphs.clear();
    flatGlyphs.fill(nullptr);
}

bool EGuiBMFont::ReadLine(const char* line, size_t length) {
    // Tokens at blanks only; a run of blanks makes no empty token. Fields sit at positions 0 to
    // 10, so only those are kept; the count goes on.
    constexpr size_t kKeptTokens = 11;
    FntToken tokens[kKeptTokens];
    size_t count = 0;
    for (size_t i = 0; i < length;) {
        while (i < length && line[i] == ' ') {
            ++i;
        }
        if (i == length) {
            break;
        }
        const size_t start = i;
        while (i < length && line[i] != ' ') {
            ++i;
        }
        if (count < kKeptTokens) {
            tokens[count] = FntToken{line + start, i - start};
        }
        ++count;
    }
    if (count == 0) {
        return true;
    }
    const FntToken& kind = tokens[0];
    if (kind.Is("common")) {
        if (count < 6) {
            return false;
        }
        SetLineHeight(tokens[1].Number());
        base = tokens[2].Number();
        textureWidth = tokens[3].Number();
        textureHeight = tokens[4].Number();
        return tokens[5].Number() == 1;
    }
    if (kind.Is("page")) {
        if (count >= 3) {
            const FntToken value = tokens[2].Value();
            std::string name(value.text, value.length);
            FntRemoveAll(name, "\"");
            FntRemoveAll(name, ".png");
            FntRemoveAll(name, ".tga");
            textureName = name;
        }
        return true;
    }
    if (kind.Is("char")) {
        if (count < 9) {
            return false;
        }
        // Glyphs on any page but the first end the reading: the font has one page.
        if (count >= 10 && tokens[9].Number() > 0) {
            return false;
        }
        EGuiBMGlyph* glyph = GetGlyph(tokens[1].Number(), true);
        glyph->x = tokens[2].Number();
        glyph->y = tokens[3].Number();
        glyph->width = tokens[4].Number();
        glyph->height = tokens[5].Number();
        glyph->xoffset = tokens[6].Number();
        glyph->yoffset = tokens[7].Number();
        glyph->xadvance = tokens[8].Number();
        glyph->channel = count >= 11 ? tokens[10].Number() : 15;
        return true;
    }
    if (kind.Is("kerning")) {
        if (count < 4) {
            return false;
        }
        EGuiBMGlyph* second = GetGlyph(tokens[2].Number(), true);
        second->SetKerning(tokens[1].Number(), tokens[3].Number());
        return true;
    }
    return true;
}

void EGuiBMFont::SetLineHeight(int32_t value) {
    lineHeight = std::clamp(value, -kMaxLineHeight, kMaxLineHeight);
    if (lineHeight != value) {
        clampedLineHeight = value;
    }
}

bool EGuiBMFont::Read(const char* path) {
    FileIO::File file;
    if (path == nullptr || !file.Open(FileIO::Path(path), FileIO::File::kRead)) {
        return false;
    }
    char chunk[16384];
    int32_t got = file.Read(chunk, sizeof(chunk));
    if (IsBinaryDescription(chunk, got > 0 ? static_cast<size_t>(got) : 0)) {
        file.Close();
        Debugger::Log("GUI font \"%s\" is a binary font description: binary fonts are not read", path);
        return false;
    }
    fontPath = path;
    Clear();
    clampedLineHeight = 0;
    FntLineSplitter splitter;
    auto handle = [this](const char* line, size_t length) { return ReadLine(line, length); };
    for (;;) {
        if (got <= 0) {
            splitter.Finish(handle);
            break;
        }
        if (!splitter.Feed(chunk, static_cast<size_t>(got), handle)) {
            break;
        }
        got = file.Read(chunk, sizeof(chunk));
    }
    file.Close();
    if (clampedLineHeight != 0) {
        Debugger::Log("GUI font \"%s\": line height %d is out of range, read as %d", path, clampedLineHeight,
                      lineHeight);
    }
    if (glyphs.empty()) {
        Debugger::Log("GUI font \"%s\" has no glyphs", path);
        return false;
    }
    return true;
}

void EGuiBMFont::ReadText(const char* data, size_t size) {
    Clear();
    clampedLineHeight = 0;
    FntLineSplitter splitter;
    auto handle = [this](const char* line, size_t length) { return ReadLine(line, length); };
    if (splitter.Feed(data, size, handle)) {
        splitter.Finish(handle);
    }
}

}  // namespace Gui
}  // namespace Tovra
