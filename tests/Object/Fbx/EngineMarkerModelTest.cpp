// The panorama's hotspot marker as the model tool writes it: a closed sphere with one material,
// every face turned outwards as drawn (converted models are mirrored in z when drawn, which
// turns their winding), so the engine's back-face culling keeps its near side.
#include <gtest/gtest.h>

#include <string>

#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "foundation/Path.h"
#include "foundation/Vector3.h"

using namespace Tovra;

namespace {

// Triangles wound outwards (right-handed) once mirrored in z when mirror is set; and all triangles.
struct Windings {
    int outward = 0;
    int total = 0;
};

Windings CountWindings(const char* fmesh, bool mirror) {
    Fbx::Mesh mesh;
    Windings w;
    const std::string file = std::string(VL_SOURCE_DIR) + "/enginedata/" + fmesh;
    EXPECT_TRUE(mesh.LoadFromPath(FileIO::Path(file.c_str()))) << file;
    for (int b = 0; b < mesh.vertexBuffers.GetCount(); ++b) {
        const Fbx::MeshVertexBuffer& buffer = *mesh.vertexBuffers[b];
        for (int i = 0; i + 2 < buffer.indices.GetCount(); i += 3) {
            const float z = mirror ? -1.0f : 1.0f;
            auto at = [&](int k) {
                const Math3D::Vector3& v = buffer.positions[buffer.indices[k]];
                return Math3D::Vector3(v.x, v.y, v.z * z);
            };
            const Math3D::Vector3 a = at(i), p = at(i + 1), q = at(i + 2);
            const Math3D::Vector3 u(p.x - a.x, p.y - a.y, p.z - a.z), v(q.x - a.x, q.y - a.y, q.z - a.z);
            const Math3D::Vector3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
            const float area2 = n.x * n.x + n.y * n.y + n.z * n.z;
            if (area2 < 1e-12f)
                continue;  // the poles' degenerate triangles face nowhere
            const Math3D::Vector3 c((a.x + p.x + q.x) / 3, (a.y + p.y + q.y) / 3, (a.z + p.z + q.z) / 3);
            ++w.total;
            w.outward += n.x * c.x + n.y * c.y + n.z * c.z > 0.0f;
        }
    }
    return w;
}

TEST(EngineMarkerModelTest, HotspotMarkerFacesOutwardAsDrawn) {
    Fbx::SceneRoot model;
    const std::string file = std::string(VL_SOURCE_DIR) + "/enginedata/panorama/hotspot_shpere001.ffbx";
    ASSERT_TRUE(model.LoadFromPath(FileIO::Path(file.c_str())));
    EXPECT_EQ(model.materialPaths.GetCount(), 1) << "one material";
    const Windings sphere = CountWindings("panorama/hotspot_shpere001.fmesh", model.flip != 0);
    ASSERT_GT(sphere.total, 100);
    EXPECT_EQ(sphere.outward, sphere.total);
}

}  // namespace
