/*
 * Keeps a label's text, font link and properties in step with its fitted layout; breaking the text
 * into lines and printing the quads happen in FitText and FillGeometry. A change sets dirty and
 * mustFitText, and the fit then runs at once if a font is linked, or later when a size, corner or
 * rectangle is asked for. The text lives as bytes in the property group, with a UTF-16 copy cached
 * beside it. Edits to the properties come in through the change handlers, which end in SetText or
 * ApplyProperties.
 */
#include "Sources/GuiLabel.h"

#include <algorithm>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Sources/GuiDrawCall.h"
#include "Sources/GuiFont.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/TextConversion.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Vector3;

EGuiLabel::EGuiLabel() {
    labelGroup.label = this;
    AddPropertyGroup(&labelGroup);
    labelGroup.text.changed.Add(this, &OnTextChanged);
    labelGroup.spacingX.changed.Add(this, &OnLayoutValueChanged);
    labelGroup.spacingY.changed.Add(this, &OnLayoutValueChanged);
    labelGroup.fontSize.changed.Add(this, &OnLayoutValueChanged);
}

EGuiLabel::~EGuiLabel() {
    OnDisable();
    fittedText.clear();
    fontLink.Set(nullptr);
    // The handlers hold a bare pointer to this label, so each one added in the constructor is
    // taken off again here.
    labelGroup.text.changed.Remove(this);
    labelGroup.spacingX.changed.Remove(this);
    labelGroup.spacingY.changed.Remove(this);
    labelGroup.fontSize.changed.Remove(this);
    labelGroup.label = nullptr;
}

std::vector<EGuiLabel*>& EGuiLabel::ActiveLabels() {
    static std::vector<EGuiLabel*> labels;
    return labels;
}

InternString EGuiLabel::ClassName() {
    return EngineNames::EGuiLabel;
}

bool EGuiLabel::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiLabel || EGuiWidget::IsKindOfClass(className);
}

bool EGuiLabel::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiLabel || EGuiWidget::IsKindOf(className);
}

InternString EGuiLabel::GetClassName() const {
    return EngineNames::EGuiLabel;
}

Component::ComponentBase* EGuiLabel::Create() {
    return new EGuiLabel;
}

bool EGuiLabel::Save(FileIO::Archive& ar) {
    if (!EGuiWidget::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return fontLink.Save(ar);
}

bool EGuiLabel::Load(FileIO::Archive& ar) {
    if (!EGuiWidget::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 401, "Sources\\EGuiLabel")) {
        return false;
    }
    if (version == 0) {
        return true;
    }
    return fontLink.Load(ar);
}

EGuiFont* EGuiLabel::GetFont() {
    // The link holds any component, so the cast gives null both for an unset link and for a target
    // that is not a font.
    return dynamic_cast<EGuiFont*>(fontLink.Get());
}

void EGuiLabel::OnEnable() {
    EGuiWidget::OnEnable();
    if (EGuiFont* font = GetFont()) {
        const std::string path = font->GetTexturePath().ToAliasText().GetText();
        SetTexturePath(path.c_str());
    }
}

void EGuiLabel::OnDisable() {
    std::vector<EGuiLabel*>& labels = ActiveLabels();
    // Erasing a label that is not in the list changes nothing, so the destructor may disable one
    // that is already disabled.
    labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
    EGuiWidget::OnDisable();
}

void EGuiLabel::AttachToParent() {
    EGuiWidget::AttachToParent();
    std::vector<EGuiLabel*>& labels = ActiveLabels();
    // ApplyProperties attaches again on each call, so the search keeps a label from being listed
    // twice.
    if (std::find(labels.begin(), labels.end(), this) == labels.end()) {
        labels.push_back(this);
    }
}

void EGuiLabel::AttachToPanel() {
    EGuiWidget::AttachToPanel();
    if (GetFont() != nullptr) {
        FitText(true);
    }
}

// Without a font FitText returns before clearing mustFitText, so the request stays pending and the
// first query after a font is linked does the fit.
void EGuiLabel::FitIfNeeded() {
    if (mustFitText) {
        FitText(true);
    }
}

std::vector<Vector3> EGuiLabel::GetLocalCorners() {
    FitIfNeeded();
    return EGuiWidget::GetLocalCorners();
}

std::vector<Vector3> EGuiLabel::GetWorldCorners() {
    FitIfNeeded();
    return EGuiWidget::GetWorldCorners();
}

void EGuiLabel::AddWorldCorners(Geometry::BoundingBox& box) {
    FitIfNeeded();
    EGuiWidget::AddWorldCorners(box);
}

std::vector<Vector3> EGuiLabel::GetSides(Scene::TransformGroup* reference) {
    FitIfNeeded();
    return EGuiWidget::GetSides(reference);
}

Math3D::Vector4 EGuiLabel::GetDrawingRect() {
    FitIfNeeded();
    return EGuiWidget::GetDrawingRect();
}

Math3D::Vector2 EGuiLabel::GetLocalSize() {
    FitIfNeeded();
    return EGuiWidget::GetLocalSize();
}

void EGuiLabel::OnShapeChanged() {
    dirty = true;
    mustFitText = true;
}

void EGuiLabel::SetMaterial(Component::ComponentBase* newMaterial) {
    if (newMaterial == material) {
        return;
    }
    // The label leaves its panel while the old material is still set; SetFont keeps the same order
    // for the old font.
    LeavePanel();
    material = newMaterial;
    OnShapeChanged();
}

Resource::Texture* EGuiLabel::GetMainTexture() {
    EGuiFont* font = GetFont();
    return font != nullptr ? font->GetTexture() : nullptr;
}

// The result points into texturePathText and holds only until the next call, which overwrites that
// string.
const char* EGuiLabel::GetTexturePath() {
    EGuiFont* font = GetFont();
    texturePathText = font != nullptr ? font->GetTexturePath().ToAliasText().GetText() : "";
    return texturePathText.c_str();
}

void EGuiLabel::SetTexturePath(const char* path) {
    // With a mesh already drawn, the material is set up again in place and the label stays in its
    // panel. Otherwise it leaves the panel and is marked dirty. The path is not stored either way:
    // GetTexturePath asks the font.
    if (drawCall && drawCall->GetMesh() != nullptr) {
        drawCall->SetupMaterial(path, GetColor());
        return;
    }
    LeavePanel();
    dirty = true;
}

std::u16string EGuiLabel::GetText() {
    return TextUnits();
}

const std::u16string& EGuiLabel::TextUnits() {
    // Keyed on the property's bytes, so every writer of the text (the property UI, a load,
    // SetText) is seen; comparing costs far less than converting again.
    const char* current = labelGroup.text.value.GetText();
    if (textUnitsSource != current) {
        textUnitsSource = current;
        // Into the units' own buffer: a label whose text changes every frame keeps it.
        const char16_t* wide = BasicType::ToWideText(textUnitsSource.c_str());
        textUnits.assign(wide != nullptr ? wide : u"");
    }
    return textUnits;
}

void EGuiLabel::SetText(bool force, const std::u16string& text) {
    // Read before the text property is written below, which moves TextUnits on.
    const std::u16string& current = TextUnits();
    // When the property itself was edited, it already holds the new text, so current equals text
    // and only force gets past this test.
    if (!force && current == text) {
        return;
    }
    if (!text.empty() || !current.empty()) {
        // Straight from the conversion's own buffer into the property.
        const char* narrow =
            text.empty() ? "" : BasicType::ToNarrowText(text.c_str(), BasicType::CodePageAnsi);
        labelGroup.text.value = narrow != nullptr ? narrow : "";
        OnShapeChanged();
        if (GetFont() != nullptr) {
            FitText(true);
        }
    }
    // The collider is refitted last, after any new text has been fitted.
    RefitCollider();
}

void EGuiLabel::SetFont(EGuiFont* font) {
    // A null target can still come with an id, for a link whose component is not resolved. With id
    // 7 and no target, SetFont(nullptr) therefore goes on to reset the link instead of returning.
    if (fontLink.target == font && (font != nullptr || fontLink.id == 0)) {
        return;
    }
    LeavePanel();
    fontLink.Set(font);
    OnShapeChanged();
}

void EGuiLabel::SetFontSize(int size) {
    size = std::min(std::max(size, 0), kMaxFontSize);
    if (size == labelGroup.fontSize.value) {
        return;
    }
    labelGroup.fontSize.value = size;
    dirty = true;
    mustFitText = true;
    if (GetFont() != nullptr) {
        FitText(true);
    }
}

void EGuiLabel::ApplyProperties() {
    // Passing the property its own value matters only when it is out of range: 300 is stored back
    // as 256 and fitted, while 20 equals itself and returns at once.
    SetFontSize(labelGroup.fontSize.value);
    if (labelGroup.maxLineCount.value != appliedLineLimit) {
        dirty = true;
        mustFitText = true;
        // Must be set before SnapToPixels, whose fit copies appliedLineLimit into the shared text
        // settings; the other order would measure the text with the old limit.
        appliedLineLimit = std::max(0, labelGroup.maxLineCount.value);
        SnapToPixels();
    }
    AttachToParent();
    OnEnable();
    // With a font this runs a full fit, which is how a new spacing or an in-range font size
    // reaches the fitted text.
    AttachToPanel();
}

bool EGuiLabel::OnTextChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiLabel*>(context);
    // GetText returns a copy, so the argument stays intact while SetText rewrites the property and
    // the cached units.
    self->SetText(true, self->GetText());
    return true;
}

bool EGuiLabel::OnLayoutValueChanged(void* context, Component::TypeBase*) {
    static_cast<EGuiLabel*>(context)->ApplyProperties();
    return true;
}

}  // namespace Gui
}  // namespace Tovra
