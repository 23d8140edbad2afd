#pragma once
// The twelve GUI tweens. Each holds a start and an end value, finds its target on its own object
// (a widget, a rect, a camera, the transform group) and blends the two values into the target;
// the timing is the tweener's. Targets are cached without being owned and forgotten when their
// component is destroyed. The field of view, rotation and volume tweens find their target (or
// have none) and apply nothing.
#include <cstdint>

#include "Component/PropertyGroup.h"
#include "Component/TypeVector.h"
#include "Sources/GuiCachedTarget.h"
#include "Sources/GuiTweener.h"
#include "foundation/Color.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Gui {

class EGuiRect;
class EGuiWidget;

// The identity every tween answers: its class name, its kind test and its factory.
#define VL_GUI_TWEEN_IDENTITY()                                      \
    bool IsKindOf(BasicType::InternString className) const override; \
    BasicType::InternString GetClassName() const override;           \
    static bool IsKindOfClass(BasicType::InternString className);    \
    static Component::ComponentBase* Create();                       \
    static BasicType::InternString ClassName()

// The relayout step of the height, width and scale tweens: while relayoutTable is on, the first
// table at or above the object lays out again in its next update; none turns the switch off.
class GuiTweenTableStep {
public:
    void Run(Component::Container* object);

    bool relayoutTable = false;

private:
    GuiCachedTarget<EGuiBaseObject> table;
};

class EGuiTweenAlpha : public EGuiTweener {
public:
    VL_GUI_TWEEN_IDENTITY();
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;
    // The object's first rect, else the first met depth first below it; looked up once.
    EGuiRect* GetRect();

    float from = 1.0f;
    float to = 1.0f;

private:
    float CurrentValue();
    bool rectLookedUp = false;
    GuiCachedTarget<EGuiRect> rect;
};

class EGuiTweenColor : public EGuiTweener {
public:
    VL_GUI_TWEEN_IDENTITY();
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;
    // The object's first widget, looked up once.
    EGuiWidget* GetWidget();
    // The object's colour tween, restarted to play once from its widget's colour to the colour;
    // a duration of 0 or less applies the colour at once and disables the tween. Null when the
    // object cannot take one.
    static EGuiTweenColor* Begin(Component::Container* object, const Math3D::Color& colour,
                                 float newDuration);

    Math3D::Color from{1.0f, 1.0f, 1.0f, 1.0f};
    Math3D::Color to{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // The widget's colour; opaque black without one.
    Math3D::Color CurrentValue();
    bool widgetLookedUp = false;
    GuiCachedTarget<EGuiWidget> widget;
};

class EGuiTweenFill : public EGuiTweener {
public:
    VL_GUI_TWEEN_IDENTITY();
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;

    float from = 1.0f;
    float to = 1.0f;
    // The fill amount of the last sample, kept within [0.01, 1]; what the sprite was given.
    float fillAmount = 1.0f;

private:
    EGuiWidget* GetSprite();
    bool spriteLookedUp = false;
    GuiCachedTarget<EGuiWidget> sprite;
};

class EGuiTweenFOV : public EGuiTweener {
public:
    VL_GUI_TWEEN_IDENTITY();
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;
    // The object's first camera, searched again while none is found.
    Scene::Camera* GetCamera();

    float from = 45.0f;
    float to = 45.0f;

private:
    GuiCachedTarget<Scene::Camera> camera;
};

// The height and width tweens: whole pixels of the object's first widget.
class GuiTweenWidgetSize : public EGuiTweener {
public:
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;
    // The object's first widget, searched again while none is found.
    EGuiWidget* GetWidget();

    int32_t from = 100;
    int32_t to = 100;
    GuiTweenTableStep tableStep;

protected:
    virtual int32_t ReadSize(EGuiWidget* target) = 0;
    virtual void WriteSize(EGuiWidget* target, int32_t size) = 0;

private:
    GuiCachedTarget<EGuiWidget> widget;
};

class EGuiTweenHeight : public GuiTweenWidgetSize {
public:
    VL_GUI_TWEEN_IDENTITY();

protected:
    int32_t ReadSize(EGuiWidget* target) override;
    void WriteSize(EGuiWidget* target, int32_t size) override;
};

class EGuiTweenWidth : public GuiTweenWidgetSize {
public:
    VL_GUI_TWEEN_IDENTITY();

protected:
    int32_t ReadSize(EGuiWidget* target) override;
    void WriteSize(EGuiWidget* target, int32_t size) override;
};

class EGuiTweenOrthoSize : public EGuiTweener {
public:
    VL_GUI_TWEEN_IDENTITY();
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;
    Scene::Camera* GetCamera();

    float from = 1.0f;
    float to = 1.0f;

private:
    GuiCachedTarget<Scene::Camera> camera;
};

// Tweens of the object's main transform group (its container's first component).
class GuiTweenGroupTarget : public EGuiTweener {
public:
    Scene::TransformGroup* GetGroup();

private:
    GuiCachedTarget<Scene::TransformGroup> group;
};

class EGuiTweenPosition : public GuiTweenGroupTarget {
public:
    VL_GUI_TWEEN_IDENTITY();
    // World space: the group's world position; else its local position. A locked container
    // refuses either.
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;

    Math3D::Vector3 from;
    Math3D::Vector3 to;
    bool worldSpace = false;

private:
    Math3D::Vector3 CurrentValue();
};

class EGuiTweenRotation : public GuiTweenGroupTarget {
public:
    VL_GUI_TWEEN_IDENTITY();
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;

    // Euler angles.
    Math3D::Vector3 from;
    Math3D::Vector3 to;
};

// The "EGuiTweenScale" group: "From" and "To", stored and archived, read by nothing.
class EGuiTweenScalePropertyUI : public Component::PropertyGroup {
public:
    EGuiTweenScalePropertyUI();
    ~EGuiTweenScalePropertyUI() override;

    Component::TypeVector3 from;
    Component::TypeVector3 to;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

class EGuiTweenScale : public GuiTweenGroupTarget {
public:
    VL_GUI_TWEEN_IDENTITY();
    EGuiTweenScale();
    ~EGuiTweenScale() override;
    // Keeps started: a scale tween re-enabled without Begin goes on from its old start time.
    void OnDisable() override;
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;

    Math3D::Vector3 from{1.0f, 1.0f, 1.0f};
    Math3D::Vector3 to{1.0f, 1.0f, 1.0f};
    GuiTweenTableStep tableStep;
    EGuiTweenScalePropertyUI scaleGroup;

private:
    static bool OnValueChanged(void* context, Component::TypeBase* value);
};

class EGuiTweenTransform : public EGuiTweener {
public:
    VL_GUI_TWEEN_IDENTITY();
    // Nothing without a "to" transform. The first sample with one captures where the object is;
    // later samples (restarts too) start from that capture unless a "from" transform is set.
    void ApplySample(float value, bool finished) override;

    void SetFrom(Scene::TransformGroup* transform) { from.Set(transform); }
    void SetTo(Scene::TransformGroup* transform) { to.Set(transform); }
    Scene::TransformGroup* GetFrom() const { return from.Get(); }
    Scene::TransformGroup* GetTo() const { return to.Get(); }
    Scene::TransformGroup* GetGroup() const { return group.Get(); }

    bool adoptOnFinish = false;
    Math3D::Vector3 startPosition;
    Math3D::Quaternion startRotation{0.0f, 0.0f, 0.0f, 0.0f};
    Math3D::Vector3 startScale;

private:
    GuiCachedTarget<Scene::TransformGroup> from;
    GuiCachedTarget<Scene::TransformGroup> to;
    GuiCachedTarget<Scene::TransformGroup> group;
};

class EGuiTweenVolume : public EGuiTweener {
public:
    VL_GUI_TWEEN_IDENTITY();
    void ApplySample(float value, bool finished) override;
    void CaptureStartValue() override;
    void CaptureEndValue() override;

    float from = 1.0f;
    float to = 1.0f;
};

#undef VL_GUI_TWEEN_IDENTITY

}  // namespace Gui
}  // namespace Tovra
