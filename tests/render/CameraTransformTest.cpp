/*
 * Checks how camera inputs become view, projection and combined matrices, and when that work is
 * skipped. UpdateInputs passes one full set of inputs to CameraTransform::Update, which answers
 * true when it recomputed and false when nothing relevant changed, so many tests call it again to
 * see what was remembered. Points are row vectors: the product is view times projection, and
 * Project carries a point through it. The view and projection parts are also tested on their own.
 * A supplied eye projection is shared static state that overrides the camera's own in the product,
 * so the fixture resets it around each test.
 */
#include "render/CameraTransform.h"
#include "render/HMDEyeProjection.h"

#include <gtest/gtest.h>

#include <functional>

using Tovra::Math3D::Matrix;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;
using Tovra::Renderer::CameraProjection;
using Tovra::Renderer::CameraTransform;
using Tovra::Renderer::CameraView;
using Tovra::Renderer::HMDEyeProjection;

namespace {

// The default tolerance suits directly built matrices. Products of a matrix and its inverse pass
// 1e-4, because inverting and multiplying add up rounding errors.
void ExpectMatrixNear(const Matrix& expected, const Matrix& actual, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
    }
}

// TransformCoord divides by w, so through a projection the result is a screen position from -1 to
// 1 with a depth from 0 to 1. Through a view matrix w is 1 and the point is only moved and turned.
Vector3 Project(const Vector3& p, const Matrix& m) {
    Vector3 out;
    Tovra::Math3D::TransformCoord(out, p, m);
    return out;
}

// The inputs of CameraTransform::Update, so that a case can change one of them.
struct UpdateInputs {
    Vector3 eye{1.0f, 2.0f, -5.0f};
    Vector3 target{0.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    // 0.5 is well above the limit of 0.01, so an unchanged set of inputs gives a perspective view
    // and orthographicSize has no effect.
    float tangent = 0.5f;
    float viewportWidth = 1280.0f;
    float viewportHeight = 720.0f;
    float nearPlane = 0.5f;
    float farPlane = 200.0f;
    float orthographicSize = 10.0f;
    Vector2 offset{0.0f, 0.0f};

    bool ApplyTo(CameraTransform& t) const {
        return t.Update(eye, target, up, tangent, viewportWidth, viewportHeight, nearPlane, farPlane,
                        orthographicSize, offset);
    }
};

class CameraTransformTest : public ::testing::Test {
protected:
    // Reset runs before as well as after each test, so an eye projection supplied elsewhere in the
    // process cannot leak in, and one supplied here cannot leak out.
    void SetUp() override { HMDEyeProjection::Reset(); }
    void TearDown() override { HMDEyeProjection::Reset(); }
};

TEST_F(CameraTransformTest, IdenticalInputsAnswerFalseAndLeaveMatricesUntouched) {
    CameraTransform t;
    t.Init();
    const UpdateInputs in;
    ASSERT_TRUE(in.ApplyTo(t));
    // Marks that would be overwritten by any recomputation.
    t.viewProjection.m[0] = 42.0f;
    t.inverseViewProjection.m[0] = 43.0f;
    t.view.view.m[0] = 44.0f;
    t.projection.projection.m[0] = 45.0f;

    // A false answer alone would not prove that the work was skipped; the marks must also survive
    // in all four matrices.
    EXPECT_FALSE(in.ApplyTo(t));
    EXPECT_EQ(42.0f, t.viewProjection.m[0]);
    EXPECT_EQ(43.0f, t.inverseViewProjection.m[0]);
    EXPECT_EQ(44.0f, t.view.view.m[0]);
    EXPECT_EQ(45.0f, t.projection.projection.m[0]);
}

TEST_F(CameraTransformTest, AnyChangedInputRecomputes) {
    struct Case {
        const char* name;
        std::function<void(UpdateInputs&)> change;
    };
    // The orthographic size is not in this list, because under a perspective view a change of it
    // must not recompute. The last case reaches the other kind of projection through the tangent
    // alone.
    const Case cases[] = {
        {"eye", [](UpdateInputs& in) { in.eye.x = 1.5f; }},
        {"target", [](UpdateInputs& in) { in.target.z = 1.0f; }},
        {"up", [](UpdateInputs& in) { in.up = Vector3(0.0f, 1.0f, 0.1f); }},
        {"tangent", [](UpdateInputs& in) { in.tangent = 0.6f; }},
        {"viewport width", [](UpdateInputs& in) { in.viewportWidth = 1024.0f; }},
        {"viewport height", [](UpdateInputs& in) { in.viewportHeight = 768.0f; }},
        {"near", [](UpdateInputs& in) { in.nearPlane = 0.25f; }},
        {"far", [](UpdateInputs& in) { in.farPlane = 300.0f; }},
        {"offset", [](UpdateInputs& in) { in.offset = Vector2(0.0f, 0.05f); }},
        {"to orthographic", [](UpdateInputs& in) { in.tangent = 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraTransform t;
        t.Init();
        UpdateInputs in;
        ASSERT_TRUE(in.ApplyTo(t));
        // A copy is needed, since the next successful update overwrites the matrix in place.
        const Matrix before = t.viewProjection;
        c.change(in);
        EXPECT_TRUE(in.ApplyTo(t));
        EXPECT_NE(before, t.viewProjection);
        // A third call with the same inputs must answer false, which shows that the changed value
        // was stored and will not cause a recomputation on each later call.
        EXPECT_FALSE(in.ApplyTo(t));
    }
}

TEST_F(CameraTransformTest, OrthographicSizeCountsOnlyWhenOrthographic) {
    CameraTransform t;
    t.Init();
    UpdateInputs in;
    ASSERT_TRUE(in.ApplyTo(t));
    // While the view is perspective this new size goes unnoticed. It only takes effect once the
    // tangent drops to 0 below.
    in.orthographicSize = 20.0f;
    EXPECT_FALSE(in.ApplyTo(t));

    in.tangent = 0.0f;
    ASSERT_TRUE(in.ApplyTo(t));
    in.orthographicSize = 30.0f;
    EXPECT_TRUE(in.ApplyTo(t));
    // Element 5 is the vertical scale, 2 divided by the view height: 2 / 30 is about 0.0667.
    EXPECT_FLOAT_EQ(2.0f / 30.0f, t.projection.projection.m[5]);
}

TEST_F(CameraTransformTest, TangentOfOneHundredthIsTheSmallestPerspective) {
    CameraTransform t;
    t.Init();
    UpdateInputs in;
    // 200 by 100 gives an aspect ratio of 2, and together with the near plane of 2 it keeps the
    // expected sizes easy to follow.
    in.viewportWidth = 200.0f;
    in.viewportHeight = 100.0f;
    in.nearPlane = 2.0f;

    in.tangent = 0.01f;
    ASSERT_TRUE(in.ApplyTo(t));
    EXPECT_FALSE(t.projection.orthographic);
    // The height at the near plane is 2 * tangent * near = 2 * 0.01 * 2 = 0.04, and the width is
    // that times the aspect ratio, 0.08.
    EXPECT_FLOAT_EQ(2.0f * 0.01f * 2.0f, t.projection.height);
    EXPECT_FLOAT_EQ(2.0f * 0.01f * 2.0f * 2.0f, t.projection.width);
    // A 1 in element 11 copies the view depth into w, which makes the later division a perspective
    // one.
    EXPECT_EQ(1.0f, t.projection.projection.m[11]);

    // Just below the limit the view turns orthographic. Its height is then the orthographic size
    // itself, 10, and its width 20; the tangent no longer scales anything.
    in.tangent = 0.0099f;
    ASSERT_TRUE(in.ApplyTo(t));
    EXPECT_TRUE(t.projection.orthographic);
    EXPECT_EQ(in.orthographicSize, t.projection.height);
    EXPECT_EQ(in.orthographicSize * 2.0f, t.projection.width);
    // With 0 here and 1 in element 15, w stays 1 at any depth, so distance does not shrink things.
    EXPECT_EQ(0.0f, t.projection.projection.m[11]);
    EXPECT_EQ(1.0f, t.projection.projection.m[15]);
}

TEST_F(CameraTransformTest, OffsetShiftsTheFourthRow) {
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        CameraProjection plain;
        CameraProjection shifted;
        plain.Init();
        shifted.Init();
        if (orthographic) {
            plain.SetOrthographic(4.0f, 3.0f, 1.0f, 50.0f, Vector2(0.0f, 0.0f));
            shifted.SetOrthographic(4.0f, 3.0f, 1.0f, 50.0f, Vector2(0.1f, 0.0f));
        } else {
            plain.SetPerspective(4.0f, 3.0f, 1.0f, 50.0f, Vector2(0.0f, 0.0f));
            shifted.SetPerspective(4.0f, 3.0f, 1.0f, 50.0f, Vector2(0.1f, 0.0f));
        }
        for (int i = 0; i < 16; ++i) {
            // Element 12 is the first of the fourth row. It is 0 in the centred matrix, so adding
            // 0.1 is exact and the elements can be compared without a tolerance.
            const float expected = plain.projection.m[i] + (i == 12 ? 0.1f : 0.0f);
            EXPECT_EQ(expected, shifted.projection.m[i]) << "element " << i;
        }
    }
}

// The offset shifts clip space: a point on the view axis lands at the offset itself in the
// orthographic view (w = 1) and at the offset over its depth in the perspective view (w = depth).
TEST_F(CameraTransformTest, OffsetMovesAPointOnTheViewAxisByBothComponents) {
    for (float tangent : {0.5f, 0.0f}) {
        SCOPED_TRACE(tangent > 0.0f ? "perspective" : "orthographic");
        CameraTransform t;
        t.Init();
        UpdateInputs in;
        in.eye = Vector3(0.0f, 0.0f, -5.0f);
        in.target = Vector3(0.0f, 0.0f, 0.0f);
        in.tangent = tangent;
        in.offset = Vector2(0.15f, -0.25f);
        ASSERT_TRUE(in.ApplyTo(t));

        const float depth = 10.0f;
        // The eye is at z = -5, so a depth of 10 puts the point at z = 5. In perspective it lands
        // at 0.15 / 10 = 0.015 and -0.25 / 10 = -0.025, in the orthographic view at 0.15 and
        // -0.25.
        const Vector3 onAxis = Project(Vector3(0.0f, 0.0f, in.eye.z + depth), t.viewProjection);
        const float w = tangent > 0.0f ? depth : 1.0f;
        EXPECT_NEAR(0.15f / w, onAxis.x, 1e-5f);
        EXPECT_NEAR(-0.25f / w, onAxis.y, 1e-5f);
    }
}

TEST_F(CameraTransformTest, NearAndFarPointsLandAtDepthZeroAndOne) {
    for (float tangent : {0.5f, 0.0f}) {
        SCOPED_TRACE(tangent > 0.0f ? "perspective" : "orthographic");
        CameraTransform t;
        t.Init();
        UpdateInputs in;
        in.eye = Vector3(3.0f, 1.0f, -2.0f);
        in.target = Vector3(4.0f, 1.0f, -1.0f);
        in.tangent = tangent;
        in.nearPlane = 0.5f;
        in.farPlane = 200.0f;
        ASSERT_TRUE(in.ApplyTo(t));

        // This is target minus eye, (4 - 3, 1 - 1, -1 + 2). It must be normalized, or the
        // distances passed to along would be too long by a factor of about 1.41.
        Vector3 forward(1.0f, 0.0f, 1.0f);
        forward.Normalize();
        auto along = [&](float distance) {
            return Vector3(in.eye.x + forward.x * distance, in.eye.y, in.eye.z + forward.z * distance);
        };
        EXPECT_NEAR(0.0f, Project(along(in.nearPlane), t.viewProjection).z, 1e-5f);
        EXPECT_NEAR(1.0f, Project(along(in.farPlane), t.viewProjection).z, 1e-5f);
        // Depth is linear only in the orthographic view, where 50 gives 49.5 / 199.5, about 0.25.
        // In perspective the same point is already near 0.99, so the test only asks for a value
        // strictly between the ends.
        const float middle = Project(along(50.0f), t.viewProjection).z;
        EXPECT_GT(middle, 0.0f);
        EXPECT_LT(middle, 1.0f);
        // The point on the axis lands in the centre of the screen.
        const Vector3 centre = Project(along(10.0f), t.viewProjection);
        EXPECT_NEAR(0.0f, centre.x, 1e-5f);
        EXPECT_NEAR(0.0f, centre.y, 1e-5f);

        Matrix product;
        // A default Matrix is the identity, which a matrix times its inverse has to give.
        t.viewProjection.Multiply(product, t.inverseViewProjection);
        ExpectMatrixNear(Matrix(), product, 1e-4f);
    }
}

TEST_F(CameraTransformTest, ChangeOfKindAloneRecomputes) {
    CameraProjection p;
    p.Init();
    const Vector2 none(0.0f, 0.0f);
    ASSERT_TRUE(p.SetPerspective(2.0f, 2.0f, 1.0f, 10.0f, none));
    EXPECT_FALSE(p.SetPerspective(2.0f, 2.0f, 1.0f, 10.0f, none));
    // The four numbers are the same as before, so the kind of projection must be part of what is
    // compared; otherwise the perspective matrix would stay in use.
    EXPECT_TRUE(p.SetOrthographic(2.0f, 2.0f, 1.0f, 10.0f, none));
    EXPECT_TRUE(p.orthographic);
    EXPECT_EQ(1.0f, p.projection.m[0]);
    EXPECT_FALSE(p.SetOrthographic(2.0f, 2.0f, 1.0f, 10.0f, none));
    EXPECT_TRUE(p.SetPerspective(2.0f, 2.0f, 1.0f, 10.0f, none));
    EXPECT_FALSE(p.orthographic);
}

TEST_F(CameraTransformTest, SingularProjectionKeepsACopyAsItsInverse) {
    CameraProjection p;
    p.Init();
    // A near plane of 0 collapses the perspective matrix.
    ASSERT_TRUE(p.SetPerspective(2.0f, 2.0f, 0.0f, 10.0f, Vector2(0.0f, 0.0f)));
    // The scales 2 * near / size become 0, so the determinant is 0 and no inverse exists. Code
    // that reads inverseProjection must expect the projection itself in this case.
    EXPECT_EQ(p.projection, p.inverseProjection);
}

TEST_F(CameraTransformTest, LookAtBuildsALeftHandedViewAndItsInverse) {
    CameraView v;
    v.Init();
    ASSERT_TRUE(
        v.SetLookAt(Vector3(0.0f, 0.0f, -5.0f), Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)));
    // The target lies straight ahead on +z, a point to the right on +x.
    const Vector3 target = Project(Vector3(0.0f, 0.0f, 0.0f), v.view);
    EXPECT_NEAR(5.0f, target.z, 1e-6f);
    EXPECT_NEAR(1.0f, Project(Vector3(1.0f, 0.0f, 0.0f), v.view).x, 1e-6f);
    // The origin of view space is the eye, so the inverse view has to take it back to z = -5 in
    // the world.
    const Vector3 eye = Project(Vector3(0.0f, 0.0f, 0.0f), v.inverseView);
    EXPECT_NEAR(-5.0f, eye.z, 1e-6f);
    EXPECT_FALSE(
        v.SetLookAt(Vector3(0.0f, 0.0f, -5.0f), Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)));
}

TEST_F(CameraTransformTest, EyeProjectionReplacesTheCameraProjectionInTheProduct) {
    CameraTransform t;
    t.Init();
    const UpdateInputs in;
    ASSERT_TRUE(in.ApplyTo(t));
    // The camera's own projection is copied now, to show later that the eye projection replaces it
    // only in the product and does not overwrite it.
    const Matrix own = t.projection.projection;

    Matrix left;
    left.PerspectiveLH(0.3f, 0.2f, HMDEyeProjection::EyeNear, HMDEyeProjection::EyeFar);
    // Element 8 is multiplied by the view depth and then divided by it again, so it moves the
    // picture sideways by 0.1 at any distance, as for an eye whose view is off centre.
    left.m[8] = 0.1f;
    HMDEyeProjection::Supply(left);
    // The camera's own inputs did not move, yet the product must follow the eye.
    ASSERT_TRUE(in.ApplyTo(t));
    Matrix expected;
    // The product must come from the view and the eye matrix in this order. The same
    // multiplication on the same values allows an exact comparison.
    t.view.view.Multiply(expected, left);
    EXPECT_EQ(expected, t.viewProjection);
    EXPECT_EQ(own, t.projection.projection);
    EXPECT_FALSE(in.ApplyTo(t));

    Matrix right = left;
    right.m[8] = -0.1f;
    HMDEyeProjection::Supply(right);
    ASSERT_TRUE(in.ApplyTo(t));
    t.view.view.Multiply(expected, right);
    EXPECT_EQ(expected, t.viewProjection);

    // Supplying the same eye again is no change.
    HMDEyeProjection::Supply(right);
    // Supplying an eye is not a change by itself: with the same matrix as before the transform
    // keeps its product.
    EXPECT_FALSE(in.ApplyTo(t));

    Matrix product;
    HMDEyeProjection::GetProjection().Multiply(product, HMDEyeProjection::GetInverseProjection());
    ExpectMatrixNear(Matrix(), product, 1e-4f);
}

}  // namespace
