#pragma once
// The sprite widget whose image would be a named entry of a GUI sprite atlas. Nothing gives it an
// atlas or a name, so it has no texture, material or geometry; scenes and image buttons can still
// hold it, and it loads, saves and takes part in layout like every widget.
#include "Sources/GuiBasicSprite.h"

namespace Tovra {
namespace Gui {

class EGuiSprite : public EGuiBasicSprite {
public:
    static constexpr int kRecordVersion = 1;

    EGuiSprite() = default;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // u16 1, the widget record, then the basic sprite's u16 1.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    void AttachToParent() override;
    // As every widget; an entry not yet resolved (or a changed widget) drops the selected entry.
    void AfterRectUpdate() override;

    Math3D::Vector4 GetDrawingRect() override { return EGuiWidget::GetDrawingRect(); }
    int GetMinWidth() override { return 2; }
    int GetMinHeight() override { return 2; }
    Math3D::Vector4 GetBorder() override { return Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    // Stops at the missing material: no geometry.
    void FillGeometry(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                      std::vector<Math3D::Color>& colors) override;
    Component::ComponentBase* GetMaterial() override { return nullptr; }
    // Stops at the missing atlas entry: not even the widget's own step runs.
    void SnapToPixels() override;
    bool IsPremultipliedAlpha() override { return false; }
    float GetPixelScale() override { return 1.0f; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    bool IsEntryResolved() const { return entryResolved; }

private:
    // The selected atlas entry; nothing ever selects one.
    const void* selectedEntry = nullptr;
    bool entryResolved = false;
};

}  // namespace Gui
}  // namespace Tovra
