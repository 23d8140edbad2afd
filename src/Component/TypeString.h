#pragma once

#include "Component/TypeBase.h"
#include "foundation/String.h"
#include "foundation/WideString.h"

namespace Tovra {
namespace Component {

// Type id 0: a narrow text, stored as int32 n and the n bytes with their terminator.
class TypeString : public TypeBase {
public:
    TypeString();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override;
    int GetValueSize() const override;

    BasicType::String value;
};

// Type id 29: a UTF-16 text; its text form is UTF-8.
class TypeWideString : public TypeBase {
public:
    TypeWideString();
    static TypeBase* Create();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override;
    int GetValueSize() const override;

    BasicType::WideString value;
};

}  // namespace Component
}  // namespace Tovra
