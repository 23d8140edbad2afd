#pragma once
// What makes a GUI container hittable by the pointer: a drawable without drawing or per-frame
// work whose world box is the union of the world corners of the GUI rectangles at and below its
// container. The list of containers below is kept while the tree's structure stays; the box is
// kept while the same of them are active and nothing their corners are made of changed (see
// EGuiRect::CornersStamp), else worked out again on request.
#include <cstdint>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "Scene/DrawableComponent.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

class EGuiRect;

class EGuiCollider : public Scene::DrawableComponent {
public:
    static constexpr int kRecordVersion = 1;

    EGuiCollider();

    // The component record, then u16 1; the box is not stored.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The first rectangle of each active container at and below this one; a flat box gets a
    // depth of one unit; empty without rectangles.
    Geometry::BoundingBox& GetWorldBox(Geometry::BoundingBox& out) override;
    // Its box serves the pointer only: it draws nothing, so it widens no shadow's fit.
    bool CastsShadow() const override { return false; }

    const Geometry::BoundingBox& GetBox() const { return box; }
    // The box as GetWorldBox answers it, without a copy.
    const Geometry::BoundingBox& RefreshBox() {
        ComputeBox();
        return box;
    }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    struct SubtreeEntry {
        Component::Container* container;
        EGuiRect* rect;  // the container's first; null without one
        int parent;      // the entry of the parent container; -1 for the owner's
    };

    void ComputeBox();
    // True when the kept box is still what ComputeBox would make.
    bool BoxStillHolds();
    // The containers at and below the owner, parents first, listed again when the owner or the
    // structure of the tree changed.
    void RefreshSubtree();

    Geometry::BoundingBox box;
    std::vector<SubtreeEntry> subtree;
    std::vector<char> activeScratch;
    // The active entries and corners stamp the box was made under; 0 when it is not kept.
    std::vector<char> boxActive;
    // Each container's own enabled flag when the box was made.
    std::vector<char> boxEnabled;
    uint64_t boxStamp = 0;
    Component::Container* subtreeOwner = nullptr;
    uint64_t subtreeRevision = 0;
};

// Recomputes the box of the container's first collider; nothing without one.
void ResizeCollider(Component::Container* container);

}  // namespace Gui
}  // namespace Tovra
