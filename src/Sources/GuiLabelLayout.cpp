// The label's side of text layout: fitting its text to its size and printing it at its pivot.
#include <algorithm>
#include <cmath>

#include "Scene/TransformGroup.h"
#include "Sources/GuiFont.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiTextLayout.h"
#include "Sources/GuiWholeNumbers.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector2;
using Math3D::Vector3;

namespace {

// The font's size for a label's font size; 0 for a font without a design size.
float LabelFontScale(int fontSize, int designSize, float scale) {
    return designSize != 0 ? static_cast<float>(fontSize) / static_cast<float>(designSize) * scale : 0.0f;
}

}  // namespace

void EGuiLabel::LoadTextSettings() {
    EGuiTextSettings& s = EGuiText::Settings();
    const int width = GetWidth(), height = GetHeight();
    s.fontSize = finalFontSize;
    s.rectWidth = width;
    s.rectHeight = height;
    s.regionWidth = RoundedInt(static_cast<float>(width) * (drawingRegion.z - drawingRegion.x));
    s.regionHeight = RoundedInt(static_cast<float>(height) * (drawingRegion.w - drawingRegion.y));
    s.lineLimit = appliedLineLimit;
    s.spacingX = static_cast<float>(labelGroup.spacingX.value);
    s.spacingY = static_cast<float>(labelGroup.spacingY.value);
    EGuiFont* font = GetFont();
    s.fontScale =
        LabelFontScale(labelGroup.fontSize.value, font != nullptr ? font->GetFontSize() : 0, fitScale);
    s.font = font;
    // Every widget pivots on its centre, so every label centres its lines.
    s.alignment = EGuiTextSettings::kAlignCentre;
    EGuiText::ApplySettings();
}

void EGuiLabel::FitText(bool full) {
    EGuiFont* font = GetFont();
    if (font == nullptr) {
        return;
    }
    dirty = true;
    mustFitText = false;
    EGuiTextSettings& s = EGuiText::Settings();
    const int width = GetWidth(), height = GetHeight();
    s.rectWidth = width;
    s.rectHeight = height;
    const float horizontal = drawingRegion.z - drawingRegion.x;
    const float vertical = drawingRegion.w - drawingRegion.y;
    s.regionWidth = horizontal != 1.0f ? RoundedInt(static_cast<float>(width) * horizontal) : width;
    s.regionHeight = vertical != 1.0f ? RoundedInt(static_cast<float>(height) * vertical) : height;
    const int designSize = font->GetFontSize();
    finalFontSize = std::abs(designSize);
    fitScale = 1.0f;
    if (s.regionWidth < 1 || s.regionHeight < 0) {
        fittedText.clear();
        return;
    }
    if (full) {
        LoadTextSettings();
    }
    if (finalFontSize > 0) {
        // Whether a size fits depends only on the newlines, so the sizes are tried on their count
        // and the text is broken once, at the size the search ends on.
        const std::u16string& text = TextUnits();
        const size_t newlines = static_cast<size_t>(std::count(text.begin(), text.end(), u'\n'));
        int ps = finalFontSize;
        for (;;) {
            fitScale = static_cast<float>(ps) / static_cast<float>(finalFontSize);
            s.fontScale = LabelFontScale(labelGroup.fontSize.value, designSize, fitScale);
            EGuiText::ApplySettings();
            if (EGuiText::FitsLines(newlines)) {
                EGuiText::BreakLines(text, fittedText);
                const Vector2 measured = EGuiText::MeasureText(fittedText);
                if (measured.x != measuredSize.x || measured.y != measuredSize.y) {
                    measuredSize = measured;
                }
                break;
            }
            // Two sizes smaller per retry; out of sizes, the text stays broken at the last tried.
            ps -= 1;
            if (ps <= 1 || --ps <= 0) {
                EGuiText::BreakLines(text, fittedText);
                break;
            }
        }
    } else {
        if (Scene::TransformGroup* own = GetMainGroup()) {
            own->SetLocalScale(1.0f, 1.0f, 1.0f);
        }
        fittedText.clear();
        fitScale = 1.0f;
    }
    if (full) {
        s.font = nullptr;
    }
}

std::u16string EGuiLabel::GetFittedText() {
    return FittedTextNow();
}

const std::u16string& EGuiLabel::FittedTextNow() {
    if (GetWidth() != rememberedWidth || GetHeight() != rememberedHeight) {
        rememberedWidth = GetWidth();
        rememberedHeight = GetHeight();
        mustFitText = true;
    }
    if (mustFitText) {
        FitText(true);
    }
    return fittedText;
}

Vector2 EGuiLabel::PivotOffset() {
    const Vector2 pivot = PivotFactors();
    const float dx = std::roundf(-static_cast<float>(GetWidth()) * pivot.x);
    // Only the measured height counts: the block is centred on the label's origin.
    const float dy = std::roundf((1.0f - pivot.y) * measuredSize.y);
    return Vector2(dx, dy);
}

Vector2 EGuiLabel::OffsetToPivot(std::vector<Vector3>& vertices, size_t first) {
    const Vector2 offset = PivotOffset();
    for (size_t i = first; i < vertices.size(); ++i) {
        vertices[i].x += offset.x;
        vertices[i].y += offset.y;
    }
    return offset;
}

void EGuiLabel::FillGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                             std::vector<Math3D::Color>& colors) {
    if (GetFont() == nullptr) {
        // Only a scene record or the editor's creator links a font; a label added at run time
        // has none, and nothing else would say why its text is missing.
        if (!reportedNoFont && !TextUnits().empty()) {
            reportedNoFont = true;
            Debugger::Log(
                "The GUI label \"%s\" has no font, so its text is not shown: a label added by "
                "AddNewComponent has none (copy a label that has one, as the guide shows)",
                GetName().c_str());
        }
        return;
    }
    reportedNoFont = false;
    Math3D::Color colour = GetColor();
    colour.a = finalAlpha;
    const std::u16string& text = FittedTextNow();
    LoadTextSettings();
    EGuiText::Settings().tint = colour;
    // The quads are moved to the pivot as each line is finished: one pass over them.
    const Vector2 offset = PivotOffset();
    EGuiText::Print(text, positions, &uvs, &colors, &offset);
    EGuiText::Settings().font = nullptr;
}

void EGuiLabel::SnapToPixels() {
    if (GetFont() == nullptr) {
        EGuiWidget::SnapToPixels();
        return;
    }
    if (Scene::TransformGroup* own = GetMainGroup()) {
        const Vector3 p = own->transform.position.value;
        own->SetLocalPosition(std::roundf(p.x), std::roundf(p.y), std::roundf(p.z));
        own->SetLocalScale(1.0f, 1.0f, 1.0f);
    }
    const int oldWidth = GetWidth(), oldHeight = GetHeight();
    widgetGroup.width.value = 100000;
    widgetGroup.height.value = 100000;
    FitText(true);
    const int w = EvenAtOrAbove(std::max(2, RoundedInt(measuredSize.x)));
    const int h = EvenAtOrAbove(std::max(2, RoundedInt(measuredSize.y)));
    widgetGroup.width.value = std::max(oldWidth, w);
    widgetGroup.height.value = std::max(oldHeight, h);
    NoteShapeChange();
    OnShapeChanged();
}

}  // namespace Gui
}  // namespace Tovra
