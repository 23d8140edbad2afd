#pragma once
// Makes the content under a panel scrollable: moves the object's transform group and the panel's
// clip offset the opposite way, so the clip window stays put while the content slides through it.
// This holds the view's settings, its record, the content bounds, moves, the pull back inside the
// clip rectangle (at once or by a panel spring) and the wheel speed.
#include <memory>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Geometry/BoundingBox.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiEnumTypes.h"
#include "Sources/GuiWatchedPtr.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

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
    // Only the scroll-bar fading, for now.
    void LateUpdate() override;
    // Subscribes to each set bar's changes once and shows or hides it by whether it can move.
    virtual void ConnectBars();
    bool OverflowsHorizontally();
    bool OverflowsVertically();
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
    Geometry::BoundingBox GetContentBounds();
    void InvalidateBounds() { boundsValid = false; }
    // False only with noDragWhenFits on content that fits in the clip rectangle.
    bool CanDrag();
    // Without bars only the bounds are dropped when asked to recalculate.
    void RefreshBars(bool recalculateBounds);
    void MoveLocal(const Math3D::Vector3& offset);
    // Moves the content back inside the clip rectangle on the allowed axes; true when it moved or
    // a spring started to move it.
    bool PullInside(bool instant, bool horizontal, bool vertical);
    void StopSpring();
    // The wheel: adds delta × wheelFactor to the wheel speed, reset first when the sign changes.
    void Scroll(float delta);
    // Puts the content's edges at the clip rectangle's: 0 the left (top) edge, 1 the right (bottom).
    void ScrollToFraction(float x, float y, bool updateScrollBars);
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

    Math3D::Vector3 momentum{0.0f, 0.0f, 0.0f};
    float wheelSpeed = 0.0f;
    bool moving = false;
    bool pressed = false;
    int dragTouchId = -10;

private:
    Scene::TransformGroup* MainGroup() const;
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
    Geometry::BoundingBox bounds;
    bool boundsValid = false;
    bool settingBars = false;
    bool startDone = false;
};

}  // namespace Gui
}  // namespace Tovra
