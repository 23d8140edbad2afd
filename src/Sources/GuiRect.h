#pragma once
// The abstract base of every GUI element that covers a rectangle (panels and widgets): four
// anchors tied to one target (another rectangle, a camera's view or a projected 3D position), the
// schedule on which they are applied, the parent rectangle with its child list, and the camera and
// GUI root that the element belongs to. The subclasses turn anchors into a position and size.
#include <cstdint>
#include <vector>

#include "Sources/GuiAnchorPoint.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiRectPropertyUI.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Geometry {
class BoundingBox;
}
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Gui {

class EGuiRoot;
class EGuiWidget;

class EGuiRect : public EGuiBaseObject {
public:
    static constexpr int kRecordVersion = 1;

    EGuiRect();
    // Children that still point here lose their parent (they find one again on RefreshParent).
    ~EGuiRect() override;

    // The rigid mesh's record, then u16 1 and the relative factors left, right, bottom, top.
    bool Save(FileIO::Archive& ar) override;
    // Version 0 keeps 0, 1, 0, 1; a newer version than 1 fails.
    bool Load(FileIO::Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;
    void Start() override;
    // Resolves the anchors when needed and applies them on schedule, once per GUI frame.
    void GuiUpdate() override;

    virtual float GetAlpha() = 0;
    virtual void SetAlpha(float alpha, bool force) = 0;
    virtual float ComputeFinalAlpha(int frame) = 0;
    virtual void Invalidate(bool includeChildren);
    // Finds the parent rectangle again after the container tree changed.
    virtual void RefreshParent();
    // Finds the parent rectangle and joins its child list.
    virtual void AttachToParent();
    virtual void AttachToPanel() = 0;
    // Called at the end of every update; nothing here.
    virtual void AfterRectUpdate() {}
    virtual bool AcceptsAnchors() { return true; }
    virtual bool HasHorizontalAnchors();
    virtual bool HasVerticalAnchors();
    virtual void ApplyAnchors() = 0;
    // Bottom-left, top-left, top-right, bottom-right.
    virtual std::vector<Math3D::Vector3> GetLocalCorners() = 0;
    virtual std::vector<Math3D::Vector3> GetWorldCorners() = 0;
    // Adds the world corners to the box without making a list (the pointer's ray cast asks it
    // of every hittable rectangle each frame). A class that overrides GetWorldCorners overrides
    // this too, unless it derives straight from this one.
    virtual void AddWorldCorners(Geometry::BoundingBox& box);
    // True when the world corners come from the main group's world matrix and what ShapeRevision
    // counts alone, so that a box made of them keeps while those stay.
    virtual bool HasPlainCorners() { return false; }
    // Left, top, right, bottom: the middle view of the element's camera, else four copies of its
    // own world position; relative to the reference group when one is given.
    virtual std::vector<Math3D::Vector3> GetSides(Scene::TransformGroup* reference);
    virtual void SetRect(float x, float y, float width, float height) = 0;

    // Anchor targets as rectangles, the cameras of the element's and the target's layers. The
    // update resolves again when those cameras or the element's layer changed.
    void ResolveAnchors();
    // Applies the anchors for the frame; a target rectangle not yet updated in it is updated first.
    void RefreshAnchors(int frame);
    bool IsAnchored();
    Scene::TransformGroup* GetMainGroup();
    Scene::TransformGroup* GetTargetGroup() const { return leftAnchor.GetTargetGroup(); }
    // The GUI root above the topmost rectangle of the parent chain, cached.
    EGuiRoot* GetRoot();
    // A point-like target projected through its camera into this element's camera, x and y
    // snapped to whole units; z below 0 when the target is behind its camera. The element's own
    // local position when either camera is missing.
    Math3D::Vector3 GetAnchorPointPosition(EguiAnchorPoint* anchor, Scene::TransformGroup* reference);
    // Anchors to the nearest rectangle at or above the target's container, else to the target
    // itself; null clears the target. Writes the stored id without notifying anyone.
    void SetAnchorTarget(Component::ComponentBase* target);
    // A load sets the stored target id without its change callback: the target is linked once the
    // scene's ids resolve, at the first start or anchor resolve after the load.
    bool AfterLoad(uint64_t idOffset) override;

    const std::vector<EGuiRect*>& GetChildRects() const { return childRects; }
    EGuiRect* GetParentRect() const { return parentRect; }
    EGuiRectPropertyUI& GetGroup() { return group; }
    // Counts destroyed rectangles: cached pointers taken before a change are looked up again.
    static uint64_t GetDestroyedCount();
    // Changes whenever any widget's width, height or pivot changes.
    static uint64_t ShapeRevision();
    static void NoteShapeChange();
    // Changes whenever anything plain corners are made of may have: a widget's shape, a world
    // matrix or the tree's structure (which holds each rectangle's main group).
    static uint64_t CornersStamp();

protected:
    // Made before the anchors, which keep pointers into it.
    EGuiRectPropertyUI group;

public:
    float finalAlpha = 1.0f;
    EguiAnchorPoint leftAnchor;
    EguiAnchorPoint rightAnchor;
    EguiAnchorPoint bottomAnchor;
    EguiAnchorPoint topAnchor;
    Scene::TransformGroup* mainGroup = nullptr;
    Scene::Camera* rectCamera = nullptr;
    bool started = false;
    bool dirty = true;
    bool parentResolved = false;
    bool anchorsPending = true;
    bool anchorsResolved = false;
    int32_t lastAnchorFrame = -1;

protected:
    // Leaves the parent's child list; the parent and root are forgotten.
    void LeaveParent();
    void JoinParent(EGuiRect* parent);

    EGuiRoot* root = nullptr;
    EGuiRect* parentRect = nullptr;
    bool rootResolved = false;
    uint64_t rootStamp = 0;
    std::vector<EGuiRect*> childRects;

private:
    static bool OnAnchorTargetChanged(void* context, Component::TypeBase* value);
    // Anchors to the container of the component with the id; false when no component has it.
    bool LinkTargetById(uint64_t id);
    void LinkLoadedTarget();
    // The loaded target is not linked yet.
    bool loadedTargetPending = false;
    // The camera stamp and layer the cameras were last resolved with.
    uint64_t cameraStamp = 0;
    int cameraLayer = 0;
    EguiAnchorPoint* Anchors(int index);
};

// The first rectangle of the container, else of its parent, and so on to the root.
EGuiRect* FindRectUpwards(Component::Container* container);

// The widgets of the enabled subtree, depth first, a container before its children, the first
// widget of each container. Widget is a parameter so that this instantiates where it is complete.
template <class Widget = EGuiWidget>
std::vector<Widget*> CollectWidgets(Component::Container* container) {
    std::vector<Widget*> widgets;
    GetComponentsInChildren<Widget>(container, widgets);
    return widgets;
}

}  // namespace Gui
}  // namespace Tovra
