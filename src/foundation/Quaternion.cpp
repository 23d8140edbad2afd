/*
 * Builds rotations from Euler angles, an axis with an angle, or a matrix, reads the angles back,
 * and interpolates between rotations. The builders overwrite the object they are called on and
 * return it, so calls can be chained. FromEulerDegrees only converts units and hands over to
 * FromEulerRadians, while Squad is made of three Slerp calls. FromEulerVector and Slerp finish in
 * NormalizeOrZero; the other builders leave the length as their formula gives it.
 */
#include "foundation/Quaternion.h"

#include "foundation/Vector3.h"

#include <cmath>

namespace Tovra {
namespace Math3D {
namespace {

// Angle functions run in double and are rounded to single precision.
float Sin(float a) {
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
float Cos(float a) {
    return static_cast<float>(std::cos(static_cast<double>(a)));
}
float Sqrt(float a) {
    return static_cast<float>(std::sqrt(static_cast<double>(a)));
}

const float kTwoPi = 6.2831855f;

// Adds one turn at most, which is enough for the results of asin and atan2, none of which lies
// below -pi: -1.5708 becomes about 4.7124.
float WrapPositive(float angle) {
    return angle < 0.0f ? angle + kTwoPi : angle;
}

void NormalizeOrZero(Quaternion& q) {
    const float length = Sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero length, also reached when tiny components underflow as they are squared, gives the
    // zero quaternion instead of NaN components from 0 / 0.
    if (length == 0.0f) {
        q = Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    q = Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
}

}  // namespace

// Works on half angles, as a quaternion holds the sine and cosine of half the turn: ax = pi/2
// alone gives about (0.7071, 0, 0, 0.7071).
Quaternion& Quaternion::FromEulerRadians(float ax, float ay, float az) {
    const float hx = ax * 0.5f, hy = ay * 0.5f, hz = az * 0.5f;
    const float cx = Cos(hx), sx = Sin(hx);
    const float cy = Cos(hy), sy = Sin(hy);
    const float cz = Cos(hz), sz = Sin(hz);
    *this = Quaternion(sy * cx * sz + cy * sx * cz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
                       sy * sx * sz + cy * cx * cz);
    return *this;
}

Quaternion& Quaternion::FromEulerDegrees(float ax, float ay, float az) {
    const double toRadians = 0.017453292519943295;
    return FromEulerRadians(static_cast<float>(ax * toRadians), static_cast<float>(ay * toRadians),
                            static_cast<float>(az * toRadians));
}

Quaternion& Quaternion::FromEulerVector(const Vector3& radians) {
    const float hx = radians.x * 0.5f, hy = radians.y * 0.5f, hz = radians.z * 0.5f;
    const float cx = Cos(hx), sx = Sin(hx);
    const float cy = Cos(hy), sy = Sin(hy);
    const float cz = Cos(hz), sz = Sin(hz);
    *this = Quaternion(cz * cy * sx + sz * sy * cx, cz * sy * cx + sz * cy * sx, sz * cy * cx - cz * sy * sx,
                       cz * cy * cx - sz * sy * sx);
    NormalizeOrZero(*this);
    return *this;
}

Vector3 Quaternion::ToEuler() const {
    // Rounding can push the sine a hair past +-1 at a pitch of +-90 degrees; asin would then give NaN.
    double sinPitch = 2.0f * (x * w - z * y);
    if (sinPitch > 1.0) {
        sinPitch = 1.0;
    } else if (sinPitch < -1.0) {
        sinPitch = -1.0;
    }
    // asin covers only -pi/2 to pi/2, so a pitch built from 120 degrees comes back as 60, with the
    // other two angles turned by 180: the same rotation in other numbers.
    const float ex = static_cast<float>(std::asin(sinPitch));
    const float ey = static_cast<float>(std::atan2(2.0f * (z * x + y * w), 1.0f - 2.0f * (y * y + x * x)));
    const float ez = static_cast<float>(std::atan2(2.0f * (x * y + z * w), 1.0f - 2.0f * (z * z + x * x)));
    return Vector3(WrapPositive(ex), WrapPositive(ey), WrapPositive(ez));
}

Quaternion& Quaternion::FromAxisAngle(const Vector3& axis, float angle) {
    // The copy is normalised, so the caller's axis may have a length other than one and stays
    // unchanged.
    Vector3 n = axis;
    n.Normalize();
    const float s = Sin(angle * 0.5f);
    *this = Quaternion(n.x * s, n.y * s, n.z * s, Cos(angle * 0.5f));
    return *this;
}

// Expects a rotation without scale, since the formulas rely on the diagonal and the squared
// components being tied together.
Quaternion& Quaternion::FromMatrix(const Matrix& mat) {
    const float* m = mat.m;
    const float m00 = m[0], m01 = m[1], m02 = m[2];
    const float m10 = m[4], m11 = m[5], m12 = m[6];
    const float m20 = m[8], m21 = m[9], m22 = m[10];
    Quaternion q;
    // For a pure rotation t is 4 * w * w, so s below is 2w and the divisor 2s is 4w. The identity
    // gives t = 4, s = 2 and w = 1.
    const float t = m00 + m11 + m22 + 1.0f;
    if (t > 1.0f) {
        const float s = Sqrt(t);
        q.w = s / 2.0f;
        q.x = (m12 - m21) / (2.0f * s);
        q.y = (m20 - m02) / (2.0f * s);
        q.z = (m01 - m10) / (2.0f * s);
    } else {
        // With w small, dividing by it would magnify rounding errors. The largest diagonal element
        // marks the largest of x, y and z, and s becomes four times that one. Half a turn about x
        // has the diagonal (1, -1, -1): t = 0, s = 4, x = 1.
        const float mx = m00 > m11 ? m00 : m11;
        if (m00 >= m11 && m22 <= mx) {
            const float s = 2.0f * Sqrt(m00 + 1.0f - m11 - m22);
            q.x = s / 4.0f;
            q.y = (m10 + m01) / s;
            q.z = (m20 + m02) / s;
            q.w = (m12 - m21) / s;
        } else if (m00 < m11 && m22 <= mx) {
            const float s = 2.0f * Sqrt(m11 + 1.0f - m00 - m22);
            q.x = (m10 + m01) / s;
            q.y = s / 4.0f;
            q.z = (m21 + m12) / s;
            q.w = (m20 - m02) / s;
        } else {
            const float s = 2.0f * Sqrt(m22 + 1.0f - m00 - m11);
            q.x = (m20 + m02) / s;
            q.y = (m21 + m12) / s;
            q.z = s / 4.0f;
            q.w = (m01 - m10) / s;
        }
    }
    *this = q;
    return *this;
}

Quaternion& Quaternion::Inverse() {
    // Dividing the conjugate by the squared length also inverts quaternions that are not of unit
    // length: (0, 0, 0, 2) gives n = 4 and w = 0.5.
    const float n = x * x + y * y + z * z + w * w;
    if (n == 0.0f) {
        *this = Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        *this = Quaternion(-x / n, -y / n, -z / n, w / n);
    }
    return *this;
}

Quaternion& Quaternion::Slerp(Quaternion& result, const Quaternion& q1, const Quaternion& q2, float t) {
    float d = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    float sign = 1.0f;
    // q and -q are the same rotation; a negative dot product means that -q2 is the nearer one, so
    // its weight is negated further down.
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    float w1, w2;
    if (1.0f - d > 0.001f) {
        // Float precision is enough: the result is normalised below. sin(a) comes
        // from d = cos(a), where (1 - d) is exact near 1, and sin(a - at) from one
        // sine and cosine of at: two transcendental calls instead of four.
        const float a = std::acos(d);
        // r is 1 / sin(a). With d = 0 and t = 0.5 both weights come out at about 0.7071.
        const float r = 1.0f / std::sqrt((1.0f - d) * (1.0f + d));
        float sinAt, cosAt;
        ::sincosf(a * t, &sinAt, &cosAt);
        w2 = sinAt * r;
        w1 = cosAt - d * w2;
    } else {
        w1 = 1.0f - t;
        w2 = t;
    }
    // The sign goes on only now, because w1 is worked out from the unsigned w2 and the positive d.
    w2 *= sign;
    Quaternion q(w1 * q1.x + w2 * q2.x, w1 * q1.y + w2 * q2.y, w1 * q1.z + w2 * q2.z, w1 * q1.w + w2 * q2.w);
    NormalizeOrZero(q);
    // Stored last, so result may be the same object as q1 or q2.
    result = q;
    return result;
}

// The curve runs from q1 to c, with a and b as the inner control points. The last weight is 0 at
// both ends and peaks at 0.5 for t = 0.5, so a and b bend the middle but leave the ends alone.
Quaternion& Quaternion::Squad(Quaternion& result, const Quaternion& q1, const Quaternion& a,
                              const Quaternion& b, const Quaternion& c, float t) {
    Quaternion outer, inner;
    Slerp(outer, q1, c, t);
    Slerp(inner, a, b, t);
    return Slerp(result, outer, inner, 2.0f * t * (1.0f - t));
}

}  // namespace Math3D
}  // namespace Tovra
