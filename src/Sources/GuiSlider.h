#pragma once
// The slider: a progress bar that the pointer moves, by presses and drags on its own object and on
// its background's object. The scroll bar: a slider whose foreground shows a bar of a given size
// placed along the track at the value.
#include "Component/PropertyGroup.h"
#include "Sources/GuiCachedTarget.h"
#include "Sources/GuiProgressBar.h"

namespace Tovra {
namespace Gui {

class EGuiEventListener;

// The "EGuiSlider" group: no properties of its own.
class EGUISliderPropertyUI : public Component::PropertyGroup {
public:
    EGUISliderPropertyUI();
};

class EGuiSlider : public EGuiProgressBar {
public:
    static constexpr int kSliderRecordVersion = 1;

    EGuiSlider();
    // Clears the callbacks it installed on a listener that is still there.
    ~EGuiSlider() override;

    // u16 1, then the progress bar's record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnPress(bool pressed) override;
    void OnDrag(const Math3D::Vector2* movement) override;
    // Only with the own flag on and an enabled collider on the object.
    void OnMoveBy(const Math3D::Vector2* delta) override;
    // Presses and drags on the background's object (when it has a collider) follow the pointer.
    void SetupEvents() override;

    // The value under the pointer, through the camera of the current event.
    void FollowPointer();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();
    // The creator "EGuiSlider" in group "etc", registered once.
    static void RegisterCreator();
    // A "Slider" child of the parent: slider, collider, a background and a foreground texture.
    static Component::Container* CreateSliderContainer(Component::Container* parent);

private:
    EGUISliderPropertyUI sliderGroup;
    GuiCachedTarget<EGuiEventListener> listener;
};

class EGuiScrollBar : public EGuiSlider {
public:
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void Refresh() override;
    float LocalToValue(const Math3D::Vector3& point) override;

    // Clamped to [0.01, 1]; the stored size again does nothing.
    void SetBarSize(float size);
    float GetBarSize() const { return barSize; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    float Half() const;

    float barSize = 0.1f;
};

}  // namespace Gui
}  // namespace Tovra
