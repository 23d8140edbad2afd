/*
 * Tests the STL and OBJ readers for decoded geometry and for the log lines a refusal leaves. STL
 * cases build a binary image in memory and parse it through an archive, so the announced count and
 * the data can disagree. OBJ cases write kTriangleObj, often with a statement swapped, to a
 * scratch folder and call CountStatements before ReadFile on the same reader. LogCapture is
 * created just before the calls whose messages are counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "MeshTestSupport.h"
#include "Resource/Mesh/ObjReader.h"
#include "Resource/Mesh/STLLoader.h"
#include "ResourceTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using namespace Tovra;
using namespace Tovra::Mesh;
using MeshTest::Dot;
using MeshTest::Length;
using ResourceTest::LogCapture;
using Tovra::FileIO::Path;

namespace {

void WriteMeshFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// An STL image in memory: header, count, then the given facets.
struct StlImage {
    // The count is written as given and not compared with the facets that follow, so a test can
    // announce more than it supplies.
    explicit StlImage(uint32_t count) {
        const std::string header(80, ' ');
        file.Write(header.data(), 80);
        file.Write(&count, 4);
    }
    // Appends one 50-byte record: 12 floats (normal, then three corners) and a 2-byte attribute.
    // values must hold at least 12 floats, because 48 bytes are taken whatever its size.
    void Facet(std::vector<float> values) {
        file.Write(values.data(), 48);
        const uint16_t attribute = 7;
        file.Write(&attribute, 2);
    }
    bool Parse(STLLoader& loader, bool swap) {
        // Writing leaves the position at the end, so the archive would find nothing to read
        // without this.
        file.Rewind();
        FileIO::Archive archive(&file);
        loader.swapAxes = swap;
        return loader.Parse(archive);
    }
    FileIO::MemFile file;
};

TEST(STLLoaderTest, ParsesFacetsWithHeightAndDiameter) {
    StlImage image(2);
    image.Facet({0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 0});
    image.Facet({0, 0, 1, 0, 0, 3, 4, 0, 3, 0, 2, 3});
    STLLoader loader;
    ASSERT_TRUE(image.Parse(loader, false));
    ASSERT_EQ(loader.facetCount, 2);
    EXPECT_EQ(loader.GetFacets()[1].vertices[2], Vector3(0, 2, 3));
    EXPECT_EQ(loader.GetFacets()[0].attribute, 7u);
    EXPECT_FLOAT_EQ(loader.height, 2.0f);
    // Centre x = 2, z = 1.5: the corners at x = 0 and 4 lie sqrt(4 + 2.25) away.
    EXPECT_FLOAT_EQ(loader.diameter, 2.0f * std::sqrt(6.25f));
}

// The file's z becomes y, then the highest corner is moved to y = 0. The corner heights are 1, 3
// and 2, so 3 is subtracted: corner 0 goes from (0, 0, 1) to (0, 1, 0) and then (0, -2, 0). The
// height stays 3 - 1 = 2.
TEST(STLLoaderTest, SwappedAxesPutTheTopAtZeroAndKeepAZeroNormal) {
    StlImage image(1);
    image.Facet({0, 0, 0, 0, 0, 1, 1, 0, 3, 0, 1, 2});
    STLLoader loader;
    ASSERT_TRUE(image.Parse(loader, true));
    const STLFacet& facet = loader.GetFacets()[0];
    EXPECT_EQ(facet.normal, Vector3(0, 0, 0));
    EXPECT_EQ(facet.vertices[0], Vector3(0, -2, 0));
    EXPECT_EQ(facet.vertices[1], Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(loader.height, 2.0f);
}

TEST(STLLoaderTest, EmptyAndTruncatedFiles) {
    STLLoader loader;
    StlImage none(0);
    EXPECT_TRUE(none.Parse(loader, true));
    EXPECT_EQ(loader.facetCount, 0);
    EXPECT_EQ(loader.diameter, 0.0f);

    LogCapture log;
    // One facet is announced, but only 24 of its 50 bytes follow.
    StlImage cut(1);
    const float part[6] = {};
    cut.file.Write(part, sizeof part);
    EXPECT_FALSE(cut.Parse(loader, true));
    EXPECT_EQ(loader.facetCount, 0);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(STLLoaderTest, RefusesCoordinatesThatAreNotFiniteButKeepsStoredNormals) {
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        std::vector<float> facet;  // normal, then three corners
        bool loads;
    } cases[] = {
        {"NaN corner", {0, 0, 1, 0, 0, 0, nan, 0, 0, 0, 2, 0}, false},
        {"infinite corner", {0, 0, 1, 0, 0, 0, 4, 0, 0, 0, -inf, 0}, false},
        {"NaN normal", {nan, nan, nan, 0, 0, 0, 4, 0, 0, 0, 2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Facet 0 is good in every case and the odd value sits in facet 1, so a refusal must also
        // drop what was read before it, and the message must give the zero-based index.
        StlImage image(2);
        image.Facet({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0});
        image.Facet(c.facet);
        LogCapture log;
        STLLoader loader;
        EXPECT_EQ(c.loads, image.Parse(loader, false));
        if (c.loads) {
            // Facet 0 alone would give a height of 1, so 2 shows that the facet with the NaN
            // normal was measured too.
            EXPECT_FLOAT_EQ(loader.height, 2.0f);
            EXPECT_TRUE(std::isnan(loader.GetFacets()[1].normal.x));
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_EQ(loader.facetCount, 0);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("facet 1 has a coordinate that is not a number"), std::string::npos)
                << log.lines[0];
        }
    }
}

TEST(STLLoaderTest, LoadFailsQuietlyForAMissingFile) {
    LogCapture log;
    STLLoader loader;
    EXPECT_FALSE(loader.Load(Path("no/such/file.stl")));
    EXPECT_TRUE(log.lines.empty());
}

const char* kTriangleObj =
    "# one triangle\n"
    "v 0 0 0\n"
    "v 1 0 -2\n"
    "v 0 1 0\n"
    "vt 0 0\n"
    "vt 1 0\n"
    "vt 0 1\n"
    "vn 0 0 -1\n"
    "f 1/1/1 2/2/1 3/3/1\n";

TEST(ObjReaderTest, ReadsExpandedVerticesWithATangentFrame) {
    TestSupport::ScratchFolder folder;
    WriteMeshFile(folder / "t.obj", kTriangleObj);
    const Path path((folder / "t.obj").c_str());
    ObjReader reader;
    ASSERT_TRUE(reader.CountStatements(path));
    EXPECT_EQ(reader.positionCount, 3);
    EXPECT_EQ(reader.texCoordCount, 3);
    EXPECT_EQ(reader.normalCount, 1);
    EXPECT_EQ(reader.faceCount, 1);
    ASSERT_TRUE(reader.ReadFile(path));
    ASSERT_EQ(reader.vertexCount, 3);
    EXPECT_EQ(reader.indices, (std::vector<uint16_t>{0, 1, 2}));
    // The reader mirrors z and flips v: (1, 0, -2) becomes (1, 0, 2), the third texture coordinate
    // (0, 1) gets y = 1 - 1 = 0, and the normal (0, 0, -1) becomes (0, 0, 1).
    EXPECT_EQ(reader.vertices[1].position, Vector3(1, 0, 2)) << "z negated";
    EXPECT_EQ(reader.vertices[2].texCoord.y, 0.0f) << "v flipped";
    EXPECT_EQ(reader.vertices[0].normal, Vector3(0, 0, 1));
    for (const ObjVertex& v : reader.vertices) {
        EXPECT_NEAR(Length(v.tangent), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(v.tangent, v.normal), 0.0f, 1e-5f);
        EXPECT_NEAR(Dot(v.binormal, v.tangent), 0.0f, 1e-5f);
    }
}

TEST(ObjReaderTest, RefusesFacesNamingMissingVertices) {
    TestSupport::ScratchFolder folder;
    // OBJ numbers start at 1 in the order position/texture/normal, and the triangle has 3, 3 and 1
    // of them. In turn these name position 4, position 0, normal 2, position -1 and texture
    // coordinate 9, then leave out texture and normal, then give a single corner.
    const char* faces[] = {"f 1/1/1 2/2/1 4/3/1\n",
                           "f 0/1/1 2/2/1 3/3/1\n",
                           "f 1/1/1 2/2/2 3/3/1\n",
                           "f -1/1/1 2/2/1 3/3/1\n",
                           "f 1/9/1 2/2/1 3/3/1\n",
                           "f 1 2 3\n",
                           "f 1/1/1\n"};
    for (const char* face : faces) {
        std::string text = kTriangleObj;
        text.replace(text.find("f "), std::string::npos, face);
        WriteMeshFile(folder / "bad.obj", text);
        const Path path((folder / "bad.obj").c_str());
        LogCapture log;
        ObjReader reader;
        ASSERT_TRUE(reader.CountStatements(path));
        EXPECT_FALSE(reader.ReadFile(path)) << face;
        EXPECT_EQ(log.lines.size(), 1u) << face;
    }
}

TEST(ObjReaderTest, RefusesCoordinatesThatAreNotFiniteNumbers) {
    TestSupport::ScratchFolder folder;
    // 1e39 is well-formed text but exceeds the largest float, about 3.4e38, so it must be refused
    // like nan and inf.
    struct Case {
        const char* line;         // the statement that replaces
        const char* replacement;  // this one of kTriangleObj
        int lineNumber;
    } cases[] = {
        {"v 1 0 -2\n", "v nan 0 -2\n", 3},   {"v 1 0 -2\n", "v 1 inf -2\n", 3},
        {"v 1 0 -2\n", "v 1 0 1e39\n", 3},   {"vt 1 0\n", "vt NaN 0\n", 6},
        {"vt 1 0\n", "vt 1 -inf\n", 6},      {"vt 1 0\n", "vt -1e39 0\n", 6},
        {"vn 0 0 -1\n", "vn nan 0 -1\n", 8}, {"vn 0 0 -1\n", "vn 0 infinity -1\n", 8},
        {"vn 0 0 -1\n", "vn 0 0 1e39\n", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        std::string text = kTriangleObj;
        // The text in line is looked up and replacement takes its place. Both end in a newline, so
        // the line numbers stay as they were.
        text.replace(text.find(c.line), std::string(c.line).size(), c.replacement);
        WriteMeshFile(folder / "nan.obj", text);
        const Path path((folder / "nan.obj").c_str());
        LogCapture log;
        ObjReader reader;
        ASSERT_TRUE(reader.CountStatements(path));
        EXPECT_FALSE(reader.ReadFile(path));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("line " + std::to_string(c.lineNumber) +
                                    " has a coordinate that is not a finite number"),
                  std::string::npos)
            << log.lines[0];
    }
}

TEST(ObjReaderTest, FlatTextureCoordinatesGiveNoTangentInsteadOfInfinity) {
    TestSupport::ScratchFolder folder;
    std::string text = kTriangleObj;
    // With all three texture coordinates at (0, 0) the triangle has no texture direction, and
    // scaling a zero vector to unit length would divide by zero.
    text.replace(text.find("vt 1 0"), 6, "vt 0 0");
    text.replace(text.find("vt 0 1"), 6, "vt 0 0");
    WriteMeshFile(folder / "flat.obj", text);
    ObjReader reader;
    const Path path((folder / "flat.obj").c_str());
    ASSERT_TRUE(reader.CountStatements(path));
    ASSERT_TRUE(reader.ReadFile(path));
    for (const ObjVertex& v : reader.vertices) {
        EXPECT_EQ(v.tangent, Vector3(0, 0, 0));
        EXPECT_TRUE(std::isfinite(v.binormal.x) && std::isfinite(v.binormal.y) &&
                    std::isfinite(v.binormal.z));
    }
}

TEST(ObjReaderTest, MissingFilesAndEscapingNamesFail) {
    ObjReader reader;
    EXPECT_FALSE(reader.CountStatements(Path("no/such.obj")));
    EXPECT_FALSE(reader.ReadFile(Path("no/such.obj")));
    EXPECT_FALSE(reader.LoadByName("nosuchmodel"));
    // Capturing starts here, so the four lines counted below belong to the four refused names and
    // not to the lookups above.
    LogCapture log;
    for (const char* name : {"../x", "a/b", "a\\b", ""})
        EXPECT_FALSE(reader.LoadByName(name)) << name;
    EXPECT_EQ(log.lines.size(), 4u);
}

}  // namespace
