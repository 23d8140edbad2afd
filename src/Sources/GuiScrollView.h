#pragma once
// Makes the content under a panel scrollable: moves the object's transform group and the panel's
// clip offset the opposite way, so the clip window stays put while the content slides through it.
// The drag scroll views on the widgets inside forward the pointer to it: a press and drag follow
// the pointer on a plane through the pressed point, momentum and wheel speed coast on after the
// release, and content beyond the clip rectangle is pulled back at once or by a panel spring.
#include <functional>
#include <memory>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Geometry/BoundingBox.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiEnumTypes.h"
#include "Sources/GuiWatchedPtr.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Scene {
class TransformGroup;
}
namespace Gui {

class EGuiPanel;
class EGuiProgressBar;
struct GuiDelegate;

enum ScrollMovement {
    MovementHorizontal = 0,
    MovementVertical = 1,
    MovementUnrestricted = 2,
    MovementCustom = 3
};
enum ScrollDragEffect { DragEffectNone = 0, DragEffectMomentum = 1, DragEffectMomentumAndSpring = 2 };

class EGuiScrollViewPropertyUI : public Component::PropertyGroup {
public:
    EGuiScrollViewPropertyUI();
    ~EGuiScrollViewPropertyUI() override;

    PropEnumMovement movement;
    PropEnumDragEffect dragEffect;
};

class EGuiScrollView : public EGuiBaseObject {
public:
    static constexpr int kRecordVersion = 1;
    // Strength of the spring that pulls released content back inside.
    static constexpr float kPullSpringStrength = 8.0f;

    EGuiScrollView();
    ~EGuiScrollView() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // u16 1, then the GUI base object's record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    // Takes the object's panel; one that does not clip is made to constrain without clipping.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // Fades the bars, then coasts: the momentum and the wheel speed move the content and die
    // away; while pressed the momentum only dampens.
    void LateUpdate() override;
    // The 2D nudge: handed to the bars, or turned into a wheel step on the allowed axis.
    void OnMoveBy(const Math3D::Vector2* delta) override;
    // Subscribes to each set bar's changes once and shows or hides it by whether it can move.
    virtual void ConnectBars();
    virtual bool OverflowsHorizontally();
    virtual bool OverflowsVertically();
    // Sets a bar's value from the content beyond each clip edge and, for a scroll bar, its size.
    void RefreshBar(EGuiProgressBar* bar, float contentMin, float contentMax, float contentSize,
                    float viewSize);
    // A bar moved: the content follows its value.
    void OnScrollBarChanged();
    // Not owned; a bar destroyed first is forgotten.
    void SetHorizontalBar(EGuiProgressBar* bar);
    void SetVerticalBar(EGuiProgressBar* bar);
    EGuiProgressBar* GetHorizontalBar() const;
    EGuiProgressBar* GetVerticalBar() const;

    bool AllowsHorizontal() const;
    bool AllowsVertical() const;
    // The content bounds relative to the transform, cached until invalidated.
    virtual Geometry::BoundingBox GetContentBounds();
    void InvalidateBounds() { boundsValid = false; }
    // False only with noDragWhenFits on content that fits in the clip rectangle.
    virtual bool CanDrag();
    // Without bars only the bounds are dropped when asked to recalculate.
    virtual void RefreshBars(bool recalculateBounds);
    virtual void MoveLocal(const Math3D::Vector3& offset);
    // A world-space offset taken into the transform's space.
    void MoveWorld(const Math3D::Vector3& offset);
    // From the drag scroll views: a press starts a drag on whole units on the plane through the
    // pressed point; the release pulls the content back inside.
    void Press(bool isPressed);
    // One pointer step of the current touch: moves the content along the drag plane.
    void Drag();
    // Moves the content back inside the clip rectangle on the allowed axes; true when it moved or
    // a spring started to move it.
    bool PullInside(bool instant, bool horizontal, bool vertical);
    void StopSpring();
    // The wheel: adds delta × wheelFactor to the wheel speed, reset first when the sign changes.
    void Scroll(float delta);
    // Puts the content's edges at the clip rectangle's: 0 the left (top) edge, 1 the right (bottom).
    virtual void ScrollToFraction(float x, float y, bool updateScrollBars);
    // The panel's call after its clip region changed.
    void OnClipRegionChanged();

    EGuiScrollViewPropertyUI& GetScrollGroup() { return group; }
    // Looked up on each use: the panel may be removed before the view.
    EGuiPanel* GetPanel() const;

    static const std::vector<EGuiScrollView*>& ActiveScrollViews();
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    // Plain settings; nothing in the GUI changes them.
    bool keepInsidePanel = true;
    bool keepInsideWhileDragging = true;
    bool noDragWhenFits = false;
    bool smoothStart = true;
    bool softEdges = true;
    float wheelFactor = 0.25f;
    float momentumPercent = 35.0f;
    float decayStrength = 9.0f;
    Math3D::Vector2 customMovement{1.0f, 0.0f};
    int16_t contentPivot = 0;
    int16_t showScrollBars = 1;

    // Notifications; none is installed by the GUI.
    using Notification = std::function<void()>;
    void SetNotifyDragBegin(Notification f) { notifyDragBegin = std::move(f); }
    void SetNotifyDragEnd(Notification f) { notifyDragEnd = std::move(f); }
    void SetNotifyCoasting(Notification f) { notifyCoasting = std::move(f); }
    void SetNotifyStopped(Notification f) { notifyStopped = std::move(f); }

    Math3D::Vector3 momentum{0.0f, 0.0f, 0.0f};
    float wheelSpeed = 0.0f;
    bool moving = false;
    bool pressed = false;
    int dragTouchId = -10;
    bool dragBegun = false;

private:
    static void Notify(const Notification& f) {
        if (f) {
            f();
        }
    }
    Scene::TransformGroup* MainGroup() const;
    // The vector on the axes the movement allows (custom: weighted).
    Math3D::Vector3 KeepMovableAxes(const Math3D::Vector3& v) const;
    // One subscription per bar: the delegate is added once and made inert when the view goes.
    struct BarLink {
        WatchedPtr<EGuiBaseObject> bar;
        WatchedPtr<EGuiBaseObject> subscribedTo;
        std::shared_ptr<GuiDelegate> delegate;
    };
    void Subscribe(BarLink& link);
    static void Unsubscribe(BarLink& link);
    static float FadeBar(EGuiProgressBar* bar, bool visible, float deltaTime);

    BarLink horizontal;
    BarLink vertical;

    EGuiScrollViewPropertyUI group;
    Notification notifyDragBegin;
    Notification notifyDragEnd;
    Notification notifyCoasting;
    Notification notifyStopped;
    // (normal x, y, z, d) through the pressed point.
    Math3D::Vector4 dragPlane{0.0f, 0.0f, 0.0f, 0.0f};
    Math3D::Vector3 lastPosition{0.0f, 0.0f, 0.0f};
    Math3D::Vector2 dragOrigin{0.0f, 0.0f};
    Geometry::BoundingBox bounds;
    bool boundsValid = false;
    bool settingBars = false;
    bool startDone = false;
};

}  // namespace Gui
}  // namespace Tovra
