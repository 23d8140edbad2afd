#pragma once
// The enumerated value types of the transform properties: draw-list sort group, culling kind and
// billboard kind. Each is an int with a fixed type id and a process-wide enumerator.
#include "Component/TypeInt.h"

namespace Tovra {
namespace Scene {

enum DrawSortKind {
    DrawSortPrior = 0,
    DrawSortPost = 1,
    DrawSortDepth = 2,
    DrawSortGui = 3,
    DrawSortBackground = 4,
};

enum CullTypeKind {
    CullTypeNone = 0,
    CullTypeBoundingBox = 1,
};

enum BillboardTypeKind {
    BillboardNone = 0,
    BillboardStand = 1,
    BillboardCamera = 2,
    BillboardStandReverse = 3,
    BillboardCameraReverse = 4,
};

// Type id 1012; a new value is Depth.
class TypeDrawSort : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1012;
    TypeDrawSort();
    static Component::TypeBase* Create();
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

// Type id 1018; a new value is None.
class TypeCullType : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1018;
    TypeCullType();
    static Component::TypeBase* Create();
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

// Type id 1027; a new value is None.
class TypeBillboardType : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1027;
    TypeBillboardType();
    static Component::TypeBase* Create();
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

}  // namespace Scene
}  // namespace Tovra
