#pragma once
// The CPU image of a vertex buffer: floats that writers fill in place. Every
// writable access (data(), operator[]) counts as a change, so a draw that
// uploads the image itself sends it only after a writer may have touched it,
// instead of comparing the whole image with the last one sent.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Renderer {

class VertexImage {
public:
    bool empty() const { return floats.empty(); }
    size_t size() const { return floats.size(); }
    const float* data() const { return floats.data(); }
    float* data() {
        ++changes;
        return floats.data();
    }
    const float& operator[](size_t i) const { return floats[i]; }
    float& operator[](size_t i) {
        ++changes;
        return floats[i];
    }
    const float* begin() const { return floats.data(); }
    const float* end() const { return floats.data() + floats.size(); }
    void assign(size_t count, float value) {
        ++changes;
        floats.assign(count, value);
    }
    void clear() {
        ++changes;
        floats.clear();
    }
    operator const std::vector<float>&() const { return floats; }

    // Moves on at every writable access; equal counts mean an unchanged image.
    uint64_t Changes() const { return changes; }

    friend bool operator==(const VertexImage& a, const std::vector<float>& b) { return a.floats == b; }
    friend bool operator==(const std::vector<float>& a, const VertexImage& b) { return a == b.floats; }

private:
    std::vector<float> floats;
    uint64_t changes = 0;
};

}  // namespace Renderer
}  // namespace Tovra
