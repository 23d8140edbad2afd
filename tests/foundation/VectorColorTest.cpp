/*
 * Checks vector and colour operations against results worked by hand. Operations given a result
 * object fill it, and those compared directly return the result too, so one r serves several calls
 * and its old contents must not matter. The Assign forms change the vector itself and can be
 * chained.
 */
#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>

using Tovra::Math3D::Color;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;
using Tovra::Math3D::Vector4;

// The limit lies between the second and third cases: a length of 0.0001 still gives the zero
// vector, while 0.001 is scaled to length 1.
TEST(VectorTest, Vector2NormalizeTreatsTinyLengthAsZero) {
    struct Case {
        Vector2 in;
        Vector2 out;
    } cases[] = {
        {{0.00005f, 0}, {0, 0}},
        {{0.0001f, 0}, {0, 0}},
        {{0.001f, 0}, {1, 0}},
        {{3, 4}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        Vector2 v = c.in;
        v.Normalize();
        EXPECT_FLOAT_EQ(c.out.x, v.x);
        EXPECT_FLOAT_EQ(c.out.y, v.y);
    }
}

// Dividing by the zero length would give NaN, which equals nothing and would fail the comparison.
TEST(VectorTest, Vector3NormalizeOfZeroStaysZero) {
    Vector3 zero;
    zero.Normalize();
    EXPECT_EQ(Vector3(0, 0, 0), zero);
    Vector3 v(0, 3, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(0.6f, v.y);
    EXPECT_FLOAT_EQ(0.8f, v.z);
}

TEST(VectorTest, Vector3ArithmeticAndCross) {
    const Vector3 a(1, 2, 3), b(4, 5, 6);
    Vector3 r;
    EXPECT_EQ(Vector3(5, 7, 9), a.Add(r, b));
    EXPECT_EQ(Vector3(2, 4, 6), a.Scale(r, 2));
    EXPECT_EQ(Vector3(-3, 6, -3), a.Cross(r, b));
    EXPECT_EQ(Vector3(0, 0, 1), Vector3(1, 0, 0).Cross(r, Vector3(0, 1, 0)));
    // Writing x before reading the old one would spoil y: 3 * 4 - (-3) * 6 is 30, not 6.
    Vector3 c = a;
    c.Cross(c, b);  // the result may be the vector itself
    EXPECT_EQ(Vector3(-3, 6, -3), c);
    c = a;
    c.AddAssign(b).SubtractAssign(Vector3(1, 1, 1)).ScaleAssign(0.5f);
    EXPECT_EQ(Vector3(2, 3, 4), c);
    EXPECT_TRUE(a.Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(a.NotEquals(b));
}

TEST(VectorTest, AssignmentWritesOnlyWhenAComponentDiffers) {
    // +0 and -0 compare equal, so assigning -0 over +0 writes nothing...
    Vector3 v(0, 1, 1);
    v = Vector3(-0.0f, 1, 1);
    // The sign bit is read because == cannot tell -0 from +0.
    EXPECT_FALSE(std::signbit(v.x));
    Vector4 w;
    w = Vector4(-0.0f, 0, 0, 0);
    EXPECT_FALSE(std::signbit(w.x));
    // ...while any differing component writes them all.
    v = Vector3(-0.0f, 2, 1);
    EXPECT_TRUE(std::signbit(v.x));
    EXPECT_EQ(2.0f, v.y);
}

// Red is the lowest byte: 0xFF0080FF gives red 0xFF, green 0x80 and blue 0. The top byte is
// ignored, so alpha is 1 even when that byte is 0.
TEST(ColorTest, FromPackedRGBTakesLowThreeBytesAndOpaqueAlpha) {
    Color c;
    c.FromPackedRGB(0xFF0080FFu);
    EXPECT_EQ(1.0f, c.r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c.g);
    EXPECT_EQ(0.0f, c.b);
    EXPECT_EQ(1.0f, c.a);
    c.FromPackedRGB(0x00FFFFFFu);
    EXPECT_EQ(Color(1, 1, 1, 1), c);
}

TEST(ColorTest, ArithmeticAndUnclampedLerp) {
    const Color a(0.5f, 0.25f, 1, 1), b(1, 0.5f, 0, 0.5f);
    Color r;
    EXPECT_EQ(Color(1.5f, 0.75f, 1, 1.5f), a.Add(r, b));
    EXPECT_EQ(Color(-0.5f, -0.25f, 1, 0.5f), a.Subtract(r, b));
    EXPECT_EQ(Color(0.5f, 0.125f, 0, 0.5f), a.Modulate(r, b));
    EXPECT_EQ(Color(1, 0.5f, 2, 2), a.Scale(r, 2));
    EXPECT_EQ(Color(1, 0.5f, 2, 2), Color(a, 2));
    Color::Lerp(r, a, 0.5f, b);
    EXPECT_EQ(Color(0.75f, 0.375f, 0.5f, 0.75f), r);
    // A factor of 2 runs past b: blue is 1 + 2 * (0 - 1) = -1, and alpha follows the same rule, 1
    // + 2 * (0.5 - 1) = 0.
    Color::Lerp(r, a, 2.0f, b);
    EXPECT_EQ(Color(1.5f, 0.75f, -1, 0), r);
    EXPECT_TRUE(a.NotEquals(b));
}
