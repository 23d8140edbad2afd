// The operations scripts move and turn scene objects with, and the placement queries.
#include <cmath>
#include <vector>

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {

using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

constexpr double kPi = 3.141592653589793;

// Divides by the length, so (0, 0, 0, 2) becomes (0, 0, 0, 1). A zero quaternion comes back as
// zero, since dividing by its length would fill it with NaN.
Quaternion Normalized(const Quaternion& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length == 0.0f) {
        return Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
}

Vector3 NormalizedRow(const Matrix& m, int row) {
    Vector3 v(m.m[4 * row], m.m[4 * row + 1], m.m[4 * row + 2]);
    v.Normalize();
    return v;
}

float RowLength(const Matrix& m, int row) {
    const float* r = &m.m[4 * row];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The rotation whose forward axis (third row) points from eye towards target.
Quaternion LookRotation(const Vector3& eye, const Vector3& target, const Vector3& up) {
    // LookAtLH builds a view matrix, which takes the world into the eye's space; its inverse
    // places an object at the eye, and the turn is read from that. up must not be parallel to the
    // line of sight, or the side axis made from the two collapses.
    Matrix look;
    look.LookAtLH(eye, target, up);
    look.Invert();
    Quaternion q;
    q.FromMatrix(look);
    return q;
}

}  // namespace

bool TransformGroup::IsLockedOwner() const {
    return owner != nullptr && owner->GetInstance().locked.value;
}

// The setters write property values first and call this once at the end, so changing rotation and
// position together costs one update. When the local matrix comes out unchanged, the walk over the
// groups below is spared.
void TransformGroup::RefreshMatrices() {
    if (transform.UpdateLocalMatrix()) {
        UpdateWorldMatrix();
    }
}

bool TransformGroup::SetLocalPosition(float x, float y, float z) {
    if (IsLockedOwner()) {
        return true;
    }
    transform.position.value = Vector3(x, y, z);
    RefreshMatrices();
    return false;
}

bool TransformGroup::SetPosition(const Vector3& world) {
    if (IsLockedOwner()) {
        return true;
    }
    const Vector3 local = WorldToLocalPosition(world);
    return SetLocalPosition(local.x, local.y, local.z);
}

bool TransformGroup::SetLocalScale(float x, float y, float z) {
    if (IsLockedOwner()) {
        return true;
    }
    transform.scale.value = Vector3(x, y, z);
    RefreshMatrices();
    return false;
}

bool TransformGroup::SetScale(const Vector3& world) {
    Vector3 local = world;
    TransformGroup* parent = GetParentTransformGroup();
    if (parent != nullptr) {
        // Row lengths of the parent's world matrix are the scale it already applies, so the wanted
        // scale is divided by them: 6 under a parent scaled by 2 stores 3. An axis of length 0
        // stores 0 instead of dividing by zero.
        const float lengths[3] = {RowLength(parent->worldMatrix, 0), RowLength(parent->worldMatrix, 1),
                                  RowLength(parent->worldMatrix, 2)};
        local = Vector3(lengths[0] != 0.0f ? world.x / lengths[0] : 0.0f,
                        lengths[1] != 0.0f ? world.y / lengths[1] : 0.0f,
                        lengths[2] != 0.0f ? world.z / lengths[2] : 0.0f);
    }
    transform.scale.value = local;
    RefreshMatrices();
    return false;
}

bool TransformGroup::SetLocalRotation(float x, float y, float z, float w) {
    transform.rotation.value = Quaternion(x, y, z, w);
    RefreshMatrices();
    return false;
}

bool TransformGroup::SetRotation(const Quaternion& world) {
    TransformGroup* parent = GetParentTransformGroup();
    if (parent != nullptr) {
        // Only the parent's turn is undone: its scale would bend the quaternion read off the matrix.
        Matrix undo(parent->inverseWorldMatrix);
        undo.SetScale(1.0f, 1.0f, 1.0f);
        Quaternion p;
        p.FromMatrix(undo);
        transform.rotation.value = Normalized(HamiltonProduct(p, world));
    } else {
        transform.rotation.value = world;
    }
    RefreshMatrices();
    return false;
}

bool TransformGroup::LookAtLocalDirection(const Vector3& direction) {
    // A vertical direction is parallel to the y axis, so x serves as up there: (0, 1, 0) picks x,
    // while (0, 1, 0.1) still picks y.
    const Vector3 up =
        (direction.x == 0.0f && direction.z == 0.0f) ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
    transform.rotation.value = LookRotation(Vector3(), direction, up);
    RefreshMatrices();
    return false;
}

bool TransformGroup::LookAtPosition(const Vector3& world) {
    // Both points in the parent's space: the group's own Position and the target brought there.
    Vector3 d = Minus(transform.position.value, WorldToLocalPosition(world));
    d.Normalize();
    return LookAtLocalDirection(d);
}

bool TransformGroup::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    Vector3 forward = Minus(target, eye);
    forward.Normalize();
    // The rotation needs only a direction, so a point one unit from eye stands for the target: eye
    // (0, 0, 0) and target (0, 0, 10) give (0, 0, 1). eye is stored in Position unconverted, so
    // the arguments are in the parent's space.
    const Vector3 ahead(eye.x + forward.x, eye.y + forward.y, eye.z + forward.z);
    transform.rotation.value = LookRotation(eye, ahead, up);
    transform.position.value = eye;
    RefreshMatrices();
    return false;
}

bool TransformGroup::MoveForward(float distance) {
    if (IsLockedOwner()) {
        return true;
    }
    // The step is taken in world space and brought back to the parent's, so distance is in world
    // units: under a parent scaled by 2, a distance of 4 moves Position by 2.
    const Vector3 from = GetPosition();
    const Vector3 direction = GetDirection();
    const Vector3 to(from.x + direction.x * distance, from.y + direction.y * distance,
                     from.z + direction.z * distance);
    const Vector3 local = WorldToLocalPosition(to);
    return SetLocalPosition(local.x, local.y, local.z);
}

bool TransformGroup::Rotate(float yawDegrees, float pitchDegrees, const Vector3& pivot) {
    Vector3 d = GetDirection();
    d.Normalize();
    const Vector3 u = GetUp();
    Vector3 c;
    u.Cross(c, d);
    // The cross product of up and forward gives the side axis; dropping its y keeps the pitch axis
    // horizontal even when the group is rolled.
    const Vector3 pitchAxis(-c.x, 0.0f, -c.z);
    Matrix yaw, pitch, turn;
    yaw.RotationAxis(Vector3(0.0f, 1.0f, 0.0f), static_cast<float>(yawDegrees / 180.0 * kPi));
    pitch.RotationAxis(pitchAxis, static_cast<float>(pitchDegrees / 180.0 * kPi));
    // Vectors are rows here, so the left factor applies first: yaw, then pitch.
    yaw.Multiply(turn, pitch);
    Quaternion q;
    q.FromMatrix(turn);
    transform.rotation.value = HamiltonProduct(q, transform.rotation.value);
    // The same turn swings the position around the pivot. With no parent, Position (0, 0, 5), the
    // pivot at the origin and a yaw of 180, v is (0, 0, 5) and turned is (0, 0, -5), so Position
    // becomes (0, 0, -5).
    const Vector3 v = Minus(GetPosition(), pivot);
    Vector3 turned = v;
    turned.TransformCoord(turn);
    const Vector3& p = transform.position.value;
    transform.position.value = Vector3(p.x + turned.x - v.x, p.y + turned.y - v.y, p.z + turned.z - v.z);
    RefreshMatrices();
    return false;
}

Quaternion TransformGroup::GetLocalRotation() const {
    return transform.rotation.value;
}

Vector3 TransformGroup::GetPosition() const {
    return LocalToWorldPosition(transform.position.value);
}

// Read from this group's own world matrix, so the extra matrix counts when enabled. GetPosition
// takes Position through the parent's matrix and leaves the extra one out.
Vector3 TransformGroup::GetWorldTranslation() const {
    Vector3 origin;
    origin.TransformCoord(worldMatrix);
    return origin;
}

Vector3 TransformGroup::GetScale() const {
    // Multiplied from the top group down, one group at a time.
    std::vector<const TransformGroup*> chain;
    for (const TransformGroup* group = this; group != nullptr; group = group->GetParentTransformGroup()) {
        chain.push_back(group);
    }
    // chain holds at least this group, so back() is valid and is the topmost one. Only the Scale
    // properties count, axis by axis, whatever the rotations between: (2, 1, 1) above (3, 1, 1)
    // gives (6, 1, 1).
    Vector3 scale = chain.back()->transform.scale.value;
    for (auto group = chain.rbegin() + 1; group != chain.rend(); ++group) {
        const Vector3& own = (*group)->transform.scale.value;
        scale = Vector3(own.x * scale.x, own.y * scale.y, own.z * scale.z);
    }
    return scale;
}

Quaternion TransformGroup::GetRotation() const {
    if (GetParentTransformGroup() == nullptr) {
        return transform.rotation.value;
    }
    Matrix axes(worldMatrix);
    axes.SetScale(1.0f, 1.0f, 1.0f);
    Quaternion q;
    q.FromMatrix(axes);
    return Normalized(q);
}

Vector3 TransformGroup::GetDirection() const {
    return NormalizedRow(worldMatrix, 2);
}

Vector3 TransformGroup::GetUp() const {
    return NormalizedRow(worldMatrix, 1);
}

// Local means the parent group's space, the one Position is given in, not the space inside this
// group. Without a parent the point passes unchanged.
Vector3 TransformGroup::WorldToLocalPosition(const Vector3& p) const {
    TransformGroup* parent = GetParentTransformGroup();
    Vector3 out = p;
    if (parent != nullptr) {
        out.TransformCoord(parent->inverseWorldMatrix);
    }
    return out;
}

Vector3 TransformGroup::WorldToLocalDirection(const Vector3& d) const {
    TransformGroup* parent = GetParentTransformGroup();
    Vector3 out = d;
    if (parent != nullptr) {
        // TransformNormal leaves out the translation, as a direction has no place. The parent's
        // scale still acts on the length, so a unit vector may not stay one.
        out.TransformNormal(parent->inverseWorldMatrix);
    }
    return out;
}

Vector3 TransformGroup::LocalToWorldPosition(const Vector3& p) const {
    TransformGroup* parent = GetParentTransformGroup();
    Vector3 out = p;
    if (parent != nullptr) {
        out.TransformCoord(parent->worldMatrix);
    }
    return out;
}

Vector3 TransformGroup::LocalToWorldDirection(const Vector3& d) const {
    TransformGroup* parent = GetParentTransformGroup();
    Vector3 out = d;
    if (parent != nullptr) {
        out.TransformNormal(parent->worldMatrix);
    }
    return out;
}

}  // namespace Scene
}  // namespace Tovra
