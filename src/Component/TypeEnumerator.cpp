/*
 * Maps names to integers and back over one set of records that sits in two sorted vectors. Add
 * puts the record into both, and a lookup bisects the vector that fits its key, so the two have to
 * change together. Names are compared by pooled address, which relies on equal texts sharing one
 * address.
 */
#include "Component/TypeEnumerator.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace Tovra {
namespace Component {

namespace {

// Names order by the address of their pooled text, the order of every interned-name index.
bool NameBefore(const char* a, const char* b) {
    // std::less gives a total order even for pointers into unrelated storage, which the built-in <
    // does not promise.
    return std::less<const char*>()(a, b);
}

}  // namespace

TypeEnumerator::TypeEnumerator() = default;
TypeEnumerator::~TypeEnumerator() = default;

void TypeEnumerator::Add(BasicType::InternString name, int value) {
    std::unique_ptr<TypeEnum> record(new TypeEnum{value, name});
    auto v = std::lower_bound(byValue.begin(), byValue.end(), value,
                              [](const TypeEnum* e, int key) { return e->value < key; });
    // lower_bound puts a new record in front of its equals, so the latest duplicate is found
    // first: after A=2 and B=2, NameOf(2) gives B. The raw pointer is taken before the record
    // moves into byName.
    byValue.insert(v, record.get());
    auto n = std::lower_bound(byName.begin(), byName.end(), name.GetPooled(),
                              [](const std::unique_ptr<TypeEnum>& e, const char* key) {
                                  return NameBefore(e->name.GetPooled(), key);
                              });
    byName.insert(n, std::move(record));
}

BasicType::InternString TypeEnumerator::NameOf(int value) const {
    auto v = std::lower_bound(byValue.begin(), byValue.end(), value,
                              [](const TypeEnum* e, int key) { return e->value < key; });
    if (v != byValue.end() && (*v)->value == value) {
        return (*v)->name;
    }
    return BasicType::InternString();
}

bool TypeEnumerator::Holds(int value) const {
    auto v = std::lower_bound(byValue.begin(), byValue.end(), value,
                              [](const TypeEnum* e, int key) { return e->value < key; });
    return v != byValue.end() && (*v)->value == value;
}

// A listed name wins over its digits: "7" listed with value 2 gives 2. An unlisted "12" gives 12,
// while "-3" gives -1 because the sign is no digit. The result alone does not tell an unknown name
// from one listed with -1.
int TypeEnumerator::ValueOf(BasicType::InternString name) const {
    auto n = std::lower_bound(byName.begin(), byName.end(), name.GetPooled(),
                              [](const std::unique_ptr<TypeEnum>& e, const char* key) {
                                  return NameBefore(e->name.GetPooled(), key);
                              });
    if (n != byName.end() && (*n)->name.GetPooled() == name.GetPooled() && name.GetPooled() != nullptr) {
        return (*n)->value;
    }
    const char* text = name.GetPooled();
    if (text == nullptr || *text == '\0') {
        return -1;
    }
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') {
            return -1;
        }
    }
    return std::atoi(text);
}

}  // namespace Component
}  // namespace Tovra
