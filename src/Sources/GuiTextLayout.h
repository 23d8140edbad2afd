#pragma once
// Text layout of GUI labels: one process-wide set of settings that the label about to lay out
// loads, and the functions over them: glyph lookup with kerning, breaking at newlines with a line
// limit, measuring, and printing glyph quads (lines too wide for the region break per character)
// centred in the label's rect. Coordinates are label pixels, y upward, the block's top-left at
// the origin.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Gui {

class EGuiFont;

struct EGuiTextSettings {
    static constexpr int16_t kAlignCentre = 2;

    int fontSize = 0;
    float fontScale = 0.0f;
    int16_t alignment = 0;
    int rectWidth = 0;
    int rectHeight = 0;
    int regionWidth = 0;
    int regionHeight = 0;
    int lineLimit = 0;
    float spacingX = 0.0f;
    float spacingY = 0.0f;
    float finalSpacingX = 0.0f;
    float finalLineHeight = 0.0f;
    EGuiFont* font = nullptr;
    Math3D::Color tint{0.0f, 0.0f, 0.0f, 0.0f};
};

// Where a glyph goes, in label pixels relative to the pen (texture corners in font pixels).
struct EGuiGlyphPlacement {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    int32_t cornerX[4] = {0, 0, 0, 0};
    int32_t cornerY[4] = {0, 0, 0, 0};
    float advance = 0.0f;
    int32_t channel = 0;
};

class EGuiText {
public:
    static EGuiTextSettings& Settings();
    // Final spacing X and final line height from the other settings.
    static void ApplySettings();
    // The one shared placement record, or null without a font or glyph ch.
    static const EGuiGlyphPlacement* LookupGlyph(int ch, int previous);
    static float GlyphAdvance(int ch, int previous);
    static bool IsBlank(int ch) { return ch == 0x20 || ch == 0x200A || ch == 0x200B; }
    // How many lines the region holds at the current settings; 0 when none.
    static int LineCapacity();
    // What BreakLines answers for a text with that many newlines, without breaking it: whether
    // it fits depends only on its newlines, never on the glyphs' widths.
    static bool FitsLines(size_t newlineCount);
    // The text cut to the lines that fit (newlines only); whether it fits.
    static bool BreakLines(const std::u16string& text, std::u16string& fitted);
    static Math3D::Vector2 MeasureText(const std::u16string& text);
    // With an offset, every printed vertex is moved by it as its line is finished (after the
    // centring), so that the caller need not pass over the quads again.
    static void Print(const std::u16string& text, std::vector<Math3D::Vector3>& vertices,
                      std::vector<Math3D::Vector2>* uvs, std::vector<Math3D::Color>* colors,
                      const Math3D::Vector2* offset = nullptr);
    // Centres the vertices from first on in the rect width, then moves them by the offset.
    static void AlignLine(std::vector<Math3D::Vector3>& vertices, size_t first, float lineWidth,
                          const Math3D::Vector2* offset = nullptr);
};

}  // namespace Gui
}  // namespace Tovra
