#pragma once

#include <cstdint>

#include "foundation/InternString.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace DataCollection {

// Orders interned names by the address of their pooled text (the empty name counting as the
// shared empty text), not alphabetically: the order holds for one run only.
inline int CompareInternKeys(const BasicType::InternString& a, const BasicType::InternString& b) {
    const auto x = reinterpret_cast<std::uintptr_t>(a.GetText());
    const auto y = reinterpret_cast<std::uintptr_t>(b.GetText());
    return x < y ? -1 : (x > y ? 1 : 0);
}

template <class Value>
class InternStringSortedArray : public SortedArray<const BasicType::InternString&, Value> {
public:
    int CompareKeys(const BasicType::InternString& elementKey,
                    const BasicType::InternString& key) const override {
        return CompareInternKeys(elementKey, key);
    }
};

template <class Value>
class InternStringSortedInstanceArray : public SortedInstanceArray<const BasicType::InternString&, Value> {
public:
    int CompareKeys(const BasicType::InternString& elementKey,
                    const BasicType::InternString& key) const override {
        return CompareInternKeys(elementKey, key);
    }
};

}  // namespace DataCollection
}  // namespace Tovra
