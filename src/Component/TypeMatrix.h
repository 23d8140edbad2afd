/*
 * Declares the value type through which generic code handles a matrix as a TypeBase, in text,
 * archive or raw form.
 */
#pragma once

#include "Component/TypeBase.h"
#include "foundation/Matrix.h"

namespace Tovra {
namespace Component {

// Type id 15: sixteen floats, row by row.
class TypeMatrix : public TypeBase {
public:
    TypeMatrix();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    // Sixteen floats of 4 bytes, the same 64 that Load and Save pass.
    int GetValueSize() const override { return 64; }

    Math3D::Matrix value;
};

}  // namespace Component
}  // namespace Tovra
