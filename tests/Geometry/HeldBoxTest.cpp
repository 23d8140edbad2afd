#include <gtest/gtest.h>

#include <cstring>

#include "Geometry/HeldBox.h"

using namespace Tovra::Geometry;
using Tovra::Math3D::Matrix;
using Tovra::Math3D::Vector3;

namespace {

void ExpectSameBits(const BoundingBox& read, const BoundingBox& assigned) {
    EXPECT_EQ(std::memcmp(&read.min, &assigned.min, sizeof read.min), 0);
    EXPECT_EQ(std::memcmp(&read.max, &assigned.max, sizeof read.max), 0);
    EXPECT_EQ(read.hasMatrix, assigned.hasMatrix);
    EXPECT_TRUE(read.matrix == assigned.matrix);
    EXPECT_TRUE(read.inverse == assigned.inverse);
}

}  // namespace

// A held box reads back as the box assigned, bit for bit, whatever it carries: a plain box, one
// with a frame of its own, one whose matrices are set though no frame is in force (a copy of a
// loaded box may be so), and an empty one; assigning a plain box after a framed one forgets the frame.
TEST(HeldBoxTest, ReadsBackTheBoxAssignedWhateverItCarries) {
    Matrix turn;
    turn.RotationY(0.5f);
    struct Row {
        const char* name;
        BoundingBox box;
    };
    Row rows[] = {
        {"plain", BoundingBox(-1, -2, -3, 4, 5, 6)},
        {"framed", BoundingBox(-1, -1, -1, 1, 1, 1)},
        {"matrices without a frame", BoundingBox(0, 0, 0, 2, 2, 2)},
        {"empty", BoundingBox()},
    };
    rows[1].box.SetMatrix(turn);
    rows[2].box.matrix = turn;
    rows[2].box.inverse = turn.Inverse();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeldBox held;
        held = rows[1].box;
        held = row.box;
        BoundingBox read;
        read.SetMatrix(turn);  // whatever the reader held before
        held.CopyTo(read);
        ExpectSameBits(read, row.box);
    }
    HeldBox held;
    held = rows[1].box;
    held.Reset();
    BoundingBox read(1, 1, 1, 2, 2, 2);
    held.CopyTo(read);
    BoundingBox empty;
    empty.Reset();
    ExpectSameBits(read, empty);
    EXPECT_FALSE(read.IsValid());
}
