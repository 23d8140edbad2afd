/*
 * Pins down the conventions of the 4x4 matrix: sixteen floats stored row by row, points multiplied
 * as row vectors, and the translation in elements 12 to 14. A table compares each builder with a
 * matrix worked out by hand and then sends a point through it, so a wrong sign or a swapped order
 * shows up twice. The other tests cover products, inversion, determinants, bitwise equality,
 * rescaling and decomposition, including what remains in the outputs when an operation cannot be
 * carried out.
 */
#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using Tovra::Math3D::Matrix;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;

namespace {

const float kHalfPi = 1.5707964f;

// Compares with a tolerance because matrix equality works on raw bits, where a rounding error or a
// negative zero would already count as a difference.
void ExpectMatrixNear(const Matrix& expected, const Matrix& actual, float tolerance = 1e-6f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
    }
}

void ExpectVectorNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// One row of the builder table. The matrix and the mapped point check the same builder
// independently, so both must be changed together.
struct BuilderCase {
    const char* name;
    // Receives a matrix with old contents and must set all sixteen elements.
    std::function<void(Matrix&)> build;
    Matrix expected;
    Vector3 point;
    // The point after multiplication by the matrix and division by the resulting w, which matters
    // for the perspective rows.
    Vector3 mapped;
};

// A quaternion stores the sine and cosine of half the angle, so 90 degrees about z gives (0, 0,
// 0.7071, 0.7071).
Quaternion QuarterTurnAboutZ() {
    return Quaternion(0.0f, 0.0f, std::sin(kHalfPi / 2), std::cos(kHalfPi / 2));
}

}  // namespace

TEST(MatrixTest, BuildersMatchHandComputedMatricesAndMapPointsAsRowVectors) {
    // Two rows traced: scale, rotation and translation apply in that order, so (1,0,0) becomes
    // (2,0,0), then (0,2,0), then (1,4,3). For PerspectiveLH(2, 2, 1, 10) the point (10,10,10)
    // gets z = 100/9 - 10/9 = 10 and w = 10, so dividing gives (1,1,1); at z = 1 the same sum
    // gives depth 0. The right-handed rows look along negative z and reach the same depth range
    // from 0 to 1.
    const BuilderCase cases[] = {
        {"Translation",
         [](Matrix& m) { m.Translation(1, 2, 3); },
         Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1),
         {1, 1, 1},
         {2, 3, 4}},
        {"Scaling",
         [](Matrix& m) { m.Scaling(2, 3, 4); },
         Matrix(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1),
         {1, 1, 1},
         {2, 3, 4}},
        {"RotationX",
         [](Matrix& m) { m.RotationX(kHalfPi); },
         Matrix(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1),
         {0, 1, 0},
         {0, 0, 1}},
        {"RotationY",
         [](Matrix& m) { m.RotationY(kHalfPi); },
         Matrix(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1),
         {0, 0, 1},
         {1, 0, 0}},
        {"RotationZ",
         [](Matrix& m) { m.RotationZ(kHalfPi); },
         Matrix(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         {1, 0, 0},
         {0, 1, 0}},
        {"RotationAxisNormalisesTheAxis",
         [](Matrix& m) { m.RotationAxis(Vector3(0, 0, 2), kHalfPi); },
         Matrix(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         {1, 0, 0},
         {0, 1, 0}},
        {"RotationQuaternion",
         [](Matrix& m) { m.RotationQuaternion(QuarterTurnAboutZ()); },
         Matrix(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         {1, 0, 0},
         {0, 1, 0}},
        // Pitch about x first, then yaw about y: y goes to z, then z goes to x.
        {"RotationYawPitchRoll",
         [](Matrix& m) { m.RotationYawPitchRoll(kHalfPi, kHalfPi, 0); },
         Matrix(0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1),
         {0, 1, 0},
         {1, 0, 0}},
        {"RotationYawPitchRollRollsFirst",
         [](Matrix& m) { m.RotationYawPitchRoll(0, kHalfPi, kHalfPi); },
         Matrix(0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1),
         {1, 0, 0},
         {0, 0, 1}},
        {"FromScaleRotationTranslation",
         [](Matrix&
                m) { m.FromScaleRotationTranslation(Vector3(2, 2, 2), QuarterTurnAboutZ(), Vector3(1, 2, 3)); },
         Matrix(0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1),
         {1, 0, 0},
         {1, 4, 3}},
        {"PerspectiveLHNear",
         [](Matrix& m) { m.PerspectiveLH(2, 2, 1, 10); },
         Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 10.0f / 9, 1, 0, 0, -10.0f / 9, 0),
         {0, 0, 1},
         {0, 0, 0}},
        {"PerspectiveLHFar",
         [](Matrix& m) { m.PerspectiveLH(2, 2, 1, 10); },
         Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 10.0f / 9, 1, 0, 0, -10.0f / 9, 0),
         {10, 10, 10},
         {1, 1, 1}},
        {"PerspectiveRHNear",
         [](Matrix& m) { m.PerspectiveRH(2, 2, 1, 10); },
         Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -10.0f / 9, -1, 0, 0, -10.0f / 9, 0),
         {0, 0, -1},
         {0, 0, 0}},
        {"PerspectiveRHFar",
         [](Matrix& m) { m.PerspectiveRH(2, 2, 1, 10); },
         Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -10.0f / 9, -1, 0, 0, -10.0f / 9, 0),
         {10, -10, -10},
         {1, -1, 1}},
        {"OrthoLHNear",
         [](Matrix& m) { m.OrthoLH(4, 2, 1, 11); },
         Matrix(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1),
         {2, 1, 1},
         {1, 1, 0}},
        {"OrthoLHFar",
         [](Matrix& m) { m.OrthoLH(4, 2, 1, 11); },
         Matrix(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1),
         {-2, -1, 11},
         {-1, -1, 1}},
        {"OrthoRHFar",
         [](Matrix& m) { m.OrthoRH(4, 2, 1, 11); },
         Matrix(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1f, 0, 0, 0, -0.1f, 1),
         {0, 0, -11},
         {0, 0, 1}},
        // Looking from (2,0,0) along +x with y up: +x is ahead, world -z is to the right.
        {"LookAtLH",
         [](Matrix& m) { m.LookAtLH(Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(0, 1, 0)); },
         Matrix(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -2, 1),
         {5, 0, -1},
         {1, 0, 3}},
        {"LookAtRH",
         [](Matrix& m) { m.LookAtRH(Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(0, 1, 0)); },
         Matrix(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 1),
         {5, 0, -1},
         {-1, 0, -3}},
        {"LookAlong",
         [](Matrix& m) { m.LookAlong(Vector3(1, 0, 0), Vector3(2, 0, 0)); },
         Matrix(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -2, 1),
         {5, 0, -1},
         {1, 0, 3}},
        // Straight down: the up vector switches to +x.
        {"LookAlongVertical",
         [](Matrix& m) { m.LookAlong(Vector3(0, -1, 0), Vector3(0, 5, 0)); },
         Matrix(0, 1, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0, 5, 1),
         {1, 0, 0},
         {0, 1, 5}},
    };
    for (const BuilderCase& c : cases) {
        // Adds the builder's name to a failure message, which otherwise would show just the
        // element and the numbers.
        SCOPED_TRACE(c.name);
        Matrix m;
        m.Scaling(7, 7, 7);  // every builder overwrites the whole matrix
        c.build(m);
        ExpectMatrixNear(c.expected, m);
        Vector3 mapped;
        TransformCoord(mapped, c.point, m);
        ExpectVectorNear(c.mapped, mapped);
    }
}

TEST(MatrixTest, ProductAppliesLeftMatrixFirst) {
    Matrix translate, scale, product;
    translate.Translation(1, 0, 0);
    scale.Scaling(2, 2, 2);
    // Multiply writes the product to its first argument and applies this matrix before the second.
    // The origin moves to 1 and is then doubled to 2; the other order would leave it at 1.
    translate.Multiply(product, scale);
    Vector3 p(0, 0, 0);
    p.TransformCoord(product);
    EXPECT_EQ(Vector3(2, 0, 0), p);

    // The result may be one of the operands.
    translate.Multiply(translate, scale);
    // Guards against writing result elements before the operands have been fully read.
    EXPECT_EQ(product, translate);
}

TEST(MatrixTest, TransformCoordWithZeroWGivesOrigin) {
    Matrix projection;
    projection.PerspectiveLH(2, 2, 1, 10);
    // This projection copies z into w, so a point with z = 0 would be divided by zero. The
    // expected result is the origin, not infinities.
    Vector3 p(3, 4, 0);  // w' = z = 0
    p.TransformCoord(projection);
    EXPECT_EQ(Vector3(0, 0, 0), p);
}

TEST(MatrixTest, TransformNormalIgnoresTranslationAndW) {
    Matrix m;
    m.Translation(5, 6, 7);
    // Makes w depend on x: a point with x = 1 would be divided by 1 * 2 + 1 = 3. A direction must
    // come through unchanged.
    m.m[3] = 2.0f;
    Vector3 d(1, 2, 3);
    d.TransformNormal(m);
    EXPECT_EQ(Vector3(1, 2, 3), d);
}

TEST(MatrixTest, InvertOfSingularMatrixLeavesItUnchanged) {
    // The second row is twice the first, so the determinant is exactly 0 and no inverse exists.
    const Matrix singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 1);
    ASSERT_EQ(0.0f, singular.Determinant());
    Matrix m = singular;
    m.Invert();
    EXPECT_EQ(singular, m);
    // Inverse gives no sign of failure either: it returns a copy of the source, so a caller who
    // needs to know has to look at the determinant.
    EXPECT_EQ(singular, singular.Inverse());
}

TEST(MatrixTest, InverseLeavesSourceUnchanged) {
    Matrix m;
    m.Scaling(2, 4, 8);
    const Matrix copy = m;
    const Matrix inverse = m.Inverse();
    EXPECT_EQ(copy, m);
    ExpectMatrixNear(Matrix(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1), inverse);
}

TEST(MatrixTest, TimesItsInverseIsIdentityForRandomMatrices) {
    // The fixed seed makes the generator repeat the same numbers on each run, so a failure can be
    // reproduced.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    int inverted = 0;
    for (int n = 0; n < 200; ++n) {
        Matrix m;
        for (float& e : m.m) {
            e = value(random);
        }
        if (std::fabs(m.Determinant()) < 0.5f) {
            continue;  // badly conditioned; precision would drown the check
        }
        Matrix product;
        m.Multiply(product, m.Inverse());
        // The tolerance is wider than the default because matrices with a small determinant
        // enlarge rounding errors in the inverse.
        ExpectMatrixNear(Matrix(), product, 2e-4f);
        ++inverted;
    }
    // Makes sure that the skip above did not leave the loop with too few matrices to mean
    // anything.
    EXPECT_GT(inverted, 100);

    // Affine transforms the engine actually builds.
    Matrix affine;
    // Rotation with unit or mild scales is well conditioned, so the tolerance below can be twenty
    // times tighter than for the random matrices.
    affine.FromScaleRotationTranslation(Vector3(1, 2, 3), Quaternion().FromEulerRadians(0.3f, 1.1f, -0.7f),
                                        Vector3(10, -4, 2));
    Matrix product;
    affine.Multiply(product, affine.Inverse());
    ExpectMatrixNear(Matrix(), product, 1e-5f);
}

TEST(MatrixTest, DeterminantByCofactors) {
    Matrix scale;
    scale.Scaling(2, 3, 4);
    EXPECT_FLOAT_EQ(24.0f, scale.Determinant());
    // Swapping two rows of the identity flips the sign, which a determinant built from lengths or
    // absolute values would miss.
    const Matrix swapXY(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(-1.0f, swapXY.Determinant());
}

TEST(MatrixTest, TransposeSwapsRowsAndColumns) {
    // The elements equal their indices, so the expected matrix shows where each one came from:
    // index 1 receives the 4 that was at index 4.
    Matrix m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    m.Transpose();
    EXPECT_EQ(Matrix(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), m);
}

TEST(MatrixTest, IsIdentityComparesBitsSoNegativeZeroFails) {
    Matrix m;
    EXPECT_TRUE(m.IsIdentity());
    // As numbers 0.0f and -0.0f compare equal, but their sign bits differ, and the comparison
    // works on bits.
    m.m[1] = -0.0f;
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_NE(Matrix(), m);  // equality is on raw words too
}

TEST(MatrixTest, EqualityAndAssignmentWorkOnRawWords) {
    Matrix a;
    // NaN is unequal to itself in a float comparison, so this passes because the words are
    // compared instead.
    a.m[5] = std::nanf("");
    Matrix b = a;
    EXPECT_EQ(a, b);  // the same NaN word compares equal

    Matrix target;
    Matrix negativeZero;
    negativeZero.m[1] = -0.0f;
    target = negativeZero;
    // The sign of a zero survives assignment; comparing the value with 0 would not reveal its
    // loss.
    EXPECT_TRUE(std::signbit(target.m[1]));
}

TEST(MatrixTest, SetScaleKeepsRotationAndTranslation) {
    Matrix m;
    m.FromScaleRotationTranslation(Vector3(5, 5, 5), QuarterTurnAboutZ(), Vector3(1, 2, 3));
    // Replaces the old scale instead of multiplying it. The first row (0,5,0) is brought to length
    // 2 as (0,2,0), the second (-5,0,0) to length 3 as (-3,0,0), and the translation row stays as
    // it is.
    m.SetScale(2, 3, 4);
    ExpectMatrixNear(Matrix(0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1), m);

    // A zero row has no direction to stretch, and dividing it by its length would give NaN.
    Matrix zeroRow(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    zeroRow.SetScale(2, 2, 2);  // a zero row stays zero
    ExpectMatrixNear(Matrix(0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1), zeroRow);
}

TEST(MatrixTest, DecomposeSplitsUnitScaleTransform) {
    const Quaternion rotation = Quaternion().FromEulerRadians(0.4f, -1.2f, 2.0f);
    Matrix m;
    m.FromScaleRotationTranslation(Vector3(1, 1, 1), rotation, Vector3(7, 8, 9));
    Vector3 translation, scale;
    Quaternion q;
    ASSERT_TRUE(m.Decompose(translation, q, scale));
    EXPECT_EQ(Vector3(7, 8, 9), translation);
    ExpectVectorNear(Vector3(1, 1, 1), scale);
    // A quaternion and its negation describe the same rotation, so Decompose may return either.
    // The sign of w brings the result to the side of the original before the components are
    // compared.
    const float sign = (q.w * rotation.w < 0) ? -1.0f : 1.0f;
    EXPECT_NEAR(rotation.x, sign * q.x, 1e-5f);
    EXPECT_NEAR(rotation.y, sign * q.y, 1e-5f);
    EXPECT_NEAR(rotation.z, sign * q.z, 1e-5f);
    EXPECT_NEAR(rotation.w, sign * q.w, 1e-5f);
}

TEST(MatrixTest, DecomposeFailsOnZeroColumn) {
    // The third case shows that the check goes by columns: its rows all have a length, but the
    // third column is zero. It also carries a translation that is not zero.
    const Matrix cases[] = {
        Matrix().Scaling(0, 1, 1),
        Matrix().Scaling(1, 1, 0),
        // Column 2 of the 3x3 part is zero although no row is.
        Matrix(1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 4, 5, 6, 1),
    };
    for (const Matrix& m : cases) {
        Vector3 translation, scale;
        // Differs from the identity, so a failed call that resets the rotation would be noticed.
        Quaternion rotation(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_FALSE(m.Decompose(translation, rotation, scale));
        EXPECT_EQ(Quaternion(0.5f, 0.5f, 0.5f, 0.5f), rotation);  // untouched
        // The translation is filled in even though the call fails, so the return value has to be
        // checked before the outputs are used together.
        EXPECT_EQ(Vector3(m.m[12], m.m[13], m.m[14]), translation);
    }
}
