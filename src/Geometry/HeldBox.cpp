/*
 * Moves boxes in and out of the compact form; CopyTo prefers the heap box when there is one, so
 * assigning a plain box has to drop it.
 */
#include "Geometry/HeldBox.h"

#include <cstring>

namespace Tovra {
namespace Geometry {

namespace {

bool IsIdentity(const Math3D::Matrix& m) {
    // Compares bytes, so a -0.0 in place of 0.0 counts as a difference and the box is kept whole.
    static const Math3D::Matrix identity;
    return std::memcmp(m.m, identity.m, sizeof m.m) == 0;
}

}  // namespace

HeldBox& HeldBox::operator=(const BoundingBox& box) {
    extent.min = box.min;
    extent.max = box.max;
    if (box.hasMatrix || !IsIdentity(box.matrix) || !IsIdentity(box.inverse)) {
        if (!whole) {
            whole.reset(new BoundingBox);
        }
        whole->Assign(box);
    } else {
        whole.reset();
    }
    return *this;
}

void HeldBox::Reset() {
    extent = BoxExtent();
    whole.reset();
}

void HeldBox::CopyTo(BoundingBox& out) const {
    if (whole) {
        out.Assign(*whole);
        return;
    }
    out.Reset();
    out.min = extent.min;
    out.max = extent.max;
}

}  // namespace Geometry
}  // namespace Tovra
