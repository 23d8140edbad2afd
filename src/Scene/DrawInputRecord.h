#pragma once
// What a scene's summed boxes and draw lists are computed from, as a sequence of words: each
// pass writes the words again in the same order and learns whether any differs from the last
// pass, so that work whose inputs are all the same can be kept instead of redone. The words are
// compared, never followed: a pointer in them is only a value.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Component {
class Container;
}
namespace Geometry {
class BoundingBox;
}
namespace Math3D {
class Matrix;
class Vector3;
class Vector4;
}  // namespace Math3D
namespace Scene {

class DrawInputRecord {
public:
    void Begin() {
        position = 0;
        changed = words.empty();
    }
    void Put(uint64_t word) {
        if (position < words.size()) {
            if (words[position] != word) {
                changed = true;
                words[position] = word;
            }
        } else {
            changed = true;
            words.push_back(word);
        }
        ++position;
    }
    void PutPointer(const void* pointer) { Put(reinterpret_cast<uintptr_t>(pointer)); }
    // Two floats a word, by their bits (so -0 differs from 0 and a NaN equals itself).
    void PutFloats(const float* values, int count);
    void PutVector(const Math3D::Vector3& v);
    void PutVector(const Math3D::Vector4& v);
    void PutMatrix(const Math3D::Matrix& m);
    // True when the words since Begin differ from the last pass's; they are kept for the next one.
    bool End() {
        if (position != words.size()) {
            changed = true;
            words.resize(position);
        }
        return changed;
    }
    // The next pass counts as changed.
    void Clear() { words.clear(); }

private:
    std::vector<uint64_t> words;
    size_t position = 0;
    bool changed = true;
};

// Minimum and maximum of the box.
void RecordBox(const Geometry::BoundingBox& box, DrawInputRecord& record);

// The inputs of the summed boxes, the draw list and the light references below the container, in
// the order of the walk that sums the boxes: each container's switches, layer, child and component
// counts, main group (its Show, CullType, ordering and cullability) and light slot (with the
// light's range) and, for every other drawable of a shown and enabled container, its visibility,
// transparency and world box. A hidden or disabled container
// ends its branch, as it ends the summing.
void RecordSubtreeInputs(Component::Container* container, DrawInputRecord& record);

}  // namespace Scene
}  // namespace Tovra
