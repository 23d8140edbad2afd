// The per-draw passes over a group's subtree: summed boxes, light references and picking.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Scene {

using Component::Container;
using Component::ContainerComponent;
using Geometry::BoundingBox;
using Math3D::Vector3;

namespace {

bool TreeContainerShownAndEnabled(Container* container) {
    Component::PropertyInstance& instance = container->GetInstance();
    return instance.show.value && instance.enabled.value;
}

// The cast is unchecked: it relies on slot 0 holding nothing but a TransformGroup, the slot its
// constructor claims. An empty slot gives null, which callers must test.
TransformGroup* MainGroup(Container* container) {
    return static_cast<TransformGroup*>(container->GetComponentBySlot(0));
}

// Widens into just enough to hold both: x from 0 to 2 united with x from 1 to 5 gives 0 to 5.
// Uniting the same box twice changes nothing, which UpdateSumBox relies on.
void UniteExtent(Geometry::BoxExtent& into, const Vector3& min, const Vector3& max) {
    into.min = Vector3(std::min(into.min.x, min.x), std::min(into.min.y, min.y), std::min(into.min.z, min.z));
    into.max = Vector3(std::max(into.max.x, max.x), std::max(into.max.y, max.y), std::max(into.max.z, max.z));
}

}  // namespace

void UniteBoxes(BoundingBox& into, const BoundingBox& other) {
    into.min = Vector3(std::min(into.min.x, other.min.x), std::min(into.min.y, other.min.y),
                       std::min(into.min.z, other.min.z));
    into.max = Vector3(std::max(into.max.x, other.max.x), std::max(into.max.y, other.max.y),
                       std::max(into.max.z, other.max.z));
}

BoundingBox& TransformGroup::GetWorldBox(BoundingBox& out) {
    BoundingBox casting;
    GetWorldBoxes(out, casting);
    return out;
}

void TransformGroup::GetWorldBoxes(BoundingBox& all, BoundingBox& casting) {
    all.Reset();
    casting.Reset();
    if (owner == nullptr) {
        return;
    }
    const int count = owner->GetComponentCount();
    for (int i = 0; i < count; ++i) {
        ContainerComponent* component = owner->GetComponent(i);
        // This group is itself a drawable component of the container. Without the first test its
        // GetWorldBox would call back into this method without end.
        if (component == this || component == nullptr ||
            !component->IsKindOf(EngineNames::DrawableComponent)) {
            continue;
        }
        auto* drawable = static_cast<DrawableComponent*>(component);
        BoundingBox box;
        drawable->GetWorldBox(box);
        UniteBoxes(all, box);
        if (drawable->CastsShadow()) {
            UniteBoxes(casting, box);
        }
    }
}

// Boxes are summed from the bottom up: entering a container opens a sum, the containers below
// unite theirs into it, and leaving closes it, stores it in the container's group and hands it to
// the sum above.
BoundingBox TransformGroup::SumSubtree(Container* container, Geometry::BoxExtent& casting) {
    // The sums of the containers being walked, innermost last.
    struct Sum {
        BoundingBox box;
        Geometry::BoxExtent casting;
    };
    std::vector<Sum> sums;
    Sum whole;
    Component::WalkTree(
        container,
        [&](Container* entered) {
            // A skipped container opens no sum and gets no leave call, so pushes and pops stay
            // paired. Its whole subtree adds nothing, and the groups in it keep the boxes of their
            // last walk.
            if (!TreeContainerShownAndEnabled(entered)) {
                return Component::WalkStep::Skip;
            }
            sums.emplace_back();
            return Component::WalkStep::Descend;
        },
        [&](Container* left) {
            // Copied, because pop_back destroys the element and sums.back() must then be the
            // container above.
            Sum sum = sums.back();
            sums.pop_back();
            if (TransformGroup* main = MainGroup(left)) {
                BoundingBox own, casts;
                main->GetWorldBoxes(own, casts);
                UniteBoxes(sum.box, own);
                UniteExtent(sum.casting, casts.min, casts.max);
                // Comes after the sums from below and the group's own boxes are in, and before the
                // result goes up, so the entire subtree drops out of the shadow box. The full box
                // in sumBox still covers it.
                if (main->outOfShadows) {
                    sum.casting = Geometry::BoxExtent();
                }
                main->sumBox.min = sum.box.min;
                main->sumBox.max = sum.box.max;
                main->shadowSumBox = sum.casting;
            }
            // An empty stack means the starting container has just been left, so its sum is the
            // result. If that container is hidden, nothing reaches whole and it stays as
            // constructed.
            Sum& into = sums.empty() ? whole : sums.back();
            UniteBoxes(into.box, sum.box);
            UniteExtent(into.casting, sum.casting.min, sum.casting.max);
        });
    casting = whole.casting;
    return whole.box;
}

void TransformGroup::UpdateSumBox() {
    // The group's own drawables are united in apart from the walk, so they count even when the
    // container is hidden and SumSubtree skips it. When it is shown they are counted twice, which
    // a union doesn't notice.
    BoundingBox box, casts;
    GetWorldBoxes(box, casts);
    Geometry::BoxExtent casting;
    UniteExtent(casting, casts.min, casts.max);
    Geometry::BoxExtent subtree;
    UniteBoxes(box, SumSubtree(owner, subtree));
    UniteExtent(casting, subtree.min, subtree.max);
    // Must follow SumSubtree, which also writes this group's boxes when it walks the container.
    // The shadow rule is applied again because casting had the group's own boxes added outside the
    // walk.
    sumBox.min = box.min;
    sumBox.max = box.max;
    shadowSumBox = outOfShadows ? Geometry::BoxExtent() : casting;
}

uint64_t TransformGroup::RefreshSumBox() {
    // Shared by every group: a group made where a freed one stood never answers its number.
    static std::atomic<uint64_t> lastRevision{0};
    if (!sumInputs)
        sumInputs.reset(new SumInputs);
    DrawInputRecord& record = sumInputs->record;
    record.Begin();
    BoundingBox own;
    // Recorded apart from the subtree because UpdateSumBox counts the group's own box even when
    // the container is hidden.
    RecordBox(GetWorldBox(own), record);
    if (owner != nullptr)
        RecordSubtreeInputs(owner, record);
    // End stands first so that it runs on each call and closes the record; with the operands
    // swapped, the first call would skip it.
    if (record.End() || sumInputs->revision == 0) {
        UpdateSumBox();
        // The increment comes before the read, so numbers start at 1 and 0 keeps meaning that
        // nothing was summed yet. Calls with unchanged inputs go on answering the same number.
        sumInputs->revision = ++lastRevision;
    }
    return sumInputs->revision;
}

void TransformGroup::RefreshLightReferences(uint64_t treeRevision) {
    if (treeRevision != 0 && sumInputs && treeRevision == sumInputs->lightsRevision)
        return;
    CollectLightReferences(nullptr, treeRevision);
    // Kept for the test above: a second call with revision 7 returns at once. After a call with 0
    // the stored value is 0, so the next call collects whatever its revision.
    if (sumInputs)
        sumInputs->lightsRevision = treeRevision;
}

void TransformGroup::CollectLightReferences(TransformGroup* parent, uint64_t revision) {
    if (owner == nullptr) {
        CollectOwnLightReferences(parent, revision);
        return;
    }
    // The groups being walked, innermost last, after the one above the first.
    std::vector<TransformGroup*> groups{parent};
    Component::WalkTree(
        owner,
        [&](Container* container) {
            // The starting container is collected even when hidden; the switches are tested only
            // for those below it.
            TransformGroup* group = this;
            if (container != owner) {
                if (!TreeContainerShownAndEnabled(container)) {
                    return Component::WalkStep::Skip;
                }
                group = MainGroup(container);
                // The stack needs a group with light lists for each container entered, so a
                // container without one ends the descent, and the groups below it are not
                // collected.
                if (group == nullptr || !group->lightReferences) {
                    return Component::WalkStep::Skip;
                }
            }
            // Runs on the way down, when the group above has its local lights complete, so they
            // can be copied. Local lights travel down this way, global ones up on leaving.
            group->CollectOwnLightReferences(groups.back(), revision);
            groups.push_back(group);
            return Component::WalkStep::Descend;
        },
        [&](Container*) {
            TransformGroup* group = groups.back();
            groups.pop_back();
            // The global lights found below go up to the root's list.
            if (TransformGroup* above = groups.back()) {
                for (Light* light : group->lightReferences->globalLights) {
                    above->lightReferences->globalLights.Add(light);
                }
            }
        });
}

// Clears and refills both lists, so a repeated collection doesn't pile up lights. The parent must
// have been collected first.
void TransformGroup::CollectOwnLightReferences(TransformGroup* parent, uint64_t revision) {
    LightReferences& own = *lightReferences;
    own.globalLights.SetCount(0);
    own.localLights.SetCount(0);
    LightReferences* above = parent != nullptr ? parent->lightReferences.get() : nullptr;
    if (above != nullptr) {
        for (Light* light : above->localLights) {
            own.localLights.Add(light);
        }
    }
    drawLightsRevision = revision;
    drawLocalLights = &own.localLights;
    if (owner == nullptr) {
        return;
    }
    // A light sits in a child container but is listed by the group of the container above, so it
    // also reaches the light's siblings and their subtrees.
    const int count = owner->GetChildCount();
    for (int i = 0; i < count; ++i) {
        Container* child = owner->GetChild(i);
        if (child == nullptr || !TreeContainerShownAndEnabled(child)) {
            continue;
        }
        // The cast gives null both for an empty slot and for a component that is no light source.
        LightRangeSource* source = dynamic_cast<LightRangeSource*>(child->GetComponentBySlot(kLightSlot));
        if (source == nullptr) {
            continue;
        }
        const int range = source->GetLightRange();
        if (range == LightRangeGlobal) {
            own.globalLights.Add(source->GetLight());
        } else if (range == LightRangeLocal) {
            own.localLights.Add(source->GetLight());
        }
    }
    // The list starts as the parent's: with no light added here it holds the same lights, and the
    // draws share the parent's draw list (set earlier in this collection).
    if (above != nullptr && own.localLights.GetCount() == above->localLights.GetCount() &&
        parent->drawLightsRevision == revision && parent->drawLocalLights != nullptr) {
        // The parent's pointer may itself lead further up, so a run of groups adding no lights
        // shares one list. With 2 local lights at the root, a child adding none points to the
        // root's list, and a grandchild adding one has 3 against 2 and keeps its own.
        drawLocalLights = parent->drawLocalLights;
    }
}

bool TransformGroup::FindNearCollision(const Vector3& start, const Vector3& end, Vector3& hit,
                                       float& squaredDistance) {
    if (!IsVisible()) {
        return false;
    }
    BoundingBox box;
    GetWorldBox(box);
    return box.IntersectSegment(start, end, hit, squaredDistance);
}

namespace {

struct Hit {
    ContainerComponent* best = nullptr;
    // Doesn't limit the distance: while best is null the first hit is taken whatever its distance.
    float bestSquared = 1000000000.0f;
    Vector3 point;
};

// The nearest hit among the container's own visible drawables, tested by their world boxes.
Hit NearestOwnHit(Container* container, const Vector3& start, const Vector3& end) {
    Hit found;
    ContainerComponent*& best = found.best;
    float& bestSquared = found.bestSquared;
    Vector3& point = found.point;
    // The container's own visible drawables, tested by their world boxes.
    const int componentCount = container->GetComponentCount();
    for (int i = 0; i < componentCount; ++i) {
        ContainerComponent* component = container->GetComponent(i);
        if (component == nullptr || !component->IsKindOf(EngineNames::DrawableComponent)) {
            continue;
        }
        DrawableComponent* drawable = static_cast<DrawableComponent*>(component);
        // Also passes over the container's group, which is never visible itself; its box is the
        // union of the others and would give false hits between them.
        if (!drawable->IsVisible()) {
            continue;
        }
        BoundingBox box;
        drawable->GetWorldBox(box);
        Vector3 hit;
        float squared = 0.0f;
        // The comparison is strict, so of two drawables hit at the same distance the first in
        // component order stays.
        if (box.IntersectSegment(start, end, hit, squared) && (best == nullptr || bestSquared > squared)) {
            ContainerComponent* main = container->GetComponentBySlot(0);
            best = main != nullptr ? main : component;
            bestSquared = squared;
            point = hit;
        }
    }
    return found;
}

// The nearest hit of the subtree with its squared distance from start; null without one.
ContainerComponent* NearestHit(Container* container, const Vector3& start, const Vector3& end, Vector3& point,
                               float& bestSquared) {
    // The hits of the containers being walked, innermost last.
    std::vector<Hit> hits;
    Hit whole;
    Component::WalkTree(
        container,
        [&](Container* entered) {
            // The starting container is searched even when hidden; below it, a hidden or disabled
            // container takes its whole subtree out.
            if (entered != container && !TreeContainerShownAndEnabled(entered)) {
                return Component::WalkStep::Skip;
            }
            hits.push_back(NearestOwnHit(entered, start, end));
            return Component::WalkStep::Descend;
        },
        [&](Container* left) {
            const Hit below = hits.back();
            hits.pop_back();
            if (hits.empty()) {
                whole = below;
                return;
            }
            Hit& into = hits.back();
            // On a tie the container's own hit, or that of an earlier child, stays.
            if (below.best != nullptr && (into.best == nullptr || into.bestSquared > below.bestSquared)) {
                // The hit is answered by the child the subtree hangs from.
                ContainerComponent* main = left->GetComponentBySlot(0);
                // Each level left replaces the answer with its own main component. For a hit in B,
                // below A, below the start, leaving B names B's and leaving A names A's, so the
                // caller gets the direct child of the start.
                into.best = main != nullptr ? main : below.best;
                into.bestSquared = below.bestSquared;
                into.point = below.point;
            }
        });
    point = whole.point;
    bestSquared = whole.bestSquared;
    return whole.best;
}

}  // namespace

ContainerComponent* TransformGroup::FindNearestCollision(Container* container, Vector3& point,
                                                         const Vector3& start, const Vector3& end,
                                                         float* distance) {
    if (container == nullptr) {
        return nullptr;
    }
    Vector3 hit;
    float squared = 0.0f;
    ContainerComponent* best = NearestHit(container, start, end, hit, squared);
    // point and distance are written only on a hit; otherwise the caller's values stay. The search
    // compares squared distances, which order the same way, and takes one root at the end: 25
    // gives 5.
    if (best != nullptr) {
        point = hit;
        if (distance != nullptr) {
            *distance = std::sqrt(squared);
        }
    }
    return best;
}

}  // namespace Scene
}  // namespace Tovra
