#pragma once

#include "foundation/InternString.h"

#include <memory>
#include <vector>

namespace Tovra {
namespace Component {

class TypeBase;

struct PropertyDefaultRecord {
    BasicType::InternString name;
    std::unique_ptr<TypeBase> value;  // an owned clone of the default value
};

// The default values of one property-group class, recorded from its first constructed instance and
// ordered by the address of the interned name.
class PropertyDefault {
public:
    PropertyDefault();
    ~PropertyDefault();
    PropertyDefault(const PropertyDefault&) = delete;
    PropertyDefault& operator=(const PropertyDefault&) = delete;

    // An equal name goes in front of the existing one; the table takes the value.
    void Add(BasicType::InternString name, TypeBase* value);
    void Clear();
    // A record of the name (the key plays no part), or null.
    const PropertyDefaultRecord* Find(BasicType::InternString name) const;
    int GetCount() const { return static_cast<int>(records.size()); }
    bool IsEmpty() const { return records.empty(); }

private:
    std::vector<std::unique_ptr<PropertyDefaultRecord>> records;
};

}  // namespace Component
}  // namespace Tovra
