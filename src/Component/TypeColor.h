/*
 * Declares the colour value type, whose fixed size and raw pointer let the base compare two
 * colours byte by byte.
 */
#pragma once

#include "Component/TypeBase.h"
#include "foundation/Color.h"

namespace Tovra {
namespace Component {

// Type id 14: four floats r, g, b, a.
class TypeColor : public TypeBase {
public:
    TypeColor();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    // Must equal what Save writes, four floats of 4 bytes, since Equals reads this many bytes from
    // GetValuePtr.
    int GetValueSize() const override { return 16; }
    void SetFromAnimation(const float channels[4], int mask) override;
    void GetAsAnimation(float channels[4]) const override;

    Math3D::Color value;
};

}  // namespace Component
}  // namespace Tovra
