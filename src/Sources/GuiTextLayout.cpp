#include "Sources/GuiTextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "Sources/GuiFont.h"
#include "Sources/GuiWholeNumbers.h"

namespace Tovra {
namespace Gui {

using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;

namespace {

EGuiTextSettings textSettings;
EGuiGlyphPlacement glyphPlacement;

// RoundedInt(value) > limit without the library call, per glyph: rounding half away from
// zero reaches limit + 1 from limit + 0.5 up, or for a result of 0 or less from above it.
bool TextRoundsAbove(float value, int limit) {
    const double reached = static_cast<double>(limit) + 1.0;
    const double half = reached - 0.5;
    return reached > 0.0 ? value >= half : value > half;
}

// A font's fields reach the whole int range (the reader only clamps them to it): sums of two are
// taken in 64 bits, and a texel corner is kept within the range.
int64_t TextWide(int32_t value) {
    return value;
}
int32_t TextCorner(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The glyph of ch in the current font; null without a font or glyph.
const EGuiBMGlyph* TextGlyph(int ch) {
    const EGuiTextSettings& s = textSettings;
    EGuiBMFont* table = s.font != nullptr ? s.font->GetGlyphTable() : nullptr;
    return table != nullptr ? table->GetGlyph(ch, false) : nullptr;
}

// The glyph's advance after previous at the current scale, as LookupGlyph places it.
float TextAdvance(const EGuiBMGlyph& glyph, int previous) {
    const int kerning = previous != 0 ? glyph.GetKerning(previous) : 0;
    float advance = static_cast<float>(TextWide(glyph.xadvance) + kerning);
    if (textSettings.fontScale != 1.0f) {
        advance *= textSettings.fontScale;
    }
    return advance;
}

// EGuiText::GlyphAdvance, here so that the per-character loops below take it in.
inline float TextGlyphAdvance(int ch, int previous) {
    const EGuiBMGlyph* glyph = TextGlyph(ch);
    return glyph != nullptr ? TextAdvance(*glyph, previous) : 0.0f;
}

bool TextIsOdd(int value) {
    return (value % 2) != 0;
}

// A tint with the glyph's channel: all four components at 0.49 and the channel's one raised.
Color TextChannelColor(const Color& tint, int channel) {
    if (channel == 0 || channel == 15) {
        return tint;
    }
    Color c(tint.r * 0.49f, tint.g * 0.49f, tint.b * 0.49f, tint.a * 0.49f);
    if (channel == 1) {
        c.b += 0.51f;
    } else if (channel == 2) {
        c.g += 0.51f;
    } else if (channel == 4) {
        c.r += 0.51f;
    } else if (channel == 8) {
        c.a += 0.51f;
    }
    return c;
}

// A glyph as printing places it: its placement and texture corners (the tint is the print's).
struct PrintGlyph {
    EGuiGlyphPlacement place;
    Vector2 uv[4];
};

// The glyph of ch after previous for printing; false without one.
bool ResolvePrintGlyph(int ch, int previous, float widthFactor, float heightFactor, PrintGlyph& out) {
    const EGuiGlyphPlacement* g = EGuiText::LookupGlyph(ch, previous);
    if (g == nullptr) {
        return false;
    }
    out.place = *g;
    for (int c = 0; c < 4; ++c) {
        out.uv[c] = Vector2(static_cast<float>(g->cornerX[c]) * widthFactor,
                            static_cast<float>(g->cornerY[c]) * heightFactor);
    }
    return true;
}

// Glyphs below 256 as printing places them without kerning (most pairs, even of glyphs with
// kerning pairs, have none: placed as after no glyph at all). An entry lasts from print to print
// while the scale and the texture size stay, and only as long as the glyph it was made
// from, or the one met now, holds the same numbers: a glyph edited in place, or a table read
// again, is resolved again at its next use.
constexpr int kPrintCacheSize = 256;
enum PrintGlyphState : uint8_t { kPrintUnresolved, kPrintResolved, kPrintMissing, kPrintKerned };

// What a print glyph is made from, besides the glyph's numbers.
struct PrintGlyphKey {
    float fontScale, widthFactor, heightFactor;
};

// A glyph's numbers that its print glyph depends on. Only the numbers count, never which glyph
// object held them: every label of the default creators has a font of its own, each with the
// same glyphs.
struct PrintGlyphSource {
    bool present = false;
    int32_t x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, channel = 0;
    bool kerned = false;

    void Take(const EGuiBMGlyph* g) {
        present = g != nullptr;
        if (g != nullptr) {
            x = g->x, y = g->y, width = g->width, height = g->height;
            xoffset = g->xoffset, yoffset = g->yoffset, xadvance = g->xadvance, channel = g->channel;
            kerned = !g->kerning.empty();
        }
    }
    bool Holds(const EGuiBMGlyph* g) const {
        if (g == nullptr || !present) {
            return g == nullptr && !present;
        }
        // One test of all: which entries changed is no pattern to predict.
        return (x == g->x) & (y == g->y) & (width == g->width) & (height == g->height) &
               (xoffset == g->xoffset) & (yoffset == g->yoffset) & (xadvance == g->xadvance) &
               (channel == g->channel) & (kerned == !g->kerning.empty());
    }
};

PrintGlyph printGlyphs[kPrintCacheSize];
PrintGlyphState printGlyphStates[kPrintCacheSize];
PrintGlyphSource printGlyphSources[kPrintCacheSize];
// The print that last checked each entry, and the glyph it met.
uint32_t printGlyphChecks[kPrintCacheSize];
const EGuiBMGlyph* printGlyphsMet[kPrintCacheSize];
uint32_t printNumber = 0;
PrintGlyphKey printGlyphKey;

// Starts a print: forgets every entry when the key differs from the held one (compared bit for
// bit).
void KeepPrintGlyphs(const PrintGlyphKey& key) {
    if (++printNumber == 0) {
        // Wrapped: no entry may look checked by this print.
        std::fill(std::begin(printGlyphChecks), std::end(printGlyphChecks), 0u);
        printNumber = 1;
    }
    if (std::memcmp(&key, &printGlyphKey, sizeof key) != 0) {
        std::memcpy(static_cast<void*>(&printGlyphKey), &key, sizeof key);
        std::fill(std::begin(printGlyphStates), std::end(printGlyphStates), kPrintUnresolved);
    }
}

// The print glyph of ch after previous: from the cache when it may be, else in scratch; null
// without a glyph.
const PrintGlyph* FindPrintGlyph(int ch, int previous, float widthFactor, float heightFactor,
                                 PrintGlyph& scratch) {
    if (ch < kPrintCacheSize) {
        PrintGlyphState& state = printGlyphStates[ch];
        // Checked once per print: the glyphs do not change while one prints.
        if (printGlyphChecks[ch] != printNumber) {
            const EGuiBMGlyph* glyph = TextGlyph(ch);
            PrintGlyphSource& source = printGlyphSources[ch];
            if (state == kPrintUnresolved || !source.Holds(glyph)) {
                source.Take(glyph);
                if (glyph == nullptr ||
                    !ResolvePrintGlyph(ch, 0, widthFactor, heightFactor, printGlyphs[ch])) {
                    state = kPrintMissing;
                } else {
                    state = source.kerned ? kPrintKerned : kPrintResolved;
                }
            }
            printGlyphChecks[ch] = printNumber;
            printGlyphsMet[ch] = glyph;
        }
        if (state == kPrintResolved) {
            return &printGlyphs[ch];
        }
        if (state == kPrintMissing) {
            return nullptr;
        }
        if (previous == 0 || printGlyphsMet[ch]->GetKerning(previous) == 0) {
            return &printGlyphs[ch];
        }
    }
    return ResolvePrintGlyph(ch, previous, widthFactor, heightFactor, scratch) ? &scratch : nullptr;
}

}  // namespace

EGuiTextSettings& EGuiText::Settings() {
    return textSettings;
}

void EGuiText::ApplySettings() {
    EGuiTextSettings& s = textSettings;
    s.finalSpacingX = s.spacingX * s.fontScale;
    s.finalLineHeight = (static_cast<float>(s.fontSize) + s.spacingY) * s.fontScale;
}

const EGuiGlyphPlacement* EGuiText::LookupGlyph(int ch, int previous) {
    const EGuiTextSettings& s = textSettings;
    const EGuiBMGlyph* glyph = TextGlyph(ch);
    if (glyph == nullptr) {
        return nullptr;
    }
    const int kerning = previous != 0 ? glyph->GetKerning(previous) : 0;
    EGuiGlyphPlacement& g = glyphPlacement;
    g.left = static_cast<float>(TextWide(glyph->xoffset) + kerning);
    g.bottom = static_cast<float>(-TextWide(glyph->yoffset) - glyph->height);
    g.right = g.left + static_cast<float>(glyph->width);
    g.top = static_cast<float>(-TextWide(glyph->yoffset));
    const int32_t x0 = glyph->x, y0 = glyph->y;
    const int32_t x1 = TextCorner(TextWide(glyph->x) + glyph->width);
    const int32_t y1 = TextCorner(TextWide(glyph->y) + glyph->height);
    g.cornerX[0] = x0, g.cornerY[0] = y1;
    g.cornerX[1] = x0, g.cornerY[1] = y0;
    g.cornerX[2] = x1, g.cornerY[2] = y0;
    g.cornerX[3] = x1, g.cornerY[3] = y1;
    g.advance = static_cast<float>(TextWide(glyph->xadvance) + kerning);
    g.channel = glyph->channel;
    if (s.fontScale != 1.0f) {
        g.left *= s.fontScale;
        g.bottom *= s.fontScale;
        g.right *= s.fontScale;
        g.top *= s.fontScale;
        g.advance *= s.fontScale;
    }
    return &g;
}

float EGuiText::GlyphAdvance(int ch, int previous) {
    return TextGlyphAdvance(ch, previous);
}

int EGuiText::LineCapacity() {
    const EGuiTextSettings& s = textSettings;
    if (s.regionWidth < 1 || s.regionHeight < 1 || s.finalLineHeight < 1.0f) {
        return 0;
    }
    float h = static_cast<float>(s.regionHeight);
    if (s.lineLimit > 0) {
        h = std::min(static_cast<float>(s.lineLimit) * s.finalLineHeight, h);
    }
    const float cap = s.lineLimit > 0 ? static_cast<float>(s.lineLimit) : 1000000.0f;
    return std::max(0, static_cast<int>(std::floor(std::min(h / s.finalLineHeight, cap) + 0.01f)));
}

bool EGuiText::FitsLines(size_t newlineCount) {
    const int lines = LineCapacity();
    if (lines <= 0) {
        return false;
    }
    // BreakLines stops at the newline that would open line lines + 1; the text then fits only
    // when the line limit cuts it there anyway.
    return newlineCount < static_cast<size_t>(lines) || textSettings.lineLimit >= lines;
}

bool EGuiText::BreakLines(const std::u16string& source, std::u16string& fitted) {
    const EGuiTextSettings& s = textSettings;
    fitted.clear();
    const int lines = LineCapacity();
    if (lines <= 0) {
        return false;
    }
    static const std::u16string kBlank(u" ");
    const std::u16string& text = source.empty() ? kBlank : source;
    const size_t length = text.size();
    size_t start = 0;
    int lineCount = 1;
    int previous = 0;
    float remaining = static_cast<float>(s.regionWidth);
    bool eastern = false;
    size_t end = 0;
    bool reachedEnd = true;
    for (size_t i = 0; i < length; ++i) {
        const int ch = text[i];
        end = i + 1;
        if (ch > 0x2FFF) {
            eastern = true;
        }
        if (ch == '\n') {
            if (lineCount == lines) {
                end = i;
                reachedEnd = false;
                break;
            }
            remaining = static_cast<float>(s.regionWidth);
            fitted.append(text, start, i + 1 - start);
            ++lineCount;
            start = i + 1;
            previous = 0;
            continue;
        }
        const float w = TextGlyphAdvance(ch, previous);
        if (w == 0.0f && !IsBlank(ch)) {
            continue;
        }
        remaining -= s.finalSpacingX + w;
        if (IsBlank(ch) && !eastern && start < i) {
            // On the last line, past the width, the blank that ends a word is dropped.
            const bool dropBlank = lineCount == lines && remaining <= 0.0f;
            fitted.append(text, start, (dropBlank ? i : i + 1) - start);
            start = i + 1;
        }
        previous = ch;
    }
    if (end > start) {
        fitted.append(text, start, end - start);
    }
    return reachedEnd || lineCount <= std::min(s.lineLimit, lines);
}

Vector2 EGuiText::MeasureText(const std::u16string& text) {
    const EGuiTextSettings& s = textSettings;
    if (text.empty()) {
        return Vector2(0.0f, 0.0f);
    }
    float x = 0.0f, y = 0.0f, widest = 0.0f;
    int previous = 0;
    for (const char16_t unit : text) {
        const int ch = unit;
        if (ch == '\n') {
            widest = std::max(x, widest);
            x = 0.0f;
            y += s.finalLineHeight;
            continue;
        }
        if (ch < 0x20) {
            continue;
        }
        float w = TextGlyphAdvance(ch, previous);
        if (w == 0.0f) {
            continue;
        }
        w += s.finalSpacingX;
        if (TextRoundsAbove(x + w, s.regionWidth)) {
            if (x > widest) {
                widest = x - s.finalSpacingX;
            }
            y += s.finalLineHeight;
            x = w;
        } else {
            x += w;
        }
        previous = ch;
    }
    if (x > widest) {
        widest = x - s.finalSpacingX;
    }
    return Vector2(widest, y + s.finalLineHeight);
}

void EGuiText::Print(const std::u16string& text, std::vector<Vector3>& vertices, std::vector<Vector2>* uvs,
                     std::vector<Color>* colors, const Vector2* offset) {
    const EGuiTextSettings& s = textSettings;
    if (text.empty()) {
        return;
    }
    size_t lineFirst = vertices.size();
    float x = 0.0f, y = 0.0f;
    int previous = 0;
    // A texture size of 0 (no "common" line) divides by 1, so coordinates stay finite.
    float widthFactor = 1.0f, heightFactor = 1.0f;
    if (s.font != nullptr) {
        const int tw = s.font->GetTextureWidth(), th = s.font->GetTextureHeight();
        widthFactor = 1.0f / static_cast<float>(tw != 0 ? tw : 1);
        heightFactor = 1.0f / static_cast<float>(th != 0 ? th : 1);
    }
    KeepPrintGlyphs({s.fontScale, widthFactor, heightFactor});
    // Room for a quad per unit at most, so that no quad grows the arrays on its own.
    const size_t most = vertices.size() + 4 * text.size();
    vertices.reserve(most);
    if (uvs != nullptr) {
        uvs->reserve(most);
    }
    if (colors != nullptr) {
        colors->reserve(most);
    }
    PrintGlyph scratch;
    for (const char16_t unit : text) {
        const int ch = unit;
        if (ch == '\n') {
            AlignLine(vertices, lineFirst, x - s.finalSpacingX, offset);
            lineFirst = vertices.size();
            y += s.finalLineHeight;
            x = 0.0f;
            previous = 0;
            continue;
        }
        if (ch < 0x20) {
            previous = ch;
            continue;
        }
        const PrintGlyph* printed = FindPrintGlyph(ch, previous, widthFactor, heightFactor, scratch);
        if (printed == nullptr) {
            continue;
        }
        const EGuiGlyphPlacement* g = &printed->place;
        previous = ch;
        float left = x + g->left, right = x + g->right;
        float bottom = g->bottom - y, top = g->top - y;
        const float fitWidth = g->advance + (s.finalSpacingX < 0.0f ? s.finalSpacingX : 0.0f);
        if (TextRoundsAbove(x + fitWidth, s.regionWidth)) {
            if (x == 0.0f) {
                // The line started is left as it is, but still moved by the offset.
                if (offset != nullptr) {
                    for (size_t i = lineFirst; i < vertices.size(); ++i) {
                        vertices[i].x += offset->x;
                        vertices[i].y += offset->y;
                    }
                }
                return;
            }
            if (vertices.size() > lineFirst) {
                AlignLine(vertices, lineFirst, x - s.finalSpacingX, offset);
            }
            lineFirst = vertices.size();
            left -= x;
            right -= x;
            bottom -= s.finalLineHeight;
            top -= s.finalLineHeight;
            x = 0.0f;
            y += s.finalLineHeight;
        }
        x += s.finalSpacingX + g->advance;
        if (IsBlank(ch)) {
            continue;
        }
        // A quad's four corners go in with one insertion per array.
        if (uvs != nullptr) {
            uvs->insert(uvs->end(), printed->uv, printed->uv + 4);
        }
        if (colors != nullptr) {
            const Color c = TextChannelColor(s.tint, g->channel);
            const Color corners[4] = {c, c, c, c};
            colors->insert(colors->end(), corners, corners + 4);
        }
        const Vector3 quad[4] = {Vector3(left, bottom, 0.0f), Vector3(left, top, 0.0f),
                                 Vector3(right, top, 0.0f), Vector3(right, bottom, 0.0f)};
        vertices.insert(vertices.end(), quad, quad + 4);
    }
    if (vertices.size() > lineFirst) {
        AlignLine(vertices, lineFirst, x - s.finalSpacingX, offset);
    }
}

void EGuiText::AlignLine(std::vector<Vector3>& vertices, size_t first, float lineWidth,
                         const Vector2* offset) {
    const EGuiTextSettings& s = textSettings;
    float shift = 0.0f;
    bool centre = false;
    if (s.alignment == EGuiTextSettings::kAlignCentre) {
        const float rectWidth = static_cast<float>(s.rectWidth);
        shift = (rectWidth - lineWidth) * 0.5f;
        centre = shift >= 0.0f;
        if (centre && TextIsOdd(RoundedInt(rectWidth - lineWidth)) != TextIsOdd(RoundedInt(rectWidth))) {
            shift += s.fontScale * 0.5f;
        }
    }
    // One pass over the line: the centring first, then the offset, as two passes would add them.
    if (offset != nullptr) {
        const float dx = offset->x, dy = offset->y;
        Vector3* v = vertices.data();
        const size_t end = vertices.size();
        if (centre) {
            for (size_t i = first; i < end; ++i) {
                v[i].x = (v[i].x + shift) + dx;
                v[i].y += dy;
            }
        } else {
            for (size_t i = first; i < end; ++i) {
                v[i].x += dx;
                v[i].y += dy;
            }
        }
        return;
    }
    if (!centre) {
        return;
    }
    for (size_t i = first; i < vertices.size(); ++i) {
        vertices[i].x += shift;
    }
}

}  // namespace Gui
}  // namespace Tovra
