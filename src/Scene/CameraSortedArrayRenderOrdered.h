#pragma once
// The World's cameras ordered by their RenderOrder, ascending. The order can change after
// insertion, so the render window sorts the array again before each frame, and the World before it
// answers its default camera.
#include "foundation/Membership.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Scene {

class Camera;

class CameraSortedArrayRenderOrdered : public DataCollection::SortedArray<float, Camera*> {
public:
    float KeyOf(Camera* const& camera) const override;
    // Ascending floats; equal keys compare equal.
    int CompareKeys(float elementKey, float key) const override;
    // By pointer, a linear scan: the keys may have changed since insertion.
    int IndexOf(Camera* camera) const;
    // Restores ascending order after RenderOrder values changed; equal keys keep their order.
    void Sort();

private:
    using DataCollection::SortedArray<float, Camera*>::IndexOf;
};

typedef DataCollection::Membership<Camera> CameraMembership;
typedef DataCollection::Member<Camera> CameraMember;
typedef DataCollection::Membership<Camera, CameraSortedArrayRenderOrdered> CameraRenderOrderedMembership;
typedef DataCollection::Member<Camera, CameraSortedArrayRenderOrdered> CameraRenderOrderedMember;

}  // namespace Scene
}  // namespace Tovra
