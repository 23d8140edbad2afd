/*
 * Checks the quaternion class against the matrix class and against values worked out by hand. Most
 * expected rotations are built twice, once through a quaternion turned into a matrix by ToMatrix
 * and once straight from Matrix calls, so a change of order or sign convention in one class shows
 * up as a mismatch. The helpers differ in strictness: ExpectQuaternionNear compares components
 * with their signs, ExpectSameRotation accepts either sign, and ExpectRotationMatrixNear compares
 * all sixteen elements. Each test builds its own values and shares no state.
 */
#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using Tovra::Math3D::Matrix;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;

namespace {

const float kPi = 3.14159265358979f;

void ExpectQuaternionNear(const Quaternion& expected, const Quaternion& actual, float tolerance = 1e-6f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float tolerance = 1e-5f) {
    // The dot product is negative when the two quaternions point into opposite halves of the
    // four-dimensional space. For q against -q of unit length it is -1, so the sign below flips
    // actual back onto expected before the components are compared.
    const float dot =
        expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
    const float sign = dot < 0 ? -1.0f : 1.0f;
    ExpectQuaternionNear(
        expected, Quaternion(sign * actual.x, sign * actual.y, sign * actual.z, sign * actual.w), tolerance);
}

Matrix ToMatrix(const Quaternion& q) {
    Matrix m;
    m.RotationQuaternion(q);
    return m;
}

void ExpectRotationMatrixNear(const Matrix& expected, const Matrix& actual, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
    }
}

}  // namespace

TEST(QuaternionTest, EulerDegreesEqualRadians) {
    // The comparison is exact, not within a tolerance, so both entry points must arrive at the
    // very same floats for a quarter turn.
    EXPECT_EQ(Quaternion().FromEulerRadians(kPi / 2, 0, 0), Quaternion().FromEulerDegrees(90, 0, 0));
}

TEST(QuaternionTest, EulerRadiansIsTheYawPitchRollRotation) {
    const float x = 0.3f, y = -1.1f, z = 2.4f;
    Matrix expected;
    // The matrix call takes yaw (y) first, then pitch (x), then roll (z), while FromEulerRadians
    // takes its angles in x, y, z order.
    expected.RotationYawPitchRoll(y, x, z);
    ExpectRotationMatrixNear(expected, ToMatrix(Quaternion().FromEulerRadians(x, y, z)));
}

TEST(QuaternionTest, EulerVectorRotatesXThenZThenY) {
    const float x = 0.3f, y = -1.1f, z = 2.4f;
    Matrix rx, rz, ry, expected;
    rx.RotationX(x);
    rz.RotationZ(z);
    ry.RotationY(y);
    rx.Multiply(expected, rz);
    // The result goes into the first argument, which here is also the left operand, so Multiply
    // must cope with overwriting its own input. After this line expected holds rx * rz * ry.
    expected.Multiply(expected, ry);
    ExpectRotationMatrixNear(expected, ToMatrix(Quaternion().FromEulerVector(Vector3(x, y, z))));
}

TEST(QuaternionTest, TheTwoEulerOrdersAgreeOnOneAxisAndDifferWithXAndZ) {
    const Vector3 singleAxis[] = {{0.7f, 0, 0}, {0, 0.7f, 0}, {0, 0, 0.7f}};
    for (const Vector3& v : singleAxis) {
        // With two angles at zero there is nothing to reorder, so the signed comparison holds as
        // well, not just the rotation.
        ExpectQuaternionNear(Quaternion().FromEulerRadians(v.x, v.y, v.z), Quaternion().FromEulerVector(v));
    }
    const Quaternion a = Quaternion().FromEulerRadians(0.5f, 0.0f, 0.7f);
    const Quaternion b = Quaternion().FromEulerVector(Vector3(0.5f, 0.0f, 0.7f));
    // Swapping the order of x and z flips the sign of the y component, whose size is sin(0.25) *
    // sin(0.35), about 0.085. The sum of differences is therefore about 0.17, well over the limit.
    EXPECT_GT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w),
              0.1f);
}

TEST(QuaternionTest, ToEulerInvertsEulerRadiansIntoZeroToTwoPi) {
    // The pitch of 0.4 lies below a quarter turn, so this triple is the one recovered and not its
    // mirrored equivalent. The roll of 5.5 is above pi and would come back as about -0.78 if the
    // result were not moved into zero to two pi.
    const Vector3 angles(0.4f, 2.0f, 5.5f);
    const Vector3 back = Quaternion().FromEulerRadians(angles.x, angles.y, angles.z).ToEuler();
    EXPECT_NEAR(angles.x, back.x, 1e-5f);
    EXPECT_NEAR(angles.y, back.y, 1e-5f);
    EXPECT_NEAR(angles.z, back.z, 1e-5f);
}

TEST(QuaternionTest, ToEulerOfMinusQuarterTurnAboutYIsThreeHalvesPi) {
    const Vector3 e = Quaternion().FromAxisAngle(Vector3(0, 1, 0), -kPi / 2).ToEuler();
    // A turn of -pi/2 is reported as -pi/2 + 2 pi = 3 pi/2, since the angles are given without a
    // negative range.
    EXPECT_NEAR(3 * kPi / 2, e.y, 1e-5f);
    EXPECT_NEAR(0.0f, e.x, 1e-6f);
    EXPECT_NEAR(0.0f, e.z, 1e-6f);
}

TEST(QuaternionTest, ToEulerAtStraightPitchStaysFinite) {
    // 2(xw - zy) rounds a hair above 1 here; the pitch is straight up, not NaN.
    const Vector3 e = Quaternion(0.70710683f, 0, 0, 0.70710683f).ToEuler();
    EXPECT_FLOAT_EQ(kPi / 2, e.x);
    EXPECT_FALSE(std::isnan(e.y));
    EXPECT_FALSE(std::isnan(e.z));
}

TEST(QuaternionTest, MultiplyRotatesByThisThenOther) {
    const Quaternion first = Quaternion().FromAxisAngle(Vector3(1, 0, 0), kPi / 2);
    const Quaternion second = Quaternion().FromAxisAngle(Vector3(0, 1, 0), kPi / 2);
    Quaternion product;
    // The quaternion product has the same operand order as the matrix product below: the left
    // operand is applied first. Two quarter turns about different axes do not commute, so a
    // swapped order would fail.
    first.Multiply(product, second);
    Matrix expected;
    ToMatrix(first).Multiply(expected, ToMatrix(second));
    ExpectRotationMatrixNear(expected, ToMatrix(product));
}

TEST(QuaternionTest, FromAxisAngleNormalisesAxisAndZeroAxisGivesZeroVector) {
    // The axis has length 3 and the angle is halved, so z must be sin(0.5), about 0.479. Without
    // normalising, it would be three times that.
    ExpectQuaternionNear(Quaternion(0, 0, std::sin(0.5f), std::cos(0.5f)),
                         Quaternion().FromAxisAngle(Vector3(0, 0, 3), 1.0f));
    const Quaternion q = Quaternion().FromAxisAngle(Vector3(0, 0, 0), 1.0f);
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    // The w part is still the cosine of the half angle, about 0.878, so a zero axis yields neither
    // the identity nor a unit quaternion.
    EXPECT_FLOAT_EQ(std::cos(0.5f), q.w);
}

TEST(QuaternionTest, InverseUndoesRotationAndZeroStaysZero) {
    // The squared length is 0.04 + 0.16 + 0.01 + 0.64 = 0.85, deliberately not 1. Negating x, y
    // and z alone would leave a product with w = 0.85, so Inverse has to divide by the squared
    // length too.
    Quaternion q(0.2f, -0.4f, 0.1f, 0.8f);
    Quaternion inverse = q;
    inverse.Inverse();
    Quaternion product;
    q.Multiply(product, inverse);
    ExpectQuaternionNear(Quaternion(), product);

    Quaternion zero(0, 0, 0, 0);
    // The squared length is zero here, and dividing by it would give NaN; the value must stay as
    // it is.
    zero.Inverse();
    EXPECT_EQ(Quaternion(0, 0, 0, 0), zero);
}

TEST(QuaternionTest, MatrixRoundTripForRandomRotations) {
    std::mt19937 random(777);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 2 * kPi);
    for (int n = 0; n < 500; ++n) {
        Vector3 axis(component(random), component(random), component(random));
        const Quaternion q = Quaternion().FromAxisAngle(axis, angle(random));
        const Matrix m = ToMatrix(q);
        // Angles above pi make w negative, and a matrix cannot tell q from -q, so only the
        // rotation can be compared here.
        ExpectSameRotation(q, Quaternion().FromMatrix(m), 2e-5f);
        ExpectRotationMatrixNear(m, ToMatrix(Quaternion().FromMatrix(m)));
    }
    // Half turns land in each branch that avoids the trace.
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (const Vector3& axis : axes) {
        // At a half turn w is about 0 and the matrix trace about -1, so the components must come
        // from the diagonal. The axis {1, 1, 0} makes the first two diagonal elements tie.
        const Quaternion q = Quaternion().FromAxisAngle(axis, kPi);
        ExpectSameRotation(q, Quaternion().FromMatrix(ToMatrix(q)));
    }
}

TEST(QuaternionTest, SlerpOfOppositeSignsReturnsTheSameRotation) {
    const Quaternion q = Quaternion().FromEulerRadians(0.3f, 0.2f, 0.1f);
    const Quaternion minus(-q.x, -q.y, -q.z, -q.w);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        Quaternion result;
        Quaternion::Slerp(result, q, minus, t);
        // The sign is checked too: even at t = 1 the result is q, not minus, so the path starts at
        // the first argument and the second is flipped to its side.
        ExpectQuaternionNear(q, result);
    }
}

TEST(QuaternionTest, SlerpFollowsTheArc) {
    Quaternion result;
    Quaternion::Slerp(result, Quaternion(), Quaternion().FromAxisAngle(Vector3(0, 0, 1), kPi / 2), 0.25f);
    // A quarter of the way along a turn of pi/2 is pi/8.
    ExpectQuaternionNear(Quaternion().FromAxisAngle(Vector3(0, 0, 1), kPi / 8), result);
}

TEST(QuaternionTest, SlerpOfNearlyParallelQuaternionsBlendsLinearly) {
    const Quaternion q1;
    const Quaternion q2(std::sqrt(1.0f - 0.9995f * 0.9995f), 0, 0, 0.9995f);
    Quaternion result;
    Quaternion::Slerp(result, q1, q2, 0.25f);
    Quaternion blend(0.25f * q2.x, 0, 0, 0.75f + 0.25f * q2.w);
    const float length = std::sqrt(blend.x * blend.x + blend.w * blend.w);
    // The tolerance must stay this tight. A true arc gives x of about 0.0079059 and the normalised
    // blend about 0.0079054, a gap of roughly 5e-7 that the default tolerance of 1e-6 would let
    // through.
    ExpectQuaternionNear(Quaternion(blend.x / length, 0, 0, blend.w / length), result, 1e-7f);
}

TEST(QuaternionTest, SquadEndsAtFirstAndLast) {
    const Quaternion q1 = Quaternion().FromEulerRadians(0.1f, 0, 0);
    const Quaternion a = Quaternion().FromEulerRadians(0, 0.7f, 0);
    const Quaternion b = Quaternion().FromEulerRadians(0, 0, 1.3f);
    const Quaternion c = Quaternion().FromEulerRadians(1.0f, 1.0f, 0);
    Quaternion result;
    // The two middle quaternions are far from both ends, so any influence they had at t = 0 or t =
    // 1 would show.
    Quaternion::Squad(result, q1, a, b, c, 0.0f);
    ExpectQuaternionNear(q1, result);
    Quaternion::Squad(result, q1, a, b, c, 1.0f);
    ExpectQuaternionNear(c, result);
}
