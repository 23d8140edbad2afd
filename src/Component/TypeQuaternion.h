#pragma once

#include "Component/TypeBase.h"
#include "foundation/Quaternion.h"

namespace Tovra {
namespace Component {

// Type id 13: a rotation; its text is three Euler angles in degrees.
class TypeQuaternion : public TypeBase {
public:
    TypeQuaternion();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    int GetValueSize() const override { return 16; }
    // All four channels whatever the mask: a partial quaternion is no rotation.
    void SetFromAnimation(const float channels[4], int mask) override;
    void GetAsAnimation(float channels[4]) const override;
    // Writes the four components when any differs; observers are not told.
    void Assign(float x, float y, float z, float w);

    Math3D::Quaternion value;
    bool eulerText;
};

}  // namespace Component
}  // namespace Tovra
