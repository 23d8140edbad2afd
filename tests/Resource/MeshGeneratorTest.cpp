/*
 * Checks the generators that fill mesh streams with a cube, cylinder, teapot, sphere, icosphere or
 * quad. A test hands a generator a MeshTargets, usually one that points into a RawMesh, and then
 * compares counts, bounds, winding, normals and texture coordinates with values worked out by
 * hand. Later tests fix the vertex and index order of single shapes, the limits on division
 * counts, and the behaviour when only some streams are supplied. Much of this depends on exact
 * vertex numbering, so reordering a generator's output breaks these tests even if the shape looks
 * the same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MeshTestSupport.h"
#include "Resource/Mesh/Icosphere.h"
#include "Resource/Mesh/MeshGenerators.h"
#include "Resource/RawMesh.h"
#include "foundation/Path.h"

using namespace Tovra;
using namespace Tovra::Mesh;
using MeshTest::CountWinding;
using MeshTest::Length;
using Resource::RawMesh;

namespace {

constexpr float kPi = 3.14159265358979f;

// The build function has its dimensions bound in, so the loop can treat all shapes alike.
// Triangles are counted as such; the index count is three times that.
struct GeneratorCase {
    const char* name;
    std::function<void(RawMesh&)> build;
    int vertices;
    int triangles;
    Vector3 lo, hi;
};

TEST(MeshGeneratorTest, ShapesHaveTheirCountsBoundsAndOutwardWinding) {
    // The cube has 6 faces of 4 vertices. A sphere with 30 segments and 40 bands has 41 rows of 31
    // vertices, the seam being doubled; its first band has 30 triangles and the other 39 have 60.
    // An icosphere of n levels has 10 * 4^n + 2 vertices and 20 * 4^n triangles, so 3 levels give
    // 642 and 1280.
    const GeneratorCase cases[] = {
        {"cube(2,4,6)",
         [](RawMesh& m) { BuildCubeMesh(2, 4, 6, MeshTargets::Of(m)); },
         24,
         12,
         {-1, -2, -3},
         {1, 2, 3}},
        {"cylinder(2,6)",
         [](RawMesh& m) { BuildCylinderMesh(2, 6, MeshTargets::Of(m)); },
         194,
         128,
         {-2, -3, -2},
         {2, 3, 2}},
        {"teapot(2,6)",
         [](RawMesh& m) { BuildTeapotMesh(2, 6, FileIO::Path("x.obj"), MeshTargets::Of(m)); },
         194,
         128,
         {-2, -3, -2},
         {2, 3, 2}},
        {"sphere(1,4,4)",
         [](RawMesh& m) { BuildSphereMesh(1, 4, 4, false, MeshTargets::Of(m)); },
         25,
         28,
         {-1, -1, -1},
         {1, 1, 1}},
        {"sphere(2,30,40)",
         [](RawMesh& m) { BuildSphereMesh(2, 30, 40, false, MeshTargets::Of(m)); },
         31 * 41,
         30 + 60 * 39,
         {-2, -2, -2},
         {2, 2, 2}},
        {"sphere(2,30,40,rect)",
         [](RawMesh& m) { BuildSphereMesh(2, 30, 40, true, MeshTargets::Of(m)); },
         31 * 41,
         30 + 60 * 39,
         {-2, -2, -2},
         {2, 2, 2}},
        {"icosphere(1,1)",
         [](RawMesh& m) { BuildIcosphereMesh(1, 1, MeshTargets::Of(m)); },
         42,
         80,
         {-1, -1, -1},
         {1, 1, 1}},
        {"icosphere(3,3)",
         [](RawMesh& m) { BuildIcosphereMesh(3, 3, MeshTargets::Of(m)); },
         642,
         1280,
         {-3, -3, -3},
         {3, 3, 3}},
    };
    for (const GeneratorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawMesh mesh;
        c.build(mesh);
        EXPECT_EQ(mesh.positions.GetCount(), c.vertices);
        EXPECT_EQ(mesh.normals.GetCount(), c.vertices);
        EXPECT_EQ(mesh.uvs.GetCount(), c.vertices);
        EXPECT_EQ(mesh.indices32.GetCount(), c.triangles * 3);
        EXPECT_EQ(mesh.primitiveCount, c.triangles);
        EXPECT_EQ(mesh.bounds.min, c.lo);
        EXPECT_EQ(mesh.bounds.max, c.hi);
        // Fatal on a bad index, because the winding count that follows takes corners from the
        // index list.
        for (int i : mesh.indices32)
            ASSERT_TRUE(i >= 0 && i < c.vertices) << i;
        const MeshTest::Winding w = CountWinding(mesh);
        EXPECT_EQ(w.inward, 0);
        // Flat triangles are allowed: in a sphere's last band one triangle of each pair has two
        // corners on the south pole and so no area. None may face inwards.
        EXPECT_EQ(w.outward + w.flat, c.triangles);
    }
}

TEST(MeshGeneratorTest, CubeFacesFollowTheirTableAndIndexList) {
    RawMesh mesh;
    BuildCubeMesh(2, 4, 6, MeshTargets::Of(mesh));
    std::vector<int> expected;
    // Each face is split along the diagonal from its second to its fourth corner: the face
    // starting at 4 gives 4, 5, 7 and 5, 6, 7.
    for (int f = 0; f < 24; f += 4)
        expected.insert(expected.end(), {f, f + 1, f + 3, f + 1, f + 2, f + 3});
    EXPECT_EQ(std::vector<int>(mesh.indices32.begin(), mesh.indices32.end()), expected);
    const Vector3 normals[6] = {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
    const Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int v = 0; v < 24; ++v) {
        // Four vertices per face: vertex 23 is corner 3 of face 5, the top. Corners are not shared
        // between faces, since each face needs its own normal.
        EXPECT_EQ(mesh.normals[v], normals[v / 4]) << v;
        EXPECT_EQ(mesh.uvs[v], uvs[v % 4]) << v;
    }
    EXPECT_EQ(mesh.positions[4], Vector3(-1, -2, -3));  // back face starts at the lower left
    EXPECT_EQ(mesh.positions[23], Vector3(1, 2, -3));
}

TEST(MeshGeneratorTest, CylinderCapsSideNormalsAndTextureWrap) {
    RawMesh mesh;
    // Vertex 0 is the bottom centre and 1 to 32 its rim, 33 to 65 repeat this for the top, and 32
    // side quads of four vertices start at 66: 33 + 33 + 128 = 194.
    BuildCylinderMesh(2, 6, MeshTargets::Of(mesh));
    for (int v = 0; v <= 32; ++v) {
        EXPECT_FLOAT_EQ(mesh.positions[v].y, -3) << v;
        EXPECT_EQ(mesh.normals[v], Vector3(0, -1, 0)) << v;
        EXPECT_FLOAT_EQ(mesh.positions[33 + v].y, 3) << v;
    }
    EXPECT_EQ(mesh.uvs[0], Vector2(0.5f, 0.5f));
    for (int v = 66; v < 194; ++v) {
        // Side normals are as long as the radius, 2 here, so they must not be taken for unit
        // vectors.
        EXPECT_NEAR(Length(mesh.normals[v]), 2.0f, 1e-5f) << v;
        EXPECT_EQ(mesh.normals[v].y, 0.0f);
    }
    // u runs 1/16 ... 1 twice around: the quads ending at rim points 16 and 32 end at 1.
    EXPECT_FLOAT_EQ(mesh.uvs[66].x, 1.0f / 16);
    // Quad 14 ends at rim point 16 with u = 1, while quad 15 starts at the same point with u = 0.
    // With separate vertices there, the texture does not run backwards across one quad.
    EXPECT_FLOAT_EQ(mesh.uvs[66 + 4 * 14 + 2].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.uvs[66 + 4 * 15].x, 0.0f);
    EXPECT_FLOAT_EQ(mesh.uvs[66 + 4 * 30 + 2].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.uvs[66].y, 1.0f);
    EXPECT_FLOAT_EQ(mesh.uvs[67].y, 0.0f);
    // The last side quad closes the ring at rim point 1.
    EXPECT_EQ(mesh.positions[66 + 4 * 31 + 2], mesh.positions[67]);
    // The bottom cap closes with (0, 32, 1).
    EXPECT_EQ(mesh.indices32[93], 0);
    // Index 93 is 31 * 3, the start of the last bottom triangle. It must return to rim point 1;
    // simply counting on would reach 33, the top centre.
    EXPECT_EQ(mesh.indices32[94], 32);
    EXPECT_EQ(mesh.indices32[95], 1);
}

TEST(MeshGeneratorTest, SphereRingsAreStaggeredUnlessRectangular) {
    for (bool rectangular : {false, true}) {
        RawMesh mesh;
        BuildSphereMesh(1, 4, 4, rectangular, MeshTargets::Of(mesh));
        auto startAngle = [&](int row) {
            // Four segments take five vertices per row, as the last repeats the first at the seam.
            const Vector3& p = mesh.positions[row * 5];
            return std::atan2(p.z, p.x);
        };
        // Half a segment: a quarter turn divided by two is pi / 4.
        const float odd = rectangular ? 0.0f : kPi / 4;
        EXPECT_NEAR(startAngle(1), odd, 1e-5f) << rectangular;
        EXPECT_NEAR(startAngle(2), 0.0f, 1e-5f) << rectangular;
        EXPECT_NEAR(startAngle(3), odd, 1e-5f) << rectangular;
        // A pole is a full row of five vertices at one point, which lets each have its own u, from
        // 0 to 1 in steps of a quarter.
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(mesh.positions[k], Vector3(0, 1, 0));
            EXPECT_EQ(mesh.positions[20 + k], Vector3(0, -1, 0));
            EXPECT_FLOAT_EQ(mesh.uvs[20 + k].x, k / 4.0f);  // four bands: no south offset
        }
    }
}

TEST(MeshGeneratorTest, SphereDivisionsAreHeldInBounds) {
    struct Case {
        int segments, bands, vertices;
    };
    // Segments are held to 3..256 and bands to 2..256. So (0, 0) becomes 3 by 2 with 4 * 3
    // vertices, and a million segments with 3 bands give 257 * 4.
    const Case cases[] = {
        {0, 0, 4 * 3}, {-5, 1, 4 * 3}, {2, 7, 4 * 8}, {1000000, 3, 257 * 4}, {8, 1000000, 9 * 257}};
    for (const Case& c : cases) {
        RawMesh mesh;
        BuildSphereMesh(1, c.segments, c.bands, false, MeshTargets::Of(mesh));
        EXPECT_EQ(mesh.positions.GetCount(), c.vertices) << c.segments << "x" << c.bands;
        // A division by a zero count would show up here as an infinity or NaN.
        for (const Vector3& p : mesh.positions)
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        for (const Vector2& uv : mesh.uvs)
            ASSERT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
    }
}

TEST(MeshGeneratorTest, IcosphereSplitsFaceByFaceAndClampsItsLevels) {
    RawMesh one;
    BuildIcosphereMesh(1, 1, MeshTargets::Of(one));
    // The first new vertex is the midpoint of 11 and 0; the first four
    // triangles are the children of face (5, 11, 0).
    Vector3 mid = one.positions[11];
    // The sum of two points on the unit sphere, scaled back to length 1, is the middle of the arc
    // between them.
    mid.AddAssign(one.positions[0]);
    mid.Normalize();
    EXPECT_NEAR(MeshTest::Length(MeshTest::Minus(one.positions[12], mid)), 0.0f, 1e-6f);
    // The 12 original vertices keep numbers 0 to 11, so midpoints start at 12. The three corner
    // triangles come first, at 0, 11 and 5, then the middle one.
    const int m11_0 = 12, m5_11 = 13, m0_5 = 14;
    const std::vector<int> first = {m0_5, m11_0, 0, m5_11, 11, m11_0, m0_5, 5, m5_11, m5_11, m11_0, m0_5};
    EXPECT_EQ(std::vector<int>(one.indices32.begin(), one.indices32.begin() + 12), first);
    for (int i = 0; i < one.positions.GetCount(); ++i) {
        EXPECT_NEAR(Length(one.positions[i]), 1.0f, 1e-5f);
        EXPECT_GE(one.uvs[i].x, 0.0f);
        EXPECT_LE(one.uvs[i].x, 1.0f);
    }

    struct Case {
        int levels, vertices, triangles;
    };
    // A negative level count acts as 0 and gives the plain icosahedron.
    for (const Case& c : {Case{-1, 12, 20}, Case{0, 12, 20}, Case{2, 162, 320}}) {
        RawMesh mesh;
        BuildIcosphereMesh(1, c.levels, MeshTargets::Of(mesh));
        EXPECT_EQ(mesh.positions.GetCount(), c.vertices) << c.levels;
        EXPECT_EQ(mesh.primitiveCount, c.triangles) << c.levels;
    }
}

TEST(MeshGeneratorTest, QuadFacesMinusZWithoutNormals) {
    RawMesh mesh;
    BuildQuadMesh(MeshTargets::Of(mesh));
    EXPECT_EQ(mesh.positions.GetCount(), 4);
    EXPECT_EQ(mesh.normals.GetCount(), 0);
    EXPECT_EQ(std::vector<int>(mesh.indices32.begin(), mesh.indices32.end()),
              (std::vector<int>{0, 3, 1, 1, 3, 2}));
    EXPECT_EQ(mesh.uvs[0], Vector2(0, 1));
    EXPECT_EQ(mesh.bounds.min, Vector3(-0.5f, -0.5f, 0));
    EXPECT_EQ(mesh.bounds.max, Vector3(0.5f, 0.5f, 0));
    // A flat quad has no inside to measure from, so the outward direction is passed in.
    const Vector3 towardsMinusZ(0, 0, -1);
    const MeshTest::Winding w = CountWinding(mesh, &towardsMinusZ);
    EXPECT_EQ(w.outward, 2);
}

TEST(MeshGeneratorTest, OptionalStreamsAreLeftAlone) {
    Tovra::DataCollection::Array<Vector3> positions;
    Tovra::DataCollection::Array<int32_t, int32_t> indices;
    int32_t triangles = 0;
    // The streams not set below, such as normals and uvs, are the optional ones; the generators
    // must skip them.
    MeshTargets out;
    out.positions = &positions;
    out.indices = &indices;
    out.triangleCount = &triangles;
    BuildCubeMesh(1, 1, 1, out);
    BuildCylinderMesh(1, 1, out);
    BuildSphereMesh(1, 5, 5, true, out);
    BuildIcosphereMesh(1, 1, out);
    // These are the numbers of the last build alone, so each generator replaces what the arrays
    // held instead of appending to it.
    EXPECT_EQ(positions.GetCount(), 42);
    EXPECT_EQ(triangles, 80);
}

}  // namespace
