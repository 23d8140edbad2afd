#pragma once
// The World's cameras ordered by their RenderOrder, ascending, and of equal ones the later made
// first (so the first made draws last, over them), wherever the heap put them and whatever was
// switched off and on. The order can change after insertion, so the render window sorts the array
// again before each frame, and the World before it answers its default camera.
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
    // At its place among the others; answers the index.
    int Add(Camera* camera);
    // Restores the order after RenderOrder values changed.
    void Sort();
    // Whether a is drawn before b: a lower RenderOrder, or an equal one and made later.
    bool DrawnBefore(Camera* a, Camera* b) const;

private:
    using DataCollection::SortedArray<float, Camera*>::IndexOf;
};

typedef DataCollection::Membership<Camera> CameraMembership;
typedef DataCollection::Member<Camera> CameraMember;
typedef DataCollection::Membership<Camera, CameraSortedArrayRenderOrdered> CameraRenderOrderedMembership;
typedef DataCollection::Member<Camera, CameraSortedArrayRenderOrdered> CameraRenderOrderedMember;

}  // namespace Scene
}  // namespace Tovra
