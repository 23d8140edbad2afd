#pragma once
// Pieces both scene fixtures use: a drawable with a fixed local box and the group of a container.
#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/DrawableComponent.h"
#include "Scene/TransformGroup.h"
#include "foundation/Vector3.h"

namespace SceneTestShapes {

// A drawable with a fixed local box.
class BoxDrawable : public Tovra::Scene::DrawableComponent {
public:
    BoxDrawable() : BoxDrawable(Tovra::Math3D::Vector3(), Tovra::Math3D::Vector3()) {}
    BoxDrawable(const Tovra::Math3D::Vector3& lo, const Tovra::Math3D::Vector3& hi,
                bool transparentDrawable = false)
        : box(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z), transparent(transparentDrawable) {
        shown = true;
    }
    Tovra::Geometry::BoundingBox& GetLocalBox(Tovra::Geometry::BoundingBox& out) override {
        out = Tovra::Geometry::BoundingBox(box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
        return out;
    }
    bool IsTransparent() override { return transparent; }
    Tovra::Geometry::BoundingBox box;
    bool transparent;
};

inline Tovra::Scene::TransformGroup* GroupOf(Tovra::Component::Container* c) {
    return static_cast<Tovra::Scene::TransformGroup*>(c->GetComponentBySlot(0));
}

}  // namespace SceneTestShapes
