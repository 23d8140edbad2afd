/*
 * Exercises an axis-aligned box that may carry its own matrix: growth from points, copying,
 * transformation, overlap, segment hits and its binary record. The boxes are built from literal
 * extents, so expected values can be worked out by hand. Calls that involve a matrix are compared
 * within a tolerance, while untouched or stored values are compared exactly. The record test
 * writes through an archive over an in-memory file and must rewind before reading, because both
 * directions share one position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra::Geometry;
using Tovra::FileIO::Archive;
using Tovra::FileIO::MemFile;
using Tovra::Math3D::Matrix;

namespace {

// Compares per component with non-fatal checks, so one failure still shows the other two
// components.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Matrix Translation(float x, float y, float z) {
    Matrix m;
    m.Translation(x, y, z);
    return m;
}

}  // namespace

TEST(BoundingBoxTest, EmptyBoxGrowsFromItsFirstPoint) {
    BoundingBox box;
    EXPECT_FALSE(box.IsValid());
    // An empty box starts inverted, with min at the largest float and max at the lowest, so the
    // first point added replaces both ends and gives size zero.
    EXPECT_EQ(box.min.x, 3.4028235e38f);
    EXPECT_EQ(box.max.z, -3.4028235e38f);
    box.AddPoint(Vector3(1, 2, 3));
    EXPECT_EQ(box.min, Vector3(1, 2, 3));
    EXPECT_EQ(box.max, Vector3(1, 2, 3));
    EXPECT_EQ(box.GetSize(), Vector3(0, 0, 0));
    // This point lowers min in x and z and raises max in y alone. The centre is then the midpoint
    // per axis, for example y = (2 + 5) / 2 = 3.5.
    box.AddPoint(Vector3(-1, 5, 0));
    EXPECT_EQ(box.min, Vector3(-1, 2, 0));
    EXPECT_EQ(box.max, Vector3(1, 5, 3));
    ExpectNear(box.GetCenter(), Vector3(0, 3.5f, 1.5f));
}

TEST(BoundingBoxTest, CopyDropsTheFlagAssignmentKeepsIt) {
    BoundingBox box(0, 0, 0, 1, 1, 1);
    box.SetMatrix(Translation(5, 0, 0));
    // Copy construction carries both matrices over but leaves the flag off, so the copy acts as a
    // box without a frame. Code that needs the frame must assign instead.
    BoundingBox copy(box);
    EXPECT_FALSE(copy.hasMatrix);
    EXPECT_EQ(copy.matrix, box.matrix);
    EXPECT_EQ(copy.inverse, box.inverse);
    BoundingBox assigned;
    assigned = box;
    EXPECT_TRUE(assigned.hasMatrix);
    // min and max stay local; the centre is put through the matrix, so 0.5 becomes 5.5 in x.
    ExpectNear(box.GetCenter(), Vector3(5.5f, 0.5f, 0.5f));
    Vector3 corners[8];
    box.GetCorners(corners);
    // Index 7 is the max corner, (1, 1, 1) before the matrix moves it by 5 in x.
    ExpectNear(corners[7], Vector3(6, 1, 1));
}

TEST(BoundingBoxTest, TransformByRotation) {
    BoundingBox empty;
    // Transforming an empty box must leave it empty; moving its inverted extremes as if they were
    // corners could yield a box that looks valid.
    empty.TransformBy(Translation(1, 1, 1));
    EXPECT_FALSE(empty.IsValid());

    BoundingBox box(-1, -1, -1, 1, 1, 1);
    Matrix rotation;
    rotation.RotationY(static_cast<float>(M_PI / 4));
    box.TransformBy(rotation);
    // The result is the axis-aligned box around the turned corners. A corner at (1, 1) in the xz
    // plane lies sqrt(2) from the y axis, and an eighth of a turn brings it onto an axis. y is
    // unaffected.
    float r = std::sqrt(2.0f);
    ExpectNear(box.min, Vector3(-r, -1, -r));
    ExpectNear(box.max, Vector3(r, 1, r));
}

TEST(BoundingBoxTest, IntersectsHonoursBothMatrices) {
    struct Case {
        const char* what;
        bool aHasMatrix;
        Matrix a;
        bool bHasMatrix;
        Matrix b;
        bool expected;
    } cases[] = {
        {"plain overlap", false, Matrix(), false, Matrix(), true},
        {"other moved away", false, Matrix(), true, Translation(3, 0, 0), false},
        {"other moved to touch", false, Matrix(), true, Translation(1, 0, 0), true},
        {"both moved together", true, Translation(10, 0, 0), true, Translation(10.5f, 0, 0), true},
        {"this moved away", true, Translation(10, 0, 0), false, Matrix(), false},
        {"this moved onto other", true, Translation(-0.5f, 0, 0), false, Matrix(), true},
    };
    // Both boxes are unit cubes rebuilt for each row, so no matrix leaks into the next one.
    // Touching counts as overlap: a cube moved by 1 spans 1..2 and shares x = 1 with the other.
    // Moved by 10 and 10.5, the cubes span 10..11 and 10.5..11.5 and still meet.
    for (const Case& c : cases) {
        BoundingBox a(0, 0, 0, 1, 1, 1), b(0, 0, 0, 1, 1, 1);
        if (c.aHasMatrix)
            a.SetMatrix(c.a);
        if (c.bHasMatrix)
            b.SetMatrix(c.b);
        EXPECT_EQ(a.Intersects(b), c.expected) << c.what;
    }
}

TEST(BoundingBoxTest, SegmentHitsTheNearestFace) {
    BoundingBox box(-1, -1, -1, 1, 1, 1);
    Vector3 hit;
    float distance = -1;
    EXPECT_TRUE(box.IntersectSegment(Vector3(5, 0, 0), Vector3(-5, 0, 0), hit, distance));
    ExpectNear(hit, Vector3(1, 0, 0));
    // The distance is squared: from x = 5 to the face at x = 1 is 4, reported as 16.
    EXPECT_NEAR(distance, 16.0f, 1e-4f);
    EXPECT_TRUE(box.IntersectSegment(Vector3(-5, 0.5f, 0), Vector3(5, 0.5f, 0), hit, distance));
    ExpectNear(hit, Vector3(-1, 0.5f, 0));

    // A segment wholly inside crosses no face. That is a miss, and both outputs must keep what the
    // caller had in them.
    Vector3 untouched(9, 9, 9);
    float unchanged = 7;
    EXPECT_FALSE(box.IntersectSegment(Vector3(-0.5f, 0, 0), Vector3(0.5f, 0, 0), untouched, unchanged));
    EXPECT_EQ(untouched, Vector3(9, 9, 9));
    EXPECT_EQ(unchanged, 7);

    BoundingBox moved(-1, -1, -1, 1, 1, 1);
    // The box now spans 9..11 in x, so the hit comes back in world space at 9 and the squared
    // distance is 81.
    moved.SetMatrix(Translation(10, 0, 0));
    EXPECT_TRUE(moved.IntersectSegment(Vector3(0, 0, 0), Vector3(20, 0, 0), hit, distance));
    ExpectNear(hit, Vector3(9, 0, 0));
    EXPECT_NEAR(distance, 81.0f, 1e-3f);
}

TEST(BoundingBoxTest, AlignedSegmentTest) {
    BoundingBox box(-1, -1, -1, 1, 1, 1);
    Vector3 point;
    // A start point inside the box is itself the answer, returned unchanged, unlike
    // IntersectSegment, which reports a miss for a segment that stays inside.
    EXPECT_TRUE(box.IntersectSegmentAligned(Vector3(0.5f, 0, 0), Vector3(5, 0, 0), point));
    EXPECT_EQ(point, Vector3(0.5f, 0, 0));
    // Entering through max.x, leaving through min.x: the min.x crossing comes first in plane order.
    EXPECT_TRUE(box.IntersectSegmentAligned(Vector3(5, 0, 0), Vector3(-5, 0, 0), point));
    ExpectNear(point, Vector3(-1, 0, 0));
    EXPECT_FALSE(box.IntersectSegmentAligned(Vector3(2, 0, 0), Vector3(3, 0, 0), point));
}

TEST(BoundingBoxTest, RecordRoundTripAndVersions) {
    BoundingBox box(1, 2, 3, 4, 5, 6);
    Matrix m;
    m.RotationZ(0.3f);
    box.SetMatrix(m);
    MemFile file;
    Archive archive(&file);
    ASSERT_TRUE(box.Save(archive));
    EXPECT_EQ(file.GetSize(), BoundingBox::kRecordSize);
    std::vector<unsigned char> bytes(155);
    file.Rewind();
    file.Read(bytes.data(), 155);
    // The version is stored low byte first. Two version bytes and six 4-byte floats put the matrix
    // flag at offset 26.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[26], 1);

    file.Rewind();
    BoundingBox loaded;
    ASSERT_TRUE(loaded.Load(archive));
    EXPECT_EQ(loaded.min, box.min);
    EXPECT_EQ(loaded.max, box.max);
    EXPECT_TRUE(loaded.hasMatrix);
    EXPECT_EQ(loaded.matrix, box.matrix);
    EXPECT_EQ(loaded.inverse, box.inverse);

    // Version 1: min and max only; the rest stays as it was.
    MemFile v1;
    Archive a1(&v1);
    a1.WriteUInt16(1);
    float six[6] = {0, 0, 0, 1, 1, 1};
    a1.WriteFloats(six, 6);
    v1.Rewind();
    BoundingBox kept;
    // Set before loading, so the check below can tell a frame that was kept from one the load
    // cleared.
    kept.SetMatrix(Translation(1, 2, 3));
    ASSERT_TRUE(kept.Load(a1));
    // The count covers both directions: 2 + 6 * 4 = 26 bytes written, then the same 26 read back.
    EXPECT_EQ(a1.GetByteCount(), 26 + 26);
    EXPECT_EQ(kept.max, Vector3(1, 1, 1));
    EXPECT_TRUE(kept.hasMatrix);

    // Version 3 is refused before anything else is read.
    MemFile v3;
    Archive a3(&v3);
    a3.WriteUInt16(3);
    a3.WriteFloats(six, 6);
    v3.Rewind();
    BoundingBox refused(7, 7, 7, 8, 8, 8);
    EXPECT_FALSE(refused.Load(a3));
    EXPECT_EQ(refused.min, Vector3(7, 7, 7));
    EXPECT_NE(std::string(a3.GetErrorText().GetText()).find("Version 3(current 2)"), std::string::npos);
    EXPECT_NE(std::string(a3.GetErrorText().GetText()).find("Geometry\\BoundingBox"), std::string::npos);

    // A record cut short fails.
    MemFile cut;
    Archive ac(&cut);
    // The header promises version 2, but the data ends after min and max, so the load runs out of
    // bytes at the matrix part.
    ac.WriteUInt16(2);
    ac.WriteFloats(six, 6);
    cut.Rewind();
    EXPECT_FALSE(loaded.Load(ac));
}
