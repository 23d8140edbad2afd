#pragma once
// Node and scene-root records written by hand, field by field, as a converter writes them.
#include <string>

#include "support/RecordBytes.h"
#include "Geometry/BoundingBox.h"

namespace FbxTest {

inline Bytes EmptyBox() {
    Tovra::Geometry::BoundingBox box;
    return Save(box);
}

// The child list of a leaf: version 1, no children.
inline Bytes NoChildren() {
    return Record().U16(1).I32(0).data;
}

struct NodeFields {
    int version = 3;
    std::string name;
    int32_t id = -1;
    bool attribute = false;
    Bytes children = NoChildren();
    float matrixValue = 1.0f;  // 1 writes identities, anything else fills both matrices
};

inline Bytes NodeRecord(const NodeFields& f) {
    Record r;
    r.I32(f.version);
    if (f.version >= 1) {
        r.Text(f.name).I32(f.id).Text("").I32(0).U8(0).I32(0);
        r.F32s({0, 0, 0}).F32s({0, 0, 0, 1}).F32s({1, 1, 1});
        r.F32s({0, 0, 0}).F32s({0, 0, 0, 1}).F32s({1, 1, 1});
        r.I32(1).U8(0);  // extra transform
        for (int i = 0; i < 3; ++i)
            r.F32s({0, 0, 0, 1});
        r.Zeros(36);
        r.I32(1);  // limits
        for (int g = 0; g < 3; ++g) {
            r.U8(0).Zeros(3).Zeros(3).F32s({0, 0, 0});
            if (g == 2)
                r.F32s({1, 1, 1});
            else
                r.F32s({0, 0, 0});
        }
        r.U8(f.attribute ? 1 : 0);
        if (f.attribute)
            r.I32(1).I32(7).Zeros(8).Zeros(16);
        r.I32(-1).Append(EmptyBox()).Append(f.children);
    }
    for (int m = 2; m <= 3; ++m) {
        if (f.version < m)
            continue;
        for (int i = 0; i < 16; ++i)
            r.F32(f.matrixValue == 1.0f ? (i % 5 == 0 ? 1.0f : 0.0f) : f.matrixValue);
    }
    return r.data;
}

inline Bytes NodeNamed(const std::string& name, const Bytes& children = NoChildren()) {
    NodeFields f;
    f.name = name;
    f.children = children;
    return NodeRecord(f);
}

// A child list holding the given child records, all present.
inline Bytes ChildList(std::initializer_list<Bytes> children) {
    Record r;
    r.U16(1).I32(static_cast<int32_t>(children.size()));
    for (const Bytes& child : children)
        r.I32(1).Append(child);
    return r.data;
}

}  // namespace FbxTest
