#pragma once
// A value between 0.01 and 1 shown as the filled part of a foreground widget over a background
// widget: the fill amount of a Filled sprite, else the widget's drawing region. Every new value
// runs the change delegates; a 2D nudge also tells the scripts ("OnSlider_value").
#include <cstdint>

#include "Component/Linkable.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiDelegate.h"
#include "Sources/GuiEventState.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Gui {

class EGuiWidget;

// The "EGuiProgressBar" group: the value (the bar's value storage), a stored alpha, and the
// objects whose textures become the foreground ("Forward") and the background ("Back").
class EGuiProgressBarPropertyUI : public Component::PropertyGroup {
public:
    EGuiProgressBarPropertyUI();
    ~EGuiProgressBarPropertyUI() override;

    Component::TypeFloat value;
    Component::TypeFloat alpha;
    Component::TypeComponent<Component::ComponentBase> forward;
    Component::TypeComponent<Component::ComponentBase> back;
};

class EGuiProgressBar : public EGuiBaseObject {
public:
    static constexpr int kRecordVersion = 1;
    enum FillDirection : int16_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    EGuiProgressBar();
    ~EGuiProgressBar() override;

    // The rigid mesh's record, then u16 1 and the background and foreground links.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void Start() override;
    void GuiUpdate() override;
    // Moves the value along the fill direction and sends "OnSlider_value"; off while disabled.
    void OnMoveBy(const Math3D::Vector2* delta) override;

    virtual void Refresh();
    virtual void OnStarting() {}
    virtual void SetupEvents() {}
    // The value of a point in the bar's local space, unclamped; GetValue without a foreground.
    virtual float LocalToValue(const Math3D::Vector3& point);

    // The stored value, snapped to numberOfSteps steps when there are two or more.
    float GetValue();
    // Clamped to [0.01, 1]; redraws, and runs the delegates while the container is active.
    void SetValue(float v);
    // The value under a pointer position in window pixels (y downwards): the pointer ray cut with
    // the bar's plane, brought into the bar's space; GetValue when the ray misses the plane.
    float ScreenToValue(const Math3D::Vector2& screen);
    void SetAlpha(float alpha);
    float GetAlpha();
    void SetForeground(EGuiWidget* widget);
    void SetBackground(EGuiWidget* widget);
    EGuiWidget* GetForeground();
    EGuiWidget* GetBackground();
    bool IsInverted() const { return fillDirection == RightToLeft || fillDirection == TopToBottom; }
    bool IsHorizontal() const { return fillDirection == LeftToRight || fillDirection == RightToLeft; }

    EGuiProgressBarPropertyUI& GetBarGroup() { return barGroup; }
    // The bar whose change delegates are running; null otherwise.
    static EGuiProgressBar* GetCurrentBar();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    GuiDelegateList changeDelegates;
    int16_t fillDirection = LeftToRight;
    int32_t numberOfSteps = 0;
    // The camera screen points are read through; looked up on first use when not set.
    CameraRef camera;
    bool changed = false;

protected:
    void RunChangeDelegates();

    Component::Link<Component::ComponentBase> background;
    Component::Link<Component::ComponentBase> foreground;
    bool started = false;
    EGuiProgressBarPropertyUI barGroup;

private:
    static bool OnValueChanged(void* context, Component::TypeBase* value);
    static bool OnForwardChanged(void* context, Component::TypeBase* value);
    static bool OnBackChanged(void* context, Component::TypeBase* value);
};

}  // namespace Gui
}  // namespace Tovra
