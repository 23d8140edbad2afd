#pragma once

#include "foundation/InternString.h"

#include <memory>
#include <vector>

namespace Tovra {
namespace Component {

struct TypeEnum {
    int value;
    BasicType::InternString name;
};

// A two-way table between interned names and integer values, used by enumerated ints and bools.
class TypeEnumerator {
public:
    TypeEnumerator();
    ~TypeEnumerator();
    TypeEnumerator(const TypeEnumerator&) = delete;
    TypeEnumerator& operator=(const TypeEnumerator&) = delete;

    // Duplicate names or values stay side by side.
    void Add(BasicType::InternString name, int value);
    // The name of a value, or the empty name.
    BasicType::InternString NameOf(int value) const;
    // The value of a name; a text of decimal digits only gives its number; anything else -1.
    int ValueOf(BasicType::InternString name) const;
    // Whether the table lists the value.
    bool Holds(int value) const;
    int GetCount() const { return static_cast<int>(byName.size()); }

private:
    std::vector<TypeEnum*> byValue;                 // sorted by value, not owning
    std::vector<std::unique_ptr<TypeEnum>> byName;  // sorted by name address, owning
};

}  // namespace Component
}  // namespace Tovra
