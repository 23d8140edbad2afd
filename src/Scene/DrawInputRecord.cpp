/*
 * Turns the state of a container tree into a flat sequence of words that DrawInputRecord compares
 * with the last pass. RecordSubtreeInputs walks the tree and RecordOwnInputs writes each
 * container's words, calling RecordDrawable for its drawables. The walk goes below a container
 * only when it is shown and enabled. The words carry no labels, so a value is told apart by its
 * position alone, and a count or pointer goes in before the words that depend on it.
 */
#include "Scene/DrawInputRecord.h"

#include <cstring>

#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "Geometry/BoundingBox.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Scene {

void DrawInputRecord::PutFloats(const float* values, int count) {
    for (int i = 0; i < count; i += 2) {
        uint32_t low = 0, high = 0;
        std::memcpy(&low, &values[i], 4);
        // An odd count leaves the high half of the last word zero: a Vector3 makes two words, x
        // with y and then z alone, and nothing is read past the array.
        if (i + 1 < count)
            std::memcpy(&high, &values[i + 1], 4);
        Put(uint64_t(low) | uint64_t(high) << 32);
    }
}

void DrawInputRecord::PutVector(const Math3D::Vector3& v) {
    const float values[3] = {v.x, v.y, v.z};
    PutFloats(values, 3);
}

void DrawInputRecord::PutVector(const Math3D::Vector4& v) {
    const float values[4] = {v.x, v.y, v.z, v.w};
    PutFloats(values, 4);
}

void RecordBox(const Geometry::BoundingBox& box, DrawInputRecord& record) {
    const float corners[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    record.PutFloats(corners, 6);
}

void DrawInputRecord::PutMatrix(const Math3D::Matrix& m) {
    PutFloats(m.m, 16);
}

namespace {

uint64_t Pair(uint32_t low, uint32_t high) {
    return uint64_t(low) | uint64_t(high) << 32;
}

void RecordDrawable(DrawableComponent* drawable, bool isMainGroup, int groupOrder, DrawInputRecord& record) {
    record.PutPointer(drawable);
    record.Put(Pair(drawable->IsVisible() ? 1u : 0u, drawable->IsTransparent() ? 1u : 0u));
    record.Put(static_cast<uint32_t>(drawable->GetDrawOrder(groupOrder)));
    // The group's own box is the union of the others', which are recorded.
    if (isMainGroup)
        return;
    Geometry::BoundingBox box;
    RecordBox(drawable->GetWorldBox(box), record);
}

// One container's own inputs; false when what lies below it is not drawn.
bool RecordOwnInputs(Component::Container* container, DrawInputRecord& record) {
    record.PutPointer(container);
    Component::PropertyInstance& instance = container->GetInstance();
    const bool open = instance.show.value && instance.enabled.value;
    record.Put(Pair((instance.show.value ? 1u : 0u) | (instance.enabled.value ? 2u : 0u),
                    static_cast<uint32_t>(instance.layer.value)));
    // The pointer, the switches and the layer are already in, so closing or opening a container
    // shows as a change, while changes below a closed one do not.
    if (!open)
        return false;
    const int componentCount = container->GetComponentCount();
    const int childCount = container->GetChildCount();
    // Null components and those that are not drawable add no words in the loop below, so the count
    // is what shows that one of them came or went.
    record.Put(Pair(static_cast<uint32_t>(componentCount), static_cast<uint32_t>(childCount)));
    Component::ContainerComponent* main = container->GetComponentBySlot(0);
    record.PutPointer(main);
    // What the light references are collected from: the light slot and the light's range.
    Component::ContainerComponent* lightSlot = container->GetComponentBySlot(kLightSlot);
    record.PutPointer(lightSlot);
    if (lightSlot != nullptr) {
        const LightRangeSource* source = dynamic_cast<const LightRangeSource*>(lightSlot);
        // Put even when the cast gives null, so a light slot that has no range still leaves its
        // mark in the sequence.
        record.PutPointer(source);
        if (source != nullptr)
            record.Put(static_cast<uint32_t>(source->GetLightRange()));
    }
    TransformGroup* group = nullptr;
    if (main != nullptr && main->IsKindOf(EngineNames::TransformGroup)) {
        group = static_cast<TransformGroup*>(main);
        // Three flags share the low half and the sort type fills the high half: a shown, cullable
        // group that is not out of shadows, with sort type 2, gives 3 low and 2 high.
        record.Put(Pair((group->transform.show.value ? 1u : 0u) | (group->IsCullable() ? 2u : 0u) |
                            (group->outOfShadows ? 4u : 0u),
                        static_cast<uint32_t>(group->transform.sortType.value)));
        record.Put(static_cast<uint32_t>(group->transform.fixedOrder.value));
    }
    for (int i = 0; i < componentCount; ++i) {
        Component::ContainerComponent* component = container->GetComponent(i);
        if (component == nullptr || !component->IsKindOf(EngineNames::DrawableComponent))
            continue;
        // The group's own entry is passed as main, so its box is left out. The order handed in is
        // the fixed order that the draw list gives GetDrawOrder, or 0 without a group.
        RecordDrawable(static_cast<DrawableComponent*>(component), component == group,
                       group != nullptr ? group->transform.fixedOrder.value : 0, record);
    }
    return true;
}

}  // namespace

void RecordSubtreeInputs(Component::Container* container, DrawInputRecord& record) {
    Component::WalkTree(container, [&record](Component::Container* entered) {
        return RecordOwnInputs(entered, record) ? Component::WalkStep::Descend : Component::WalkStep::Skip;
    });
}

}  // namespace Scene
}  // namespace Tovra
