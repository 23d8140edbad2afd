#pragma once
// An axis-aligned box in its own frame, optionally placed in the world by a
// matrix. Meshes report their extent in it; cameras cull and pick with it.
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Geometry {

using Math3D::Matrix;
using Math3D::Vector3;

// The corners of an axis-aligned box in the world, without a frame of its own: what a box that is
// never placed by a matrix keeps (16 bytes instead of a BoundingBox's two matrices). Empty (not
// valid) until grown, as a new BoundingBox.
struct BoxExtent {
    BoxExtent();
    bool IsValid() const { return max.x >= min.x && max.y >= min.y && max.z >= min.z; }
    // In the order of BoundingBox::GetCorners.
    void GetCorners(Vector3 corners[8]) const;
    Vector3 min;
    Vector3 max;
};

class BoundingBox {
public:
    static constexpr int kVersion = 2;
    static constexpr int kRecordSize = 155;

    BoundingBox();
    BoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    // The extent's corners, without a matrix.
    explicit BoundingBox(const BoxExtent& extent);
    // Copies both matrices but not the flag that puts them in force.
    BoundingBox(const BoundingBox& other);
    // Copies everything, the flag included.
    BoundingBox& operator=(const BoundingBox& other);
    void Assign(const BoundingBox& other);

    // An empty box grown to hold a, then b.
    static BoundingBox FromPoints(const Vector3& a, const Vector3& b);

    void Reset();
    void AddPoint(const Vector3& point);
    bool IsValid() const { return max.x >= min.x && max.y >= min.y && max.z >= min.z; }
    // Puts the box's frame in the world: matrix, its inverse and the flag.
    void SetMatrix(const Matrix& boxToWorld);

    Vector3 GetSize() const;
    Vector3 GetCenter() const;
    // Corner i takes max on x for bit 0, on y for bit 1, on z for bit 2; in the
    // world when the box has a matrix.
    void GetCorners(Vector3 corners[8]) const;
    Vector3 TransformPoint(const Vector3& world) const;
    Vector3 TransformPointToWorld(const Vector3& local) const;

    void TransformBy(const Matrix& m);
    void TransformInto(const Matrix& m, BoundingBox* out) const;
    // The other box expressed in this box's frame.
    void Transformed(BoundingBox& out, const BoundingBox& other) const;
    bool Intersects(const BoundingBox& other) const;
    bool IntersectSegment(const Vector3& start, const Vector3& end, Vector3& hit,
                          float& squaredDistance) const;
    bool IntersectSegmentAligned(const Vector3& start, const Vector3& end, Vector3& point) const;

    bool Save(FileIO::Archive& archive) const;
    bool Load(FileIO::Archive& archive);

    Vector3 min;
    Vector3 max;
    bool hasMatrix = false;
    Matrix matrix;
    Matrix inverse;
};

}  // namespace Geometry
}  // namespace Tovra
