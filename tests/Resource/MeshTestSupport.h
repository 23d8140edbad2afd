#pragma once
// Shared by the mesh tests: geometric checks over the streams of a raw mesh.
#include <cmath>

#include "Resource/RawMesh.h"

namespace MeshTest {

using Tovra::Math3D::Vector3;

inline Vector3 Minus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 CrossOf(const Vector3& a, const Vector3& b) {
    Vector3 c;
    a.Cross(c, b);
    return c;
}
inline float Length(const Vector3& v) {
    return std::sqrt(Dot(v, v));
}

// Triangles whose face normal points away from the centre (the origin), among
// those with an area whose plane misses the centre (a coarse staggered sphere
// has triangles edge-on to it); flat shapes pass a direction instead.
struct Winding {
    int outward = 0;
    int inward = 0;
    int flat = 0;
};
inline Winding CountWinding(const Tovra::Resource::RawMesh& mesh, const Vector3* direction = nullptr) {
    Winding w;
    for (int t = 0; t + 2 < mesh.indices32.GetCount(); t += 3) {
        const Vector3& a = mesh.positions[mesh.indices32[t]];
        const Vector3& b = mesh.positions[mesh.indices32[t + 1]];
        const Vector3& c = mesh.positions[mesh.indices32[t + 2]];
        const Vector3 n = CrossOf(Minus(b, a), Minus(c, a));
        if (Length(n) < 1e-9f) {
            ++w.flat;
            continue;
        }
        const Vector3 centroid((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3);
        const float side = Dot(n, direction ? *direction : centroid);
        if (std::fabs(side) < 1e-6f * Length(n))
            ++w.flat;
        else
            (side > 0 ? w.outward : w.inward) += 1;
    }
    return w;
}

}  // namespace MeshTest
