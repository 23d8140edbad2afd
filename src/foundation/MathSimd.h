#pragma once
// Four floats as one value for the matrix and point kernels. The compiler's
// vector extension keeps the order of every scalar operation, so the results
// equal the scalar forms bit for bit; it only packs them into one register.
#include <cstring>

namespace Tovra {
namespace Math3D {

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 LoadFloat4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreFloat4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace Math3D
}  // namespace Tovra
