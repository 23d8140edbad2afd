/*
 * Loads meshes by key through the process-wide pool and checks what comes back: generated shapes
 * for bracketed names with numbers, STL data for file paths. A malformed shape key gives null, an
 * unusable file gives an empty mesh, and a good key gives a filled one. Loaded keeps the handle
 * beside its mesh, so the mesh is examined while the handle lives. The installed loader is shared
 * state, which the last test replaces and then resets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Resource/Mesh/Icosphere.h"
#include "Resource/Mesh/MeshGenerators.h"
#include "Resource/Mesh/RawMeshLoader.h"
#include "Resource/RawMesh.h"
#include "Resource/ResourceRawMesh.h"
#include "Resource/ResourceRawMeshPool.h"
#include "ResourceTestSupport.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using namespace Tovra;
using namespace Tovra::Resource;
using ResourceTest::LogCapture;
using Tovra::FileIO::Path;
using Tovra::Math3D::Color;
using Tovra::Math3D::Vector3;

namespace {

// Loads a key through a handle of the process-wide pool.
struct Loaded {
    explicit Loaded(const char* key) { mesh = handle.Load(Path(key)); }
    ResourceRawMesh handle;
    RawMesh* mesh = nullptr;
};

// Lays out a binary STL: 80-byte header, 4-byte count, 50 bytes per facet. count is independent of
// facets.size(), so a file can misstate its length. Each facet needs at least 12 floats, since 48
// bytes are copied.
std::string StlFile(uint32_t count, const std::vector<std::vector<float>>& facets) {
    std::string bytes(80, 'h');
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (const std::vector<float>& facet : facets) {
        bytes.append(reinterpret_cast<const char*>(facet.data()), 48);
        bytes.append(2, '\0');
    }
    return bytes;
}

void WriteRawMeshFile(const std::string& path, const std::string& bytes) {
    // Text mode could rewrite bytes of the count and floats that happen to equal a newline.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(RawMeshPoolTest, KeysBuildTheirPrimitives) {
    struct Case {
        const char* key;
        int vertices;
        int triangles;
        bool tangents;
        Vector3 max;
    };
    // The cube's numbers are full extents, so 1x2x3 reaches (0.5, 1, 1.5); the cylinder's first is
    // a radius and its last a full height, so 2 and 6 reach (2, 3, 2). A sphere of a by b steps
    // has (a + 1)(b + 1) vertices and a + 2a(b - 1) triangles: 4 by 4 gives 25 and 4 + 24 = 28.
    const Case cases[] = {
        {"<cube>1x2x3", 24, 12, true, {0.5f, 1, 1.5f}}, {"<cylinder>2x99x6", 194, 128, true, {2, 3, 2}},
        {"<teapot>2x99x6", 194, 128, true, {2, 3, 2}},  {"<UI>1.0x1.0", 4, 2, false, {0.5f, 0.5f, 0}},
        {"<sphere>1x4x4x1", 25, 28, true, {1, 1, 1}},   {"<sphere>2x8x6", 9 * 7, 8 + 16 * 5, true, {2, 2, 2}},
        {"<icosphere>1x1", 42, 80, false, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Loaded loaded(c.key);
        ASSERT_NE(loaded.mesh, nullptr);
        const RawMesh& mesh = *loaded.mesh;
        EXPECT_EQ(mesh.positions.GetCount(), c.vertices);
        EXPECT_EQ(mesh.primitiveCount, c.triangles);
        EXPECT_EQ(mesh.tangents.GetCount(), c.tangents ? c.vertices : 0);
        EXPECT_EQ(mesh.topology, 2);
        EXPECT_EQ(mesh.bounds.max, c.max);
        EXPECT_EQ(mesh.colours.GetCount(), 0);
    }
}

TEST(RawMeshPoolTest, CubeKeyLogsTheTangentRebuild) {
    // Must exist before the load, because the message is written while the mesh is being built.
    LogCapture log;
    Loaded cube("<cube>1x2x3");
    ASSERT_NE(cube.mesh, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Rebuilding Tangent Space for 12 Polygons"});
    EXPECT_EQ(cube.mesh->bounds.min, Vector3(-0.5f, -1, -1.5f));
}

TEST(RawMeshPoolTest, MalformedKeysGiveNullWithoutAMessage) {
    LogCapture log;
    // The cube, cylinder and sphere need three numbers, the UI quad and the icosphere two.
    for (const char* key :
         {"<cube>1x2", "<cube>", "<cylinder>1x2", "<teapot>", "<UI>1", "<sphere>1x8", "<icosphere>3"}) {
        Loaded loaded(key);
        EXPECT_EQ(loaded.mesh, nullptr) << key;
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(RawMeshPoolTest, ThreeNumberSphereStaggersItsRings) {
    // A missing fourth number acts as 0, yet the pool goes by the text of the key, so the two
    // spellings get separate meshes.
    Loaded three("<sphere>1x4x4");
    Loaded staggered("<sphere>1x4x4x0");
    ASSERT_NE(three.mesh, nullptr);
    ASSERT_NE(staggered.mesh, nullptr);
    EXPECT_NE(three.mesh, staggered.mesh) << "two keys, two entries";
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(three.mesh->positions[i], staggered.mesh->positions[i]) << i;
}

TEST(RawMeshPoolTest, HostileNumbersAreBounded) {
    struct Case {
        const char* key;
        int vertices;
    };
    // The vertex counts show the limits through (a + 1)(b + 1): steps around are raised to at
    // least 3 and rings to at least 2, giving 4 x 3, and both stop at 256, giving 257. A negative
    // icosphere level becomes 0, the 12 corners of an icosahedron.
    const Case cases[] = {
        {"<sphere>1x0x0", 4 * 3},
        {"<sphere>1x-7x1", 4 * 3},
        {"<sphere>1x99999999999x3", 257 * 4},
        {"<sphere>1x5x4000000000", 6 * 257},
        {"<icosphere>1x-4", 12},
        {"<sphere>nanx4x4", 25},
        {"<cube>1e39xinfx-0", 24},
    };
    for (const Case& c : cases) {
        Loaded loaded(c.key);
        ASSERT_NE(loaded.mesh, nullptr) << c.key;
        EXPECT_EQ(loaded.mesh->positions.GetCount(), c.vertices) << c.key;
    }
}

TEST(RawMeshPoolTest, IcosphereLevelsStopAtEight) {
    Loaded deep("<icosphere>1x999");
    ASSERT_NE(deep.mesh, nullptr);
    // Each level splits a triangle into four, so level 8 has 20 x 65536 triangles; a level of 999
    // taken literally could not fit in memory.
    EXPECT_EQ(deep.mesh->primitiveCount, 20 * 65536);
    EXPECT_EQ(deep.mesh->positions.GetCount(), 10 * 65536 + 2);
}

TEST(RawMeshPoolTest, IcosphereColourComesFromItsHexNumber) {
    Loaded red("<icosphere>1x1xff");
    ASSERT_NE(red.mesh, nullptr);
    ASSERT_EQ(red.mesh->colours.GetCount(), 42);
    for (const Color& c : red.mesh->colours)
        EXPECT_EQ(c, Color(1, 0, 0, 1));
    // Red is the lowest byte: 0x8040ff gives r = ff, g = 40 and b = 80.
    Loaded mixed("<icosphere>1x0x8040ff");
    ASSERT_EQ(mixed.mesh->colours.GetCount(), 12);
    EXPECT_FLOAT_EQ(mixed.mesh->colours[0].r, 1.0f);
    EXPECT_FLOAT_EQ(mixed.mesh->colours[0].g, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(mixed.mesh->colours[0].b, 0x80 / 255.0f);
    Loaded plain("<icosphere>1x1x0");
    EXPECT_EQ(plain.mesh->colours.GetCount(), 0);
}

TEST(RawMeshPoolTest, UiKeysShareGeometryButNotTheirEntry) {
    Loaded a("<UI>1.0x1.0");
    Loaded b("<UI>3x9");
    Loaded again("<UI>1.0x1.0");
    ASSERT_NE(a.mesh, nullptr);
    ASSERT_NE(b.mesh, nullptr);
    EXPECT_NE(a.mesh, b.mesh);
    // Loading the same key while a is still held returns the same mesh, so a change made through
    // one handle would show in the other.
    EXPECT_EQ(a.mesh, again.mesh);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.mesh->positions[i], b.mesh->positions[i]);
    EXPECT_EQ(a.mesh->normals.GetCount(), 0);
}

TEST(RawMeshPoolTest, OtherFilesGiveAnEmptyMeshAndNoMessage) {
    TestSupport::ScratchFolder folder;
    WriteRawMeshFile(folder / "model.obj", "v 0 0 0\n");
    LogCapture log;
    for (const std::string& key :
         {folder / "model.obj", folder / "missing.stl", std::string("meshes/readme.txt")}) {
        Loaded loaded(key.c_str());
        ASSERT_NE(loaded.mesh, nullptr) << key;
        EXPECT_EQ(loaded.mesh->positions.GetCount(), 0) << key;
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(RawMeshPoolTest, OneTriangleStlGivesThreeRedCornersWithTheFacetNormal) {
    TestSupport::ScratchFolder folder;
    // z-up in the file: normal (0, 0, 1), corners at height z = 2.
    WriteRawMeshFile(folder / "one.STL", StlFile(1, {{0, 0, 1, 0, 0, 2, 1, 0, 2, 0, 1, 2}}));
    // The file's corners (0, 0, 2), (1, 0, 2), (0, 1, 2) become (0, 2, 0), (1, 2, 0), (0, 2, 1)
    // when y and z are exchanged, then the top, 2, is subtracted from y. The upper-case extension
    // must be recognised as well.
    Loaded loaded((folder / "one.STL").c_str());
    ASSERT_NE(loaded.mesh, nullptr);
    const RawMesh& mesh = *loaded.mesh;
    ASSERT_EQ(mesh.positions.GetCount(), 3);
    ASSERT_EQ(mesh.normals.GetCount(), 3);
    ASSERT_EQ(mesh.colours.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh.normals[i], Vector3(0, 1, 0)) << "y and z exchanged";
        EXPECT_EQ(mesh.colours[i], Color(1, 0, 0, 1));
        EXPECT_EQ(mesh.positions[i].y, 0.0f) << "the top comes to y = 0";
    }
    EXPECT_EQ(mesh.positions[1], Vector3(1, 0, 0));
    EXPECT_EQ(mesh.positions[2], Vector3(0, 0, 1));
    EXPECT_EQ(mesh.indices32.GetCount() + mesh.indices16.GetCount() + mesh.tangents.GetCount(), 0);
    EXPECT_EQ(mesh.primitiveCount, 0);
}

TEST(RawMeshPoolTest, StlCountBeyondTheFileIsRejected) {
    TestSupport::ScratchFolder folder;
    const std::vector<float> facet = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Two facets need 184 bytes and this file holds 134. The next one announces about 215 GB, so
    // memory must not be reserved on the count alone.
    WriteRawMeshFile(folder / "short.stl", StlFile(2, {facet}));
    WriteRawMeshFile(folder / "huge.stl", StlFile(0xFFFFFFFFu, {facet}));
    // A text STL has no count field: bytes 80 to 83 are spaces here and read as 0x20202020, some
    // 539 million facets.
    WriteRawMeshFile(folder / "text.stl",
                     "solid cube\n  facet normal 0 0 1\n    outer loop\n" + std::string(200, ' '));
    WriteRawMeshFile(folder / "stub.stl", "only a few bytes");
    for (const char* name : {"short.stl", "huge.stl", "text.stl", "stub.stl"}) {
        LogCapture log;
        Loaded loaded((folder / name).c_str());
        ASSERT_NE(loaded.mesh, nullptr) << name;
        EXPECT_EQ(loaded.mesh->positions.GetCount(), 0) << name;
        EXPECT_EQ(log.lines.size(), 1u) << name;
    }
}

TEST(RawMeshPoolTest, LoaderInstalledByOthersStaysInPlace) {
    // Load returns null for a key the pool's own loader accepts, so a null result shows that an
    // installed loader was not replaced.
    struct Stand {
        static RawMesh* Load(const Path&) { return nullptr; }
        static void Destroy(RawMesh*) {}
    };
    ResourceRawMeshPool::kind.Install(&Stand::Load, &Stand::Destroy);
    {
        Loaded loaded("<cube>1x1x1");
        EXPECT_EQ(loaded.mesh, nullptr);
    }
    // kind outlives this test, so Stand's functions have to be removed. With none installed, the
    // next load uses the pool's own loader again.
    ResourceRawMeshPool::kind.Install(nullptr, nullptr);
    Loaded loaded("<cube>1x1x1");
    EXPECT_NE(loaded.mesh, nullptr);
}

}  // namespace
