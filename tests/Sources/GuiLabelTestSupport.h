#pragma once
// A label scene: labels and fixture fonts (glyph tables filled here, no files) in containers of
// their own under a World, as the widget tests make them.
#include <vector>

#include "Sources/GuiFont.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiTextLayout.h"
#include "Sources/GuiWidgetTestSupport.h"

namespace GuiLabelTest {

using Tovra::Gui::EGuiBMFont;
using Tovra::Gui::EGuiBMGlyph;
using Tovra::Gui::EGuiFont;
using Tovra::Gui::EGuiLabel;
using Tovra::Gui::EGuiText;

struct FixtureGlyph {
    int id, x, y, width, height, xoffset, yoffset, xadvance, channel;
};

// Line height 32 on a 256 x 128 page: A, B (channel 4), V (kerned -2 after A), a blank and 한.
inline void FillFixtureTable(EGuiBMFont& table, int lineHeight = 32) {
    table.lineHeight = lineHeight;
    table.textureWidth = 256;
    table.textureHeight = 128;
    const FixtureGlyph glyphs[] = {
        {'A', 0, 0, 20, 24, 1, 4, 22, 15},      {'B', 32, 0, 18, 24, 2, 4, 20, 4},
        {'V', 64, 0, 20, 24, 0, 4, 22, 15},     {' ', 0, 0, 0, 0, 0, 0, 10, 15},
        {0xD55C, 96, 32, 28, 28, 1, 2, 30, 15},
    };
    for (const FixtureGlyph& f : glyphs) {
        EGuiBMGlyph* g = table.GetGlyph(f.id, true);
        g->x = f.x, g->y = f.y, g->width = f.width, g->height = f.height;
        g->xoffset = f.xoffset, g->yoffset = f.yoffset, g->xadvance = f.xadvance, g->channel = f.channel;
    }
    table.GetGlyph('V', false)->SetKerning('A', -2);
}

class LabelScene : public GuiWidgetTest::GuiWidgetScene {
public:
    EGuiFont* AddFont(int lineHeight = 32) {
        Tovra::Component::Container* c = scene.Child();
        auto* font = new EGuiFont;
        c->AddComponent(font);
        FillFixtureTable(*font->GetGlyphTable(), lineHeight);
        return font;
    }
    EGuiLabel* AddLabel(EGuiFont* font, int width, int height, const std::u16string& text,
                        int fontSize = 32) {
        EGuiLabel* label = AddWidget<EGuiLabel>(nullptr, width, height);
        label->GetLabelGroup().fontSize.value = fontSize;
        label->SetFont(font);
        label->SetText(false, text);
        return label;
    }
};

// The label's quads as FillGeometry makes them.
struct Quads {
    std::vector<Tovra::Math3D::Vector3> positions;
    std::vector<Tovra::Math3D::Vector2> uvs;
    std::vector<Tovra::Math3D::Color> colors;
    size_t Count() const { return positions.size() / 4; }
};

inline Quads Fill(EGuiLabel* label) {
    Quads q;
    label->FillGeometry(q.positions, q.uvs, q.colors);
    return q;
}

}  // namespace GuiLabelTest
