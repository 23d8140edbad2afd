/*
 * Keeps an object's placement and derives its local matrix from it. Changes to position, rotation
 * or scale arrive through handlers that rebuild the matrix; Apply does the same and also passes
 * the result on to the owning group's world matrices. UpdateBillboard stores a turn towards the
 * camera, which UpdateLocalMatrix mixes in while billboardActive is set, so later placement
 * changes keep the last turn.
 */
#include "Scene/PropertyTransform.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector3.h"

#include <iterator>

namespace Tovra {
namespace Scene {

using Component::Property;
using Component::TypeBase;
using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

Component::PropertyDefault transformDefaults;

// Rebuilds only the local matrix; unlike Apply, it does not touch the owner's world matrix.
bool OnPlacementChanged(void* context, TypeBase*) {
    static_cast<PropertyTransform*>(context)->UpdateLocalMatrix();
    return true;
}

bool OnBillboardChanged(void* context, TypeBase*) {
    static_cast<PropertyTransform*>(context)->OnBillboardTypeChanged();
    return true;
}

}  // namespace

// The order of the arguments matters: (1,0,0,0) times (0,1,0,0) gives (0,0,1,0), while swapping
// them gives (0,0,-1,0).
Quaternion HamiltonProduct(const Quaternion& a, const Quaternion& b) {
    return Quaternion(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Empty until the first PropertyTransform has been constructed, since the constructor fills it.
Component::PropertyDefault& PropertyTransform::Defaults() {
    return transformDefaults;
}

PropertyTransform::PropertyTransform() : extraLocalEnabled(false), billboardActive(false) {
    name = BasicType::InternString("Transform");
    show.value = true;
    position.value = Vector3(0.0f, 0.0f, 0.0f);
    rotation.value = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    scale.value = Vector3(1.0f, 1.0f, 1.0f);
    sortType.value = DrawSortDepth;
    fixedOrder.value = 0;
    cullType.value = CullTypeBoundingBox;
    billboardType.value = BillboardNone;
    UpdateLocalMatrix();

    if (transformDefaults.IsEmpty()) {
        BuildDefaults(transformDefaults);
    }
    defaults = &transformDefaults;

    position.changed.Add(this, &OnPlacementChanged);
    rotation.changed.Add(this, &OnPlacementChanged);
    scale.changed.Add(this, &OnPlacementChanged);
    billboardType.changed.Add(this, &OnBillboardChanged);
}

int PropertyTransform::DeclareValues(Component::PropertyDeclaration* out) {
    // Not static, because the entries hold addresses of this instance's members; a static list
    // would keep pointing at the first instance.
    const Component::PropertyDeclaration list[] = {
        {"Show", &show, 0, "보이기 여부"},
        {"Position", &position, 0, "위치"},
        {"Scale", &scale, 0, "크기"},
        {"Rotation", &rotation, 0, "회전"},
        {"SortType", &sortType, 0, "그리기 순서 타입"},
        {"FixedOrder", &fixedOrder, 0, "FixedOrder"},
        {"CullType", &cullType, 0, "컬타입"},
        {"BillboardType", &billboardType, 0, "빌보드 타입 지정"},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

// The properties borrow the values above; the base deletes only the property records.
PropertyTransform::~PropertyTransform() {
    RemoveAllProperties();
}

bool PropertyTransform::Apply() {
    // Goes first, because the world matrices updated below build on the local one.
    UpdateLocalMatrix();
    // Values written without notice (as text, say) reach the world matrices only here: the group
    // and every group below it follow at once.
    if (owner != nullptr && owner->IsKindOf(EngineNames::TransformGroup)) {
        static_cast<TransformGroup*>(owner)->UpdateWorldMatrix();
    }
    return true;
}

bool PropertyTransform::UpdateLocalMatrix() {
    const Matrix previous(localMatrix);
    const Vector3& s = scale.value;
    Matrix scaling;
    scaling.Scaling(s.x, s.y, s.z);
    // The object's own rotation is applied first and the billboard turn after it, so a rolled
    // sprite stays rolled while it faces the camera.
    const Quaternion q =
        billboardActive ? HamiltonProduct(billboardRotation, rotation.value) : rotation.value;
    Matrix turn;
    turn.RotationQuaternion(q);
    Matrix local;
    if (extraLocalEnabled) {
        extraLocalMatrix.Get().Multiply(local, scaling);
        local.Multiply(local, turn);
    } else {
        scaling.Multiply(local, turn);
    }
    // Added, not assigned, so a translation from extraLocalMatrix survives, already scaled and
    // turned. With an extra offset of 1 on x, scale 2, no rotation and position 10, m[12] becomes
    // 2 + 10 = 12.
    local.m[12] += position.value.x;
    local.m[13] += position.value.y;
    local.m[14] += position.value.z;
    localMatrix = local;
    return localMatrix != previous;
}

bool PropertyTransform::UpdateBillboard(DrawableComponent* camera) {
    const int kind = billboardType.value;
    if (kind == BillboardNone) {
        // Only the flag is dropped here; the matrix is rebuilt without the turn by
        // OnBillboardTypeChanged when the type changes.
        billboardActive = false;
        return false;
    }
    TransformGroup* eyeGroup = camera != nullptr ? camera->GetTransformGroup() : nullptr;
    if (eyeGroup == nullptr) {
        // Without an eye the turn is taken out once; later calls find the flag clear and report no
        // change.
        if (!billboardActive) {
            return false;
        }
        billboardActive = false;
        UpdateLocalMatrix();
        return true;
    }
    const Vector3& own = position.value;
    Vector3 target = eyeGroup->GetPosition();
    if (kind == BillboardStandReverse || kind == BillboardCameraReverse) {
        // Mirrors the camera point through position, so the object faces away: own x 2 and camera
        // x 5 give 2 + (2 - 5) = -1.
        target = Vector3(own.x + (own.x - target.x), own.y + (own.y - target.y), own.z + (own.z - target.z));
    }
    Vector3 eye = own;
    TransformGroup* group = owner != nullptr && owner->IsKindOf(EngineNames::TransformGroup)
                                ? static_cast<TransformGroup*>(owner)
                                : nullptr;
    if (group != nullptr && group->GetParentTransformGroup() != nullptr) {
        eye = group->GetPosition();
    }
    Vector3 up(0.0f, 1.0f, 0.0f);
    if (kind == BillboardStand || kind == BillboardStandReverse) {
        // For a group without a parent, eye equals own, so the line of sight is level and the
        // object turns only about the vertical axis.
        target.y = own.y;
    } else {
        up = eyeGroup->GetUp();
    }
    Matrix look;
    look.LookAtLH(eye, target, up);
    Quaternion q;
    q.FromMatrix(look);
    // LookAtLH yields a view matrix, whose rotation goes from world to view; the object's
    // orientation is the inverse of that.
    q.Inverse();
    // An unchanged turn skips the rebuild. The flag is tested too, because billboardRotation is
    // stale while it is clear.
    if (billboardActive && q == billboardRotation) {
        return false;
    }
    billboardRotation = q;
    billboardActive = true;
    UpdateLocalMatrix();
    return true;
}

bool PropertyTransform::OnBillboardTypeChanged() {
    // Switching between two billboard kinds does nothing here; the next UpdateBillboard works out
    // the new turn.
    if (billboardType.value == BillboardNone && billboardActive) {
        billboardActive = false;
        UpdateLocalMatrix();
    }
    return true;
}

}  // namespace Scene
}  // namespace Tovra
