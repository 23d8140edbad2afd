#pragma once

#include "Component/TypeBase.h"
#include "foundation/InternString.h"

#include <vector>

namespace Tovra {
namespace BasicType {
class String;
}  // namespace BasicType

namespace Component {

// Type id 1: a 32-bit integer, optionally named through an enumerator.
class TypeInt : public TypeBase {
public:
    TypeInt();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    int GetValueSize() const override { return 4; }
    void SetFromAnimation(const float channels[4], int mask) override;
    void GetAsAnimation(float channels[4]) const override;

    int value;
};

// Type id 26: a set of 32 bits, written as 32 characters "1" or "0", highest bit first.
class TypeBitMask : public TypeInt {
public:
    TypeBitMask();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    // The 32 names of the bits, entry 0 for the lowest bit.
    virtual const std::vector<BasicType::String>& GetBitNames() const;

    BasicType::InternString bitSetName;
};

// Type id 27: the layer mask of an object. It has no Clone of its own and clones into a TypeBitMask.
class TypeLayer : public TypeBitMask {
public:
    TypeLayer();
    static TypeBase* Create();

    const std::vector<BasicType::String>& GetBitNames() const override;
};

}  // namespace Component
}  // namespace Tovra
