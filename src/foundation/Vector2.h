#pragma once

namespace Tovra {
namespace Math3D {

// Plain single-precision value; copied by value, stored inline in files and arrays.
class Vector2 {
public:
    float x, y;

    Vector2() : x(0.0f), y(0.0f) {}
    Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2(const Vector2& other) = default;

    // Writes only when a component differs, so an equal value (+0 over -0 too) leaves the target as it was.
    Vector2& operator=(const Vector2& other) {
        if (x != other.x || y != other.y) {
            x = other.x;
            y = other.y;
        }
        return *this;
    }

    bool operator==(const Vector2& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector2& other) const { return x != other.x || y != other.y; }

    // A length of 0.0001 or less counts as no direction and gives (0, 0).
    void Normalize();
};

}  // namespace Math3D
}  // namespace Tovra
