#pragma once
// A widget that shows a text in a bitmap font (an EGuiFont, linked by component id). The text,
// spacing, line limit and font size are its "EGuiLabel" properties; the text is fitted to the
// widget's size (shrinking the scale until its lines fit) and printed as glyph quads.
#include <cstdint>
#include <string>
#include <vector>

#include "Component/Linkable.h"
#include "Sources/GuiLabelPropertyUI.h"
#include "Sources/GuiWidget.h"
#include "foundation/Vector2.h"

namespace Tovra {
namespace Resource {
class Texture;
}
namespace Gui {

class EGuiFont;

class EGuiLabel : public EGuiWidget {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr int kMaxFontSize = 256;

    EGuiLabel();
    // Disables first (leaving the list of enabled labels), then lets go of the font.
    ~EGuiLabel() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The widget's record, then u16 1 and the font link.
    bool Save(FileIO::Archive& ar) override;
    // Version 0 has no link; a version above 1 fails.
    bool Load(FileIO::Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;
    void AttachToParent() override;
    void AttachToPanel() override;
    std::vector<Math3D::Vector3> GetLocalCorners() override;
    std::vector<Math3D::Vector3> GetWorldCorners() override;
    void AddWorldCorners(Geometry::BoundingBox& box) override;
    // A text still to be fitted may change the size when the corners are asked.
    bool HasPlainCorners() override { return !mustFitText; }
    std::vector<Math3D::Vector3> GetSides(Scene::TransformGroup* reference) override;
    void OnShapeChanged() override;
    Math3D::Vector4 GetDrawingRect() override;
    Math3D::Vector2 GetLocalSize() override;
    void FillGeometry(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                      std::vector<Math3D::Color>& colors) override;
    Component::ComponentBase* GetMaterial() override { return material; }
    void SetMaterial(Component::ComponentBase* newMaterial) override;
    const char* GetTexturePath() override;
    void SetTexturePath(const char* path) override;
    // Grows the label to its text (never shrinks it), position rounded, scale 1.
    void SnapToPixels() override;
    virtual void ReservedLabelSlot() {}

    Resource::Texture* GetMainTexture() override;
    std::u16string GetText();
    void SetText(bool force, const std::u16string& text);
    EGuiFont* GetFont();
    void SetFont(EGuiFont* font);
    // Kept in 0..256.
    void SetFontSize(int size);
    // Applies the group's values; a changed line limit takes effect only here.
    void ApplyProperties();

    // Layout: the label's values into the shared text settings, fitting, the fitted text (refitted
    // when the size changed), and the move of printed vertices to the pivot (as x, y).
    void LoadTextSettings();
    void FitText(bool full);
    std::u16string GetFittedText();
    Math3D::Vector2 PivotOffset();
    Math3D::Vector2 OffsetToPivot(std::vector<Math3D::Vector3>& vertices, size_t first);

    // The default label on a container: its own font on a child "Font", 200 x 100, a sample text.
    static EGuiLabel* BuildDefault(Component::Container* container);
    static EGuiFont* CreateDefaultFont(Component::Container* container);
    static Component::Container* CreateLabelContainer(Component::Container* parent);
    static void RegisterCreator();

    static std::vector<EGuiLabel*>& ActiveLabels();
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    EGuiLabelPropertyUI& GetLabelGroup() { return labelGroup; }
    int GetAppliedLineLimit() const { return appliedLineLimit; }
    bool MustFitText() const { return mustFitText; }
    const std::u16string& FittedText() const { return fittedText; }
    Math3D::Vector2 GetMeasuredSize() const { return measuredSize; }
    float GetFitScale() const { return fitScale; }
    int GetFinalFontSize() const { return finalFontSize; }
    Component::Link<Component::ComponentBase>& GetFontLink() { return fontLink; }

private:
    void FitIfNeeded();
    // GetFittedText without the copy; valid until the label fits its text again.
    const std::u16string& FittedTextNow();
    // The text as UTF-16, converted again only when the property's bytes changed.
    const std::u16string& TextUnits();
    static bool OnTextChanged(void* context, Component::TypeBase* value);
    static bool OnLayoutValueChanged(void* context, Component::TypeBase* value);

    EGuiLabelPropertyUI labelGroup;
    Component::Link<Component::ComponentBase> fontLink;
    int appliedLineLimit = 0;
    Component::ComponentBase* material = nullptr;
    bool mustFitText = true;
    std::u16string fittedText;
    Math3D::Vector2 measuredSize{0.0f, 0.0f};
    float fitScale = 1.0f;
    int finalFontSize = 0;
    int rememberedWidth = 0;
    int rememberedHeight = 0;
    // Said once until the label has a font again.
    bool reportedNoFont = false;
    std::string texturePathText;
    std::string textUnitsSource;
    std::u16string textUnits;
};

}  // namespace Gui
}  // namespace Tovra
