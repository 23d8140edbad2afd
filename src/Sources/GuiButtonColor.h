#pragma once
// Tints a target object's widget by the pointer state of the component's own object: Normal (the
// widget's own colour, captured once), Hover, Pressed and Disabled, each change carried by a
// colour tween on the target. A base of the button only; scenes cannot create it by itself.
#include <cstdint>

#include "Component/Linkable.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiCachedTarget.h"
#include "foundation/Color.h"

namespace Tovra {
namespace Gui {

class EGuiWidget;

// The "EGUIButtonColor" group: the colours of the three non-Normal states and the tween length.
class EGuiButtonColorPropertyUI : public Component::PropertyGroup {
public:
    EGuiButtonColorPropertyUI();
    ~EGuiButtonColorPropertyUI() override;

    Component::TypeColor disabledColor;
    Component::TypeColor pressed;
    Component::TypeColor hover;
    Component::TypeFloat duration;
};

class EGuiButtonColor : public EGuiBaseObject {
public:
    static constexpr int kRecordVersion = 1;
    enum ButtonState : int16_t { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    EGuiButtonColor();
    ~EGuiButtonColor() override;

    // The rigid mesh's record, then u16 1 and the target link.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    void Start() override;
    void OnEnable() override;
    // Leaves the target in the Normal colour at once.
    void OnDisable() override;
    void OnHover(bool isOver) override;
    void OnPress(bool isPressed) override;

    // Stores a new state and starts its tween; the stored state again does nothing.
    virtual void SetState(int16_t newState, bool instant);
    // Captures the target's first widget and its colour as the Normal colour.
    virtual void Init();
    virtual void PointerOver();
    virtual void PointerOut();

    // The object behind the target link; null for none.
    Component::Container* GetTargetObject();
    void SetTargetObject(Component::Container* target);
    // The widget Init found; null once that widget is destroyed.
    EGuiWidget* GetTargetWidget() const { return targetWidget.Get(); }
    void ApplyState(bool instant);
    Math3D::Color StateColor(int16_t ofState) const;

    int16_t GetState() const { return state; }
    bool IsInitialised() const { return initialised; }
    const Math3D::Color& GetDefaultColor() const { return defaultColor; }
    EGuiButtonColorPropertyUI& GetColorGroup() { return colorGroup; }

    static BasicType::InternString ClassName();

protected:
    // Init when it has not run.
    void EnsureInit();

    Component::Link<Component::ComponentBase> tweenTarget;
    Math3D::Color defaultColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool initialised = false;
    GuiCachedTarget<EGuiWidget> targetWidget;
    int16_t state = Normal;
    EGuiButtonColorPropertyUI colorGroup;
};

}  // namespace Gui
}  // namespace Tovra
