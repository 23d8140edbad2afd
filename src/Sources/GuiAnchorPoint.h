#pragma once
// One side's anchor of a rectangle: how far between the target's lower and upper side its edge
// sits (relative), and the offset in whole units added to it (the side's property in the group).
// The four anchors of a rectangle share the group's one target.
#include <cstdint>
#include <vector>

#include "foundation/Vector3.h"

namespace Tovra {
namespace Component {
class Container;
class TypeInt;
}  // namespace Component
namespace FileIO {
class Archive;
}
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Gui {

class EGuiRect;
class EGuiRectPropertyUI;

class EguiAnchorPoint {
public:
    EguiAnchorPoint(float initialRelative, EGuiRectPropertyUI* ownerGroup, Component::TypeInt* sideAbsolute);
    virtual ~EguiAnchorPoint() = default;
    EguiAnchorPoint(const EguiAnchorPoint&) = delete;
    EguiAnchorPoint& operator=(const EguiAnchorPoint&) = delete;

    // The relative factor as four bytes; the rest lives in the group.
    virtual bool Load(FileIO::Archive& ar);
    virtual bool Save(FileIO::Archive& ar);

    // The first component of the linked component's container when the link resolves to a
    // component with a container whose first component is a transform group; else null. Kept
    // while the link and the tree's structure stay (every rectangle asks it each frame).
    Scene::TransformGroup* GetTargetGroup() const;
    Component::Container* GetTargetContainer() const;
    bool IsValid() const { return GetTargetGroup() != nullptr; }
    // The target rectangle, re-found when any rectangle was destroyed since it was taken, so that a
    // destroyed one is never handed out.
    EGuiRect* GetTargetRect();
    void SetTargetRect(EGuiRect* rect);

    // Left, top, right, bottom of the target: its sides as a rectangle, else the middle view of its
    // camera; empty for an invalid target or one without sides.
    std::vector<Math3D::Vector3> GetTargetSides(Scene::TransformGroup* reference);
    // The absolute offset that puts the anchored edge at edgeX (edgeY), rounded half up.
    void SetAbsoluteFromX(float edgeX, Scene::TransformGroup* reference);
    void SetAbsoluteFromY(float edgeY, Scene::TransformGroup* reference);

    float relative;
    Scene::Camera* targetCamera = nullptr;
    EGuiRectPropertyUI* group;
    Component::TypeInt* absolute;

private:
    // The blend of the target's lower and upper side on one axis (0 x, 1 y).
    bool EdgeBase(int axis, Scene::TransformGroup* reference, float& base);

    Scene::TransformGroup* FindTargetGroup() const;

    EGuiRect* targetRect = nullptr;
    uint64_t targetRectStamp = 0;
    // What GetTargetGroup last found, for the link's target and id under a structure revision.
    mutable Scene::TransformGroup* foundGroup = nullptr;
    mutable const void* foundForTarget = nullptr;
    mutable uint64_t foundForId = 0;
    mutable uint64_t foundRevision = 0;
};

}  // namespace Gui
}  // namespace Tovra
