#pragma once
// A matrix that reads as the identity until something writes it: one pointer until then, so the
// many nodes that never use it do not carry its 64 bytes.
#include <memory>

#include "foundation/Matrix.h"

namespace Tovra {
namespace Math3D {

class OnDemandMatrix {
public:
    OnDemandMatrix() noexcept {}

    const Matrix& Get() const { return held ? *held : Identity(); }
    // Made as the identity on the first call.
    Matrix& Edit() {
        if (!held) {
            held.reset(new Matrix);
        }
        return *held;
    }
    // Makes nothing for a bitwise identity that was never written.
    void Set(const Matrix& value) {
        if (held || value != Identity()) {
            Edit() = value;
        }
    }
    bool IsMade() const { return held != nullptr; }

private:
    static const Matrix& Identity() {
        static const Matrix identity;
        return identity;
    }

    std::unique_ptr<Matrix> held;
};

}  // namespace Math3D
}  // namespace Tovra
