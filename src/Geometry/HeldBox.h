#pragma once
// A box that many objects hold (a mesh's local box): its extent inline, and the whole box on the
// heap only when it carries a frame of its own or matrices other than the identity, which no
// generated or loaded mesh box does so far. What is read back is the box as it was assigned.
#include <memory>

#include "Geometry/BoundingBox.h"

namespace Tovra {
namespace Geometry {

class HeldBox {
public:
    HeldBox() = default;
    HeldBox(const HeldBox&) = delete;
    HeldBox& operator=(const HeldBox&) = delete;

    HeldBox& operator=(const BoundingBox& box);
    // Empty, as BoundingBox::Reset leaves a box.
    void Reset();
    void CopyTo(BoundingBox& out) const;

private:
    BoxExtent extent;
    std::unique_ptr<BoundingBox> whole;
};

}  // namespace Geometry
}  // namespace Tovra
