/*
 * Checks the tangent rebuild of a raw mesh: the tangents it computes, the near-duplicate vertices
 * it smooths together and the input it refuses. Meshes come from the shape generators or from
 * TwoTriangles, whose seam has a texture gap chosen by the caller. ReferenceTangents works out the
 * same result by comparing vertices pair by pair, and both must agree under ==. Return values and
 * captured log lines tell apart a refusal, tangents already present and a real rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MeshTestSupport.h"
#include "Resource/Mesh/Icosphere.h"
#include "Resource/Mesh/MeshGenerators.h"
#include "Resource/Mesh/RawMeshLoader.h"
#include "Resource/RawMesh.h"
#include "Resource/ResourceRawMesh.h"
#include "Resource/ResourceRawMeshPool.h"
#include "ResourceTestSupport.h"
#include "foundation/Path.h"

using namespace Tovra;
using namespace Tovra::Resource;
using MeshTest::Dot;
using MeshTest::Length;
using ResourceTest::LogCapture;
using Tovra::FileIO::Path;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;

namespace {

// The tangent rebuild as written, smoothing every vertex against every other
// one. The mesh's own grid-based smoothing must give the same tangents.
std::vector<Vector3> ReferenceTangents(const RawMesh& mesh) {
    // Works in three passes: sum one tangent per triangle corner, join near-identical vertices,
    // normalise. Rearranging the float arithmetic can change the last bits and so upset the
    // comparison with ==.
    const int n = mesh.positions.GetCount();
    auto normalised = [](Vector3 v) {
        v.Normalize();
        return v;
    };
    std::vector<Vector3> tangents(static_cast<size_t>(n));
    std::vector<int> counts(size_t(n), 0);
    for (int t = 0; t + 2 < mesh.indices32.GetCount(); t += 3) {
        const int corner[3] = {mesh.indices32[t], mesh.indices32[t + 1], mesh.indices32[t + 2]};
        for (int k = 0; k < 3; ++k) {
            const int f = corner[k], g = corner[(k + 1) % 3], h = corner[(k + 2) % 3];
            const float d1 = mesh.uvs[g].y - mesh.uvs[f].y, d2 = mesh.uvs[h].y - mesh.uvs[f].y;
            const Vector3 a = MeshTest::Minus(mesh.positions[g], mesh.positions[f]);
            const Vector3 b = MeshTest::Minus(mesh.positions[h], mesh.positions[f]);
            // a * d2 - b * d1 is the direction along which v stays constant, as its change in v is
            // d1 * d2 - d2 * d1 = 0. At corner 0 of TwoTriangles, d1 = 1, d2 = 0 and b = (-1, 0,
            // 0), which gives (1, 0, 0).
            Vector3 tangent =
                normalised(Vector3(a.x * d2 - b.x * d1, a.y * d2 - b.y * d1, a.z * d2 - b.z * d1));
            const Vector3& nf = mesh.normals[f];
            // Taking away the part along the normal leaves a tangent perpendicular to it, provided
            // nf has unit length.
            const float along = Dot(tangent, nf);
            tangent = normalised(
                Vector3(tangent.x - nf.x * along, tangent.y - nf.y * along, tangent.z - nf.z * along));
            tangents[size_t(f)].AddAssign(tangent);
            ++counts[size_t(f)];
        }
    }
    // The limit applies to the squared distance, so points up to 0.001 apart match.
    auto near3 = [](const Vector3& a, const Vector3& b) {
        const Vector3 d = MeshTest::Minus(a, b);
        return a == b || Dot(d, d) <= 1e-6f;
    };
    auto near2 = [](const Vector2& a, const Vector2& b) {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return a == b || dx * dx + dy * dy <= 1e-6f;
    };
    std::vector<bool> done(size_t(n), false);
    // Each group forms round the lowest index not yet done. Nearness does not carry over: of
    // points at 0, 0.0008 and 0.0016 the first two join and the third starts its own group, so
    // another visiting order could give other groups.
    for (int c = 0; c < n; ++c) {
        if (done[size_t(c)])
            continue;
        std::vector<int> matches;
        for (int i = 0; i < n; ++i) {
            if (!done[size_t(i)] && near3(mesh.normals[i], mesh.normals[c]) &&
                near3(mesh.positions[i], mesh.positions[c]) && near2(mesh.uvs[i], mesh.uvs[c]))
                matches.push_back(i);
        }
        Vector3 sum;
        for (int i : matches)
            sum.AddAssign(tangents[size_t(i)]);
        sum = normalised(sum);
        for (int i : matches) {
            tangents[size_t(i)] = sum;
            // Keeps a later group from taking this vertex and adding its already smoothed tangent.
            done[size_t(i)] = true;
        }
    }
    for (int i = 0; i < n; ++i) {
        // Vertices that no triangle uses have a count of 0 and are left out.
        if (counts[size_t(i)] > 0)
            tangents[size_t(i)] = normalised(tangents[size_t(i)]);
    }
    return tangents;
}

// Two triangles meeting along the edge from (0,0,0) to (0,1,0), the shared
// corners duplicated and the second triangle's copies shifted in texture
// space by the given amount. The triangles' texture directions differ, so
// their corners get different tangents unless smoothing joins them.
void TwoTriangles(RawMesh& mesh, float uvShift) {
    // Corners 0 and 3 coincide, as do 1 and 5, while 2 and 4 stand alone. uvShift moves only u,
    // which the tangent formula does not read, so it decides whether copies match without changing
    // their own tangents. The second triangle's direction is (1, -0.5, 0) before normalising, the
    // first one's (1, 0, 0).
    const Vector3 p[6] = {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0.5f, 0}, {0, 1, 0}};
    const Vector2 uv[6] = {{0, 0}, {0, 1}, {-1, 0}, {uvShift, 0}, {1, 1}, {uvShift, 1}};
    for (int i = 0; i < 6; ++i) {
        mesh.positions.Add(p[i]);
        mesh.normals.Add(Vector3(0, 0, -1));
        mesh.uvs.Add(uv[i]);
        mesh.indices32.Add(i);
    }
}

TEST(RawMeshTest, CubeTangentsAreUnitAndOrthogonalToNormals) {
    RawMesh mesh;
    Mesh::BuildCubeMesh(1, 2, 3, Mesh::MeshTargets::Of(mesh));
    ASSERT_TRUE(mesh.RebuildTangentSpace());
    ASSERT_EQ(mesh.tangents.GetCount(), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_NEAR(Length(mesh.tangents[i]), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(Dot(mesh.tangents[i], mesh.normals[i]), 0.0f, 1e-5f) << i;
    }
}

TEST(RawMeshTest, SmoothingJoinsNearDuplicatesOnly) {
    struct Case {
        float shift;
        bool joined;
    };
    // Squared, 0.0005 is 2.5e-7 and lies under the limit of 1e-6, while 0.01 is 1e-4 and lies over
    // it.
    for (const Case& c : {Case{0.0f, true}, Case{0.0005f, true}, Case{0.01f, false}}) {
        RawMesh mesh;
        TwoTriangles(mesh, c.shift);
        ASSERT_TRUE(mesh.RebuildTangentSpace());
        EXPECT_EQ(mesh.tangents[0] == mesh.tangents[3], c.joined) << c.shift;
        EXPECT_EQ(mesh.tangents[1] == mesh.tangents[5], c.joined) << c.shift;
        EXPECT_NE(mesh.tangents[2], mesh.tangents[4]);  // corners of their own keep their own
    }
}

TEST(RawMeshTest, GridSmoothingMatchesTheFullComparison) {
    RawMesh sphere;
    Mesh::BuildSphereMesh(0.5f, 24, 12, false, Mesh::MeshTargets::Of(sphere));
    // Near duplicates too: a second copy nudged by less than the matching distance.
    const int n = sphere.positions.GetCount();
    // x moves by up to 0.0008 and v by up to 0.0006. Position and texture distance are tested
    // separately, and their squares, 6.4e-7 and 3.6e-7, both stay under 1e-6.
    for (int i = 0; i < n; ++i) {
        Vector3 p = sphere.positions[i];
        p.x += (i % 3) * 0.0004f;
        sphere.positions.Add(p);
        sphere.normals.Add(sphere.normals[i]);
        Vector2 uv = sphere.uvs[i];
        uv.y += (i % 2) * 0.0006f;
        sphere.uvs.Add(uv);
    }
    // Fixed before the loop, which appends to the list it reads. Adding n points the new triangles
    // at the copied vertices, so these gather tangents of their own to be smoothed.
    const int triangles = sphere.indices32.GetCount();
    for (int i = 0; i < triangles; ++i)
        sphere.indices32.Add(sphere.indices32[i] + n);

    const std::vector<Vector3> expected = ReferenceTangents(sphere);
    ASSERT_TRUE(sphere.RebuildTangentSpace());
    int differing = 0;
    for (int i = 0; i < sphere.tangents.GetCount(); ++i)
        differing += sphere.tangents[i] == expected[size_t(i)] ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

TEST(RawMeshTest, RebuildRefusesWhatItCannotUse) {
    LogCapture log;
    RawMesh empty;
    EXPECT_FALSE(empty.RebuildTangentSpace());
    RawMesh noTriangles;
    noTriangles.positions.Add(Vector3());
    noTriangles.normals.Add(Vector3());
    noTriangles.uvs.Add(Vector2());
    EXPECT_FALSE(noTriangles.RebuildTangentSpace());
    RawMesh fewNormals;
    Mesh::BuildCubeMesh(1, 1, 1, Mesh::MeshTargets::Of(fewNormals));
    // Leaves 5 normals for 24 positions; a stream shorter than the positions makes the rebuild
    // return false.
    fewNormals.normals.SetCount(5);
    EXPECT_FALSE(fewNormals.RebuildTangentSpace());
    EXPECT_TRUE(log.lines.empty());

    // An index past the streams adds nothing instead of reading beyond them.
    RawMesh badIndex;
    TwoTriangles(badIndex, 0);
    // This index belongs to the second triangle, so the first remains usable and the rebuild still
    // returns true.
    badIndex.indices32[4] = 99;
    EXPECT_TRUE(badIndex.RebuildTangentSpace());
}

TEST(RawMeshTest, ExistingTangentsStayAndNothingIsLogged) {
    RawMesh mesh;
    Mesh::BuildCubeMesh(1, 1, 1, Mesh::MeshTargets::Of(mesh));
    mesh.tangents.SetCount(24);
    // Not of unit length, so a recomputed tangent could not be mistaken for it.
    mesh.tangents[3] = Vector3(7, 8, 9);
    LogCapture log;
    EXPECT_TRUE(mesh.RebuildTangentSpace());
    EXPECT_EQ(mesh.tangents[3], Vector3(7, 8, 9));
    EXPECT_TRUE(log.lines.empty());
}

TEST(RawMeshTest, SixteenBitIndicesServeWhenThereAreNoWideOnes) {
    RawMesh mesh;
    TwoTriangles(mesh, 0);
    // Copied before the wide list is cleared, so the same two triangles remain in 16 bits only; 6
    // indices / 3 gives the 2 polygons in the message.
    for (int i : mesh.indices32)
        mesh.indices16.Add(static_cast<uint16_t>(i));
    mesh.indices32.Clear();
    LogCapture log;
    EXPECT_TRUE(mesh.RebuildTangentSpace());
    EXPECT_EQ(log.lines, std::vector<std::string>{"Rebuilding Tangent Space for 2 Polygons"});
}

}  // namespace
