/*
 * Keeps the records sorted by pooled name address, so that Add and Find can share one binary
 * search and one comparison.
 */
#include "Component/PropertyDefault.h"

#include "Component/TypeBase.h"

#include <algorithm>
#include <functional>

namespace Tovra {
namespace Component {

namespace {

// std::less gives a total order even for pointers into unrelated blocks, which a plain < does not
// promise.
bool RecordBefore(const std::unique_ptr<PropertyDefaultRecord>& record, const char* name) {
    return std::less<const char*>()(record->name.GetPooled(), name);
}

}  // namespace

PropertyDefault::PropertyDefault() = default;
// Defined here because deleting the records needs the complete TypeBase, which the header only
// declares.
PropertyDefault::~PropertyDefault() = default;

void PropertyDefault::Add(BasicType::InternString name, TypeBase* value) {
    std::unique_ptr<PropertyDefaultRecord> record(new PropertyDefaultRecord);
    record->name = name;
    record->value.reset(value);
    auto it = std::lower_bound(records.begin(), records.end(), name.GetPooled(), RecordBefore);
    records.insert(it, std::move(record));
}

void PropertyDefault::Clear() {
    records.clear();
}

const PropertyDefaultRecord* PropertyDefault::Find(BasicType::InternString name) const {
    auto it = std::lower_bound(records.begin(), records.end(), name.GetPooled(), RecordBefore);
    // lower_bound gives only the place where the name would go, so the name found there must still
    // be compared.
    if (it == records.end() || (*it)->name.GetPooled() != name.GetPooled()) {
        return nullptr;
    }
    return it->get();
}

}  // namespace Component
}  // namespace Tovra
