/*
 * Keeps a box as two corners in its own frame, plus a matrix and its inverse that count only while
 * hasMatrix is set. Points enter the frame through the inverse and leave it through the matrix, so
 * SetMatrix stores both together. Moving a box means transforming its eight corners and growing a
 * new range around them, which can be larger than the turned box. Intersection tests first bring
 * the other box or the segment into this frame, except the aligned segment test, which reads the
 * corners as they are.
 */
#include "Geometry/BoundingBox.h"

#include <algorithm>

#include "foundation/Archive.h"

namespace Tovra {
namespace Geometry {

namespace {

// The largest finite float. An empty box has it as min and its negative as max, so IsValid fails
// and the first point added replaces both corners.
const float kLargest = 3.4028235e38f;

Vector3 Through(const Vector3& p, const Matrix& m) {
    Vector3 out;
    Math3D::TransformCoord(out, p, m);
    return out;
}

// Corner i of [lo, hi] without any matrix.
Vector3 LocalCorner(const Vector3& lo, const Vector3& hi, int i) {
    // The bits of i choose the side on each axis: 5 is binary 101 and gives hi.x, lo.y, hi.z.
    return Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
}

float Axis(const Vector3& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

float SquaredDistance(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Grows [lo, hi] to hold p; an empty range (lo.x above hi.x) becomes p alone.
inline void Grow(Vector3& lo, Vector3& hi, const Vector3& p) {
    // Testing x alone is enough for a range that starts empty, because the first point sets all
    // three axes at once.
    if (lo.x > hi.x) {
        lo = p;
        hi = p;
        return;
    }
    if (p.x < lo.x)
        lo.x = p.x;
    if (p.y < lo.y)
        lo.y = p.y;
    if (p.z < lo.z)
        lo.z = p.z;
    if (p.x > hi.x)
        hi.x = p.x;
    if (p.y > hi.y)
        hi.y = p.y;
    if (p.z > hi.z)
        hi.z = p.z;
}

}  // namespace

// The matrices are identity already: an empty box without a matrix in force, as Reset leaves it.
BoundingBox::BoundingBox() : min(kLargest, kLargest, kLargest), max(-kLargest, -kLargest, -kLargest) {}

BoxExtent::BoxExtent() : min(kLargest, kLargest, kLargest), max(-kLargest, -kLargest, -kLargest) {}

void BoxExtent::GetCorners(Vector3 corners[8]) const {
    for (int i = 0; i < 8; ++i) {
        corners[i] = LocalCorner(min, max, i);
    }
}

BoundingBox::BoundingBox(const BoxExtent& extent) : min(extent.min), max(extent.max) {}

BoundingBox::BoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
    : min(minX, minY, minZ), max(maxX, maxY, maxZ) {}

BoundingBox::BoundingBox(const BoundingBox& other)
    : min(other.min), max(other.max), hasMatrix(false), matrix(other.matrix), inverse(other.inverse) {}

BoundingBox& BoundingBox::operator=(const BoundingBox& other) {
    Assign(other);
    return *this;
}

void BoundingBox::Assign(const BoundingBox& other) {
    min = other.min;
    max = other.max;
    hasMatrix = other.hasMatrix;
    matrix = other.matrix;
    inverse = other.inverse;
}

void BoundingBox::Reset() {
    min = Vector3(kLargest, kLargest, kLargest);
    max = Vector3(-kLargest, -kLargest, -kLargest);
    hasMatrix = false;
    matrix.SetIdentity();
    inverse.SetIdentity();
}

BoundingBox BoundingBox::FromPoints(const Vector3& a, const Vector3& b) {
    BoundingBox box;
    box.Reset();
    box.AddPoint(a);
    box.AddPoint(b);
    return box;
}

void BoundingBox::SetMatrix(const Matrix& boxToWorld) {
    matrix = boxToWorld;
    // The inverse is kept, not worked out per point. Code that writes matrix directly must update
    // inverse and hasMatrix too, or the two directions no longer agree.
    inverse = boxToWorld.Inverse();
    hasMatrix = true;
}

void BoundingBox::AddPoint(const Vector3& p) {
    // The point is taken to be in the box's own frame; no matrix is applied to it.
    Grow(min, max, p);
}

Vector3 BoundingBox::TransformPoint(const Vector3& world) const {
    return hasMatrix ? Through(world, inverse) : world;
}

Vector3 BoundingBox::TransformPointToWorld(const Vector3& local) const {
    return hasMatrix ? Through(local, matrix) : local;
}

Vector3 BoundingBox::GetSize() const {
    // A translation cancels out in the difference, while scale remains: a side from 0 to 2, scaled
    // by 3 and moved by 10, gives 16 - 10 = 6.
    Vector3 hi = TransformPointToWorld(max);
    Vector3 lo = TransformPointToWorld(min);
    return Vector3(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
}

Vector3 BoundingBox::GetCenter() const {
    Vector3 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
    return TransformPointToWorld(c);
}

void BoundingBox::GetCorners(Vector3 corners[8]) const {
    for (int i = 0; i < 8; ++i) {
        corners[i] = TransformPointToWorld(LocalCorner(min, max, i));
    }
}

void BoundingBox::TransformBy(const Matrix& m) {
    Vector3 corners[8];
    GetCorners(corners);
    // An empty box must stay empty. Growing a range around its eight corners would span -kLargest
    // to kLargest and pass as a valid box that holds everything.
    if (!IsValid()) {
        return;
    }
    // Grown from empty without a temporary box: it would set up two matrices for every drawable
    // of every frame.
    Vector3 lo(kLargest, kLargest, kLargest), hi(-kLargest, -kLargest, -kLargest);
    // All eight corners are needed, since after a rotation any of them can be the outermost on
    // some axis.
    for (const Vector3& c : corners) {
        Grow(lo, hi, Through(c, m));
    }
    min = lo;
    max = hi;
}

void BoundingBox::TransformInto(const Matrix& m, BoundingBox* out) const {
    if (!out) {
        return;
    }
    // Reset comes before the corners are read, so out must be a different box from this one. For
    // an empty source, out stays empty.
    out->Reset();
    if (!IsValid()) {
        return;
    }
    Vector3 corners[8];
    GetCorners(corners);
    for (const Vector3& c : corners) {
        out->AddPoint(Through(c, m));
    }
}

void BoundingBox::Transformed(BoundingBox& out, const BoundingBox& other) const {
    out.Reset();
    // The other box's corners are taken in its own frame (the copy drops its
    // flag), so its matrix is applied exactly once.
    BoundingBox local(other);
    // With a matrix on the other box, its corners go to the world and, if this box has one too, on
    // through this inverse. Without one, they are already in the world and need only this inverse,
    // or a plain copy when neither box has a matrix.
    if (other.hasMatrix) {
        Matrix m = other.matrix;
        if (hasMatrix) {
            other.matrix.Multiply(m, inverse);  // row vectors: to the world, then into this frame
        }
        local.TransformInto(m, &out);
    } else if (hasMatrix) {
        local.TransformInto(inverse, &out);
    } else {
        out.min = other.min;
        out.max = other.max;
    }
}

bool BoundingBox::Intersects(const BoundingBox& other) const {
    // Compared in this box's own frame, so both matrices count.
    BoundingBox u;
    Transformed(u, other);
    for (int k = 0; k < 3; ++k) {
        // The shared part of both ranges on this axis. Touching counts as meeting: 0 to 1 and 1 to
        // 2 give lo = hi = 1. As u encloses a turned box, true can also mean a near miss.
        float lo = std::max(Axis(min, k), Axis(u.min, k));
        float hi = std::min(Axis(max, k), Axis(u.max, k));
        if (lo > hi) {
            return false;
        }
    }
    return true;
}

bool BoundingBox::IntersectSegment(const Vector3& start, const Vector3& end, Vector3& hit,
                                   float& squaredDistance) const {
    Vector3 a = TransformPoint(start);
    Vector3 b = TransformPoint(end);
    bool found = false;
    Vector3 best;
    float bestDistance = 0.0f;
    for (int face = 0; face < 6; ++face) {
        // Faces 0 and 1 are min and max on x, 2 and 3 on y, 4 and 5 on z.
        int k = face / 2;
        float v = Axis(face % 2 ? max : min, k);
        float denominator = Axis(a, k) - Axis(b, k);
        // The segment runs parallel to this face, and the division below would be by zero.
        if (denominator == 0.0f) {
            continue;
        }
        // The fraction of the way from a to b where the plane is met: from 4 to 0 with the face at
        // 1, t = (4 - 1) / 4 = 0.75.
        float t = (Axis(a, k) - v) / denominator;
        if (t < 0.0f || t > 1.0f) {
            continue;
        }
        Vector3 p = Lerp(a, b, t);
        int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        // The crossing must lie within the face on the other two axes, its edges included.
        if (Axis(p, k1) < Axis(min, k1) || Axis(p, k1) > Axis(max, k1) || Axis(p, k2) < Axis(min, k2) ||
            Axis(p, k2) > Axis(max, k2)) {
            continue;
        }
        Vector3 world = TransformPointToWorld(p);
        // Measured in the world, because a scaling matrix would change distances in the box's
        // frame.
        float d = SquaredDistance(world, start);
        if (!found || d < bestDistance) {
            found = true;
            best = world;
            bestDistance = d;
        }
    }
    // The outputs are written only on a hit. A segment wholly inside the box meets no face and
    // gives false.
    if (found) {
        hit = best;
        squaredDistance = bestDistance;
    }
    return found;
}

bool BoundingBox::IntersectSegmentAligned(const Vector3& a, const Vector3& b, Vector3& point) const {
    for (int k = 0; k < 3; ++k) {
        // Both ends beyond the same side on one axis means the segment cannot reach the box.
        if ((Axis(a, k) < Axis(min, k) && Axis(b, k) < Axis(min, k)) ||
            (Axis(a, k) > Axis(max, k) && Axis(b, k) > Axis(max, k))) {
            return false;
        }
    }
    // A start strictly inside is its own hit point, which also covers segments that meet no face.
    if (a.x > min.x && a.x < max.x && a.y > min.y && a.y < max.y && a.z > min.z && a.z < max.z) {
        point = a;
        return true;
    }
    for (int face = 0; face < 6; ++face) {
        // Here faces 0 to 2 are min on x, y, z and 3 to 5 are max, unlike the order in
        // IntersectSegment.
        int k = face % 3;
        float v = Axis(face < 3 ? min : max, k);
        float da = Axis(a, k) - v;
        float db = Axis(b, k) - v;
        // The ends must lie strictly on opposite sides of the plane; an end exactly on it makes
        // the product zero and is no crossing.
        if (!(da * db < 0.0f) || da == db) {
            continue;
        }
        // With the ends at -1 and 3 and the face at 0, da = -1 and db = 3, so t = 1 / 4.
        float t = -da / (db - da);
        Vector3 p = Lerp(a, b, t);
        // Written before the check against the face, so the caller may use point only when the
        // result is true.
        point = p;
        int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        if (Axis(p, k1) > Axis(min, k1) && Axis(p, k1) < Axis(max, k1) && Axis(p, k2) > Axis(min, k2) &&
            Axis(p, k2) < Axis(max, k2)) {
            return true;
        }
    }
    return false;
}

bool BoundingBox::Save(FileIO::Archive& archive) const {
    // The record is 2 bytes of version, 24 of corners, 1 of flag and 128 of matrices, 155 in all,
    // which is kRecordSize. Load depends on this order.
    archive.WriteUInt16(kVersion);
    archive.WriteFloats(&min.x, 3);
    archive.WriteFloats(&max.x, 3);
    archive.WriteBool(hasMatrix);
    archive.WriteFloats(matrix.m, 16);
    archive.WriteFloats(inverse.m, 16);
    return true;
}

bool BoundingBox::Load(FileIO::Archive& archive) {
    uint16_t version = 0;
    if (!archive.ReadUInt16(version)) {
        return false;
    }
    if (!archive.CheckVersion(version, kVersion, __LINE__, "Geometry\\BoundingBox")) {
        return false;
    }
    if (version >= 1) {
        float v[6];
        if (!archive.ReadFloats(v, 6)) {
            return false;
        }
        min = Vector3(v[0], v[1], v[2]);
        max = Vector3(v[3], v[4], v[5]);
    }
    // A version 1 record ends after the corners, so the flag and matrices keep the values they had
    // before the load.
    if (version >= 2) {
        bool flag = false;
        Matrix m, inv;
        // Read into locals first, so a record cut short here leaves the old flag and matrices
        // whole, though the corners are already replaced.
        if (!archive.ReadBool(flag) || !archive.ReadFloats(m.m, 16) || !archive.ReadFloats(inv.m, 16)) {
            return false;
        }
        hasMatrix = flag;
        matrix = m;
        inverse = inv;
    }
    return true;
}

}  // namespace Geometry
}  // namespace Tovra
