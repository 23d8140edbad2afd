#pragma once
// The draw list of one camera: the walk of the container tree that rejects what the camera cannot
// see, enters every visible drawable with a sort key, and sorts the entries by that key. The
// array only grows, in steps of 1000 entries, so that a steady scene allocates nothing per frame.
// A build whose scene and view are those of the last one keeps the last list.
#include <cstdint>

#include "Scene/DrawInputRecord.h"
#include "foundation/Array.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {

class Camera;
class DrawableComponent;
class TransformGroup;

struct DrawTarget {
    DrawableComponent* drawable;
    double sortKey;
    // The group of the drawable's container, which places it.
    TransformGroup* group;
    // The group or one above it is out of shadows: the light-depth passes leave the entry out.
    bool outOfShadows;
};

class DrawTargetArray {
public:
    virtual ~DrawTargetArray() = default;
    DataCollection::Array<DrawTarget, const DrawTarget&> entries;
};

class DrawStructure {
public:
    static constexpr int kGrowth = 1000;

    DrawStructure() = default;
    virtual ~DrawStructure() = default;

    // Rebuilds and sorts the list from the root; the own camera is never entered, and a shadow
    // camera leaves out the subtrees of groups out of shadows. Returns the
    // number of entries. Nothing is redone when neither the tree (structure, switches, groups,
    // drawables' visibility, transparency and world boxes) nor the cameras and the cull camera's
    // view changed since the last build.
    int32_t Build(Component::Container* root, Camera* cullCamera, Camera* ownCamera,
                  const Math3D::Vector3& position, const Math3D::Vector3& direction);
    // The entries the container's subtree added; underShadowless when a group above is out of
    // shadows.
    int32_t CollectNode(Component::Container* container, Camera* cullCamera, Camera* ownCamera,
                        bool underShadowless = false);
    // The entries of the container's own drawables; -1 when nothing below it is drawn. shadowless
    // comes in for the groups above it and goes out for its children.
    int32_t CollectOwn(Component::Container* container, Camera* cullCamera, Camera* ownCamera, bool& shadowless);

    // 1 when a orders after b, -1 before, 0 equal (a difference that is not a number is equal).
    static int CompareDrawTarget(const DrawTarget& a, const DrawTarget& b);

    int GetCount() const { return count; }
    const DrawTarget& GetEntry(int index) const { return targets.entries[index]; }
    // The high-water mark of the array.
    int GetLength() const { return targets.entries.GetCount(); }
    // What the root group's RefreshSumBox answered in the last Build; 0 when it did not run.
    uint64_t GetTreeRevision() const { return treeRevision; }

    DrawTargetArray targets;
    int32_t count = 0;
    Math3D::Vector3 cameraPosition;
    Math3D::Vector3 cameraDirection;
    int32_t total = 0;
    int32_t checkCount = 0;
    int32_t boxCount = 0;
    int32_t visibleCount = 0;
    int32_t passCount = 0;

private:
    // The root group's summed-box revision and the view the list was built for; 0 when the list
    // is not kept.
    uint64_t builtRevision = 0;
    uint64_t treeRevision = 0;
    DrawInputRecord viewInputs;
};

}  // namespace Scene
}  // namespace Tovra
