#pragma once

#include "Component/TypeBase.h"

namespace Tovra {
namespace Component {

// Type id 5: a boolean, stored as one byte 0 or 1; its text comes from the "false"/"true" table.
class TypeBool : public TypeBase {
public:
    TypeBool();
    static TypeBase* Create();
    // The shared table "false" = 0, "true" = 1.
    static TypeEnumerator* SharedEnumerator();

    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }
    int GetValueSize() const override { return 1; }
    TypeEnumerator* GetEnumerator() const override;

    bool value;
};

}  // namespace Component
}  // namespace Tovra
