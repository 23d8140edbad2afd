#pragma once

#include <cstdint>

namespace Tovra {
namespace Math3D {

// Linear channel values, normally 0 to 1; a is the opacity.
class Color {
public:
    float r, g, b, a;

    Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color(const Color& other) = default;
    // A scaled copy of another colour, all four channels.
    Color(const Color& other, float s) : r(other.r * s), g(other.g * s), b(other.b * s), a(other.a * s) {}

    // Writes only when a channel differs.
    Color& operator=(const Color& o) {
        if (r != o.r || g != o.g || b != o.b || a != o.a) {
            r = o.r;
            g = o.g;
            b = o.b;
            a = o.a;
        }
        return *this;
    }

    bool NotEquals(const Color& o) const { return r != o.r || g != o.g || b != o.b || a != o.a; }
    bool operator==(const Color& o) const { return !NotEquals(o); }
    bool operator!=(const Color& o) const { return NotEquals(o); }

    // r from bits 0-7, g from 8-15, b from 16-23; a is 1 and the top byte is ignored.
    Color& FromPackedRGB(uint32_t packed);

    Color& Add(Color& result, const Color& o) const {
        result = Color(r + o.r, g + o.g, b + o.b, a + o.a);
        return result;
    }
    Color& Subtract(Color& result, const Color& o) const {
        result = Color(r - o.r, g - o.g, b - o.b, a - o.a);
        return result;
    }
    Color& Modulate(Color& result, const Color& o) const {
        result = Color(r * o.r, g * o.g, b * o.b, a * o.a);
        return result;
    }
    Color& Scale(Color& result, float s) const {
        result = Color(*this, s);
        return result;
    }
    Color& AddAssign(const Color& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    Color& ScaleAssign(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }

    // result = ca * (1 - t) + cb * t; t is not clamped.
    static Color& Lerp(Color& result, const Color& ca, float t, const Color& cb) {
        const float u = 1.0f - t;
        result = Color(ca.r * u + cb.r * t, ca.g * u + cb.g * t, ca.b * u + cb.b * t, ca.a * u + cb.a * t);
        return result;
    }
};

}  // namespace Math3D
}  // namespace Tovra
