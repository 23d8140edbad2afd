/*
 * Supplies three int-based property types with a default value, a factory, a copy operation and a
 * name table. Constructing an object sets the default and passes the class's id, factory and flag
 * to RegisterType. Lookups go through GetEnumerator, which falls back to one table per class,
 * filled on first use.
 */
#include "Scene/TransformValueTypes.h"

#include "Component/TypeEnumerator.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::TypeBase;
using Component::TypeEnumerator;

namespace {
bool drawSortRegistered = false;
bool cullTypeRegistered = false;
bool billboardTypeRegistered = false;
}  // namespace

TypeDrawSort::TypeDrawSort() {
    value = DrawSortDepth;
    // Runs on every construction, so also for objects made by Create and Clone.
    RegisterType(kTypeId, &TypeDrawSort::Create, drawSortRegistered);
}

TypeBase* TypeDrawSort::Create() {
    return new TypeDrawSort;
}

TypeEnumerator* TypeDrawSort::SharedEnumerator() {
    static TypeEnumerator table;
    // The static table outlives the call, so the count check keeps later calls from adding the
    // names again. Callers share this one object and must not delete it.
    if (table.GetCount() == 0) {
        table.Add(InternString("Prior"), 0);
        // The number, not the position, ties a name to DrawSortKind: Depth is added second but
        // means 2, and Post third but means 1.
        table.Add(InternString("Depth"), 2);
        table.Add(InternString("Post"), 1);
        table.Add(InternString("Gui"), 3);
        table.Add(InternString("Background"), 4);
    }
    return &table;
}

TypeBase* TypeDrawSort::Clone() const {
    TypeDrawSort* copy = new TypeDrawSort;
    // Replaces the constructor's default; without it a copy of a Gui value (3) would come out as
    // Depth (2).
    copy->value = value;
    return copy;
}

TypeEnumerator* TypeDrawSort::GetEnumerator() const {
    return OwnEnumerator() != nullptr ? OwnEnumerator() : SharedEnumerator();
}

TypeCullType::TypeCullType() {
    value = CullTypeNone;
    RegisterType(kTypeId, &TypeCullType::Create, cullTypeRegistered);
}

TypeBase* TypeCullType::Create() {
    return new TypeCullType;
}

TypeEnumerator* TypeCullType::SharedEnumerator() {
    static TypeEnumerator table;
    if (table.GetCount() == 0) {
        table.Add(InternString("None"), 0);
        table.Add(InternString("BoundingBox"), 1);
    }
    return &table;
}

TypeBase* TypeCullType::Clone() const {
    TypeCullType* copy = new TypeCullType;
    copy->value = value;
    return copy;
}

TypeEnumerator* TypeCullType::GetEnumerator() const {
    // An enumerator of the object's own takes precedence over the shared table.
    return OwnEnumerator() != nullptr ? OwnEnumerator() : SharedEnumerator();
}

TypeBillboardType::TypeBillboardType() {
    value = BillboardNone;
    RegisterType(kTypeId, &TypeBillboardType::Create, billboardTypeRegistered);
}

TypeBase* TypeBillboardType::Create() {
    return new TypeBillboardType;
}

TypeEnumerator* TypeBillboardType::SharedEnumerator() {
    static TypeEnumerator table;
    if (table.GetCount() == 0) {
        // These numbers must stay equal to BillboardTypeKind, so that 3 names StandReverse in
        // both.
        table.Add(InternString("None"), 0);
        table.Add(InternString("Stand"), 1);
        table.Add(InternString("Camera"), 2);
        table.Add(InternString("StandReverse"), 3);
        table.Add(InternString("CameraReverse"), 4);
    }
    return &table;
}

TypeBase* TypeBillboardType::Clone() const {
    TypeBillboardType* copy = new TypeBillboardType;
    copy->value = value;
    return copy;
}

TypeEnumerator* TypeBillboardType::GetEnumerator() const {
    return OwnEnumerator() != nullptr ? OwnEnumerator() : SharedEnumerator();
}

}  // namespace Scene
}  // namespace Tovra
