/*
 * Builds one camera's sorted draw list from the container tree. Build first asks the root's group
 * for a revision and records the view; if both match the last build it returns the kept list.
 * Otherwise CollectNode walks the tree, and CollectOwn rejects a whole branch or appends the
 * container's drawables to targets with a key from SortKey. Build then sorts the first count
 * entries by ascending key. The counters are reset for each rebuild and keep their old values when
 * the list is kept.
 */
#include "Scene/DrawStructure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "Geometry/BoundingBox.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Scene {

using Component::Container;

namespace {

// Bit 3 of a Layer value: the layer "Layer 3 (UI)".
constexpr int kUiLayerBit = 1 << 3;

// The coarse place of a sort type in the list, lower first, and whether the depth orders entries
// inside it.
struct SortGroup {
    double group;
    bool byDepth;
};

// A sort type not listed shares group 2 with the depth-sorted ones but adds no depth, so at equal
// order it sorts with the nearest opaque entries.
SortGroup GroupOf(int sortType) {
    switch (sortType) {
        case DrawSortBackground:
            return {0.0, false};
        case DrawSortPrior:
            return {1.0, false};
        case DrawSortDepth:
            return {2.0, true};
        case DrawSortGui:
            return {8.0, false};
        case DrawSortPost:
            return {9.0, false};
        default:
            return {2.0, false};
    }
}

// Group weighs 1e8, order 1e4 and depth at most 9999, so for orders 0 to 9999 and z from 0 to 1 no
// part spills into the next. Opaque depth rises from 0 to about 4999.49, near first; transparent
// depth falls from 9999 to 4999.5, far first, and so follows all opaque entries of the same order.
// Depth-sorted, opaque, order 3, z 0.5 gives 200000000 + 30000 + 2499.745.
double SortKey(const TransformGroup& group, int order, bool transparent, float z) {
    const SortGroup sort = GroupOf(group.transform.sortType.value);
    const double base = sort.group * 100000000.0 + static_cast<double>(order) * 10000.0;
    double depth = 0.0;
    if (sort.byDepth) {
        const double zd = z;
        depth = transparent ? (1.0 - zd * 0.5) * 9999.0 : zd * 0.499999 * 9999.0;
    }
    const double key = base + depth;
    // A key that is not a number would break the ordering of the sort; it sorts without its depth.
    return std::isnan(key) ? base : key;
}

}  // namespace

int DrawStructure::CompareDrawTarget(const DrawTarget& a, const DrawTarget& b) {
    const double difference = a.sortKey - b.sortKey;
    if (difference > 0.0)
        return 1;
    if (difference < 0.0)
        return -1;
    return 0;
}

int32_t DrawStructure::Build(Container* root, Camera* cullCamera, Camera* ownCamera,
                             const Math3D::Vector3& position, const Math3D::Vector3& direction) {
    // Stored before the early return below: these two are not among the compared inputs, so a kept
    // list still gets the new values.
    cameraPosition = position;
    cameraDirection = direction;
    uint64_t revision = 0;
    Component::ContainerComponent* main = root != nullptr ? root->GetComponentBySlot(0) : nullptr;
    // Asked before the walk, whose culling reads the groups' sumBox. A revision of 0 means that
    // the list cannot be kept.
    if (cullCamera != nullptr && main != nullptr && main->IsKindOf(EngineNames::TransformGroup))
        revision = static_cast<TransformGroup*>(main)->RefreshSumBox();
    treeRevision = revision;
    if (revision != 0) {
        viewInputs.Begin();
        viewInputs.PutPointer(root);
        viewInputs.PutPointer(main);
        viewInputs.PutPointer(cullCamera);
        viewInputs.PutPointer(ownCamera);
        viewInputs.Put(static_cast<uint32_t>(cullCamera->property.layerFilter.value));
        viewInputs.Put(cullCamera->property.enableCulling.value ? 1u : 0u);
        viewInputs.Put(static_cast<uint32_t>(cullCamera->uiLayerPass));
        viewInputs.PutMatrix(cullCamera->mainTransform.viewProjection);
        const Geometry::Frustum& frustum = cullCamera->frustum;
        for (const Math3D::Vector4& plane : frustum.planes)
            viewInputs.PutVector(plane);
        for (const Math3D::Vector3& corner : frustum.corners)
            viewInputs.PutVector(corner);
        // The low half holds fourPlanesOnly and bit 32 holds valid, so the two cannot run into
        // each other.
        viewInputs.Put(static_cast<uint32_t>(frustum.fourPlanesOnly) | (frustum.valid ? 1ull << 32 : 0));
        // End runs before the revision is looked at, so the record is complete for the next pass
        // even when only the tree changed.
        const bool viewChanged = viewInputs.End();
        if (!viewChanged && revision == builtRevision)
            return total;
    } else {
        // Emptying the record makes the next pass count as changed, whatever the view was before
        // this build.
        viewInputs.Clear();
    }
    // Stays 0 until the new list is sorted. The early return below leaves it so, and a list that
    // was emptied is never taken for a kept one.
    builtRevision = 0;
    count = 0;
    total = 0;
    checkCount = 0;
    boxCount = 0;
    visibleCount = 0;
    passCount = 0;
    if (root == nullptr || cullCamera == nullptr)
        return 0;
    total += CollectNode(root, cullCamera, ownCamera);
    // Fetched only after the walk, since growing the array there may move its entries. Entries
    // past count are spare or left from a longer list and stay out of the sort.
    DrawTarget* first = targets.entries.GetData();
    // Equal keys keep the walk's order (the tree's, children in the order they were made): two GUI
    // widgets of one depth draw the later made on top, whatever else the list holds.
    std::stable_sort(first, first + count,
              [](const DrawTarget& a, const DrawTarget& b) { return CompareDrawTarget(a, b) < 0; });
    builtRevision = revision;
    return total;
}

namespace {

// Out of line: the box it makes stays out of every level of the tree walk's stack.
__attribute__((noinline)) bool SumBoxInFrustum(const Geometry::Frustum& frustum,
                                               const Geometry::BoxExtent& sum) {
    return frustum.TestBoundingBox(Geometry::BoundingBox(sum));
}

}  // namespace

int32_t DrawStructure::CollectNode(Container* container, Camera* cullCamera, Camera* ownCamera,
                                   bool underShadowless) {
    int32_t added = 0;
    // Whether each container being walked is under a group out of shadows, innermost last.
    std::vector<bool> shadowlessLevels{underShadowless};
    // The level pushed for a container is what its children read, and it is popped when the walk
    // leaves that container. A skipped container pushes nothing, so pushes and pops match only if
    // the leaving call comes just for containers that were descended into. The first level is
    // never popped, so back always has an element.
    Component::WalkTree(
        container,
        [&](Container* entered) {
            bool shadowless = shadowlessLevels.back();
            const int32_t own = CollectOwn(entered, cullCamera, ownCamera, shadowless);
            if (own < 0)
                return Component::WalkStep::Skip;
            added += own;
            shadowlessLevels.push_back(shadowless);
            return Component::WalkStep::Descend;
        },
        [&](Container*) { shadowlessLevels.pop_back(); });
    return added;
}

int32_t DrawStructure::CollectOwn(Container* container, Camera* cullCamera, Camera* ownCamera,
                                  bool& shadowless) {
    const bool underShadowless = shadowless;
    ++checkCount;
    Component::PropertyInstance& instance = container->GetInstance();
    if (!instance.show.value || !instance.enabled.value)
        return -1;
    const int layer = instance.layer.value;
    const int filter = cullCamera->property.layerFilter.value;
    // Zero on either side passes. Otherwise one shared bit is enough: layer 8 passes filter 12 but
    // not filter 6, and a miss drops the whole branch.
    if (layer != 0 && filter != 0 && (layer & filter) == 0)
        return -1;
    Component::ContainerComponent* main = container->GetComponentBySlot(0);
    if (main == nullptr || !main->IsKindOf(EngineNames::TransformGroup))
        return -1;
    TransformGroup* group = static_cast<TransformGroup*>(main);
    if (!group->transform.show.value ||
        (group->outOfShadows && ownCamera != nullptr && ownCamera->isShadowCamera))
        return -1;
    ++visibleCount;
    // Set once the group has passed the switches; a later -1 makes the caller drop its copy, so
    // siblings are not affected.
    shadowless = underShadowless || group->outOfShadows;

    const bool culling = group->IsCullable() && cullCamera->property.enableCulling.value;
    if (culling) {
        // The summed box stands for the branch, so without a valid one a cullable group and all
        // below it are left out.
        if (!group->sumBox.IsValid())
            return -1;
        ++boxCount;
        if (!SumBoxInFrustum(cullCamera->frustum, group->sumBox))
            return -1;
    }

    // Pass 1 enters only containers with the UI layer bit, pass 2 only those without it, and other
    // values enter both. A container held back here still returns 0, not -1, so its children are
    // walked and judged by their own layers.
    bool ownDrawables = true;
    if (cullCamera->uiLayerPass == 1)
        ownDrawables = (layer & kUiLayerBit) != 0;
    else if (cullCamera->uiLayerPass == 2)
        ownDrawables = (layer & kUiLayerBit) == 0;

    int32_t added = 0;
    if (ownDrawables) {
        for (int i = 0; i < container->GetComponentCount(); ++i) {
            Component::ContainerComponent* component = container->GetComponent(i);
            if (component == nullptr || !component->IsKindOf(EngineNames::DrawableComponent))
                continue;
            DrawableComponent* drawable = static_cast<DrawableComponent*>(component);
            if (drawable == ownCamera || !drawable->IsVisible())
                continue;
            Geometry::BoundingBox projected;
            // The group's summed box is projected, not the drawable's own, so the drawables of one
            // container share one z. Without culling nothing is projected here.
            if (culling && !cullCamera->CullBox(group->sumBox, &projected))
                continue;
            ++passCount;
            ++count;
            // count already includes the new entry: the 1001st finds 1000 places and grows the
            // array to 2000. The added places are blanked before use.
            if (count > targets.entries.GetCount()) {
                const int old = targets.entries.GetCount();
                targets.entries.SetCount(old + kGrowth);
                for (int e = old; e < old + kGrowth; ++e)
                    targets.entries[e] = DrawTarget{nullptr, 0.0, nullptr, false};
            }
            const float z = projected.IsValid() ? projected.min.z : 0.0f;
            const int order = drawable->GetDrawOrder(group->transform.fixedOrder.value);
            targets.entries[count - 1] =
                DrawTarget{drawable, SortKey(*group, order, drawable->IsTransparent(), z), group, shadowless};
            ++added;
        }
    }
    return added;
}

}  // namespace Scene
}  // namespace Tovra
