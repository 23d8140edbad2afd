#pragma once

#include "Component/TypeBase.h"

namespace Tovra {
namespace Component {

// Type id 3: a single-precision float.
class TypeFloat : public TypeBase {
public:
    TypeFloat();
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

    float value;
};

// Type id 25: a float with bounds that an editor offers; the bounds are neither stored nor enforced.
class TypeRange : public TypeFloat {
public:
    TypeRange();
    static TypeBase* Create();

    TypeBase* Clone() const override;

    float minimum;
    float maximum;
};

// Type id 4: a double-precision float.
class TypeDouble : public TypeBase {
public:
    TypeDouble();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    int GetValueSize() const override { return 8; }
    void SetFromAnimation(const float channels[4], int mask) override;
    void GetAsAnimation(float channels[4]) const override;

    double value;
};

}  // namespace Component
}  // namespace Tovra
