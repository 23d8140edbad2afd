/*
 * Keeps a reference-counted cache in two structures: an array sorted by keys, searched when a
 * resource is requested, and a map from resource address to record, used when one is given back.
 * Derived pools supply key comparison, loading and record creation. Both structures must change
 * together, so a record leaves each of them before it is deleted.
 */
#include "Resource/ResourcePoolBase.h"

namespace Tovra {
namespace Resource {

ResourcePoolBase::ResourcePoolRecordBase::~ResourcePoolRecordBase() {}

const ResourcePoolBase::KeyView* ResourcePoolBase::ResourcePoolArray::KeyOf(
    ResourcePoolRecordBase* const& record) const {
    return record ? &record->keys : nullptr;
}

int ResourcePoolBase::ResourcePoolArray::CompareKeys(const KeyView* elementKeys, const KeyView* keys) const {
    return pool->CompareKeyViews(*elementKeys, *keys);
}

ResourcePoolBase::ResourcePoolBase() : records(this) {}

ResourcePoolBase::~ResourcePoolBase() {
    DeleteAllRecords();
}

const ResourcePoolBase::ResourcePoolRecordBase* ResourcePoolBase::FindRecord(const void* resource) const {
    auto found = byResource.find(resource);
    return found != byResource.end() ? found->second : nullptr;
}

// The binary search may land on another record with equal keys, so its hit counts only if it is
// this very record.
int ResourcePoolBase::IndexOfRecord(ResourcePoolRecordBase* record) const {
    if (records.count > 0) {
        int index = -1;
        ResourcePoolRecordBase* element = nullptr;
        if (records.Search(&record->keys, 0, records.count - 1, index, element) && element == record)
            return index;
    }
    // Keys the pool compares as equal to a neighbour's: look the record up by itself.
    for (int i = 0; i < records.count; ++i)
        if (records[i] == record)
            return i;
    return -1;
}

void* ResourcePoolBase::AcquireKeys(const KeyView& keys, const KeyView** held) {
    if (!IsKeyViewValid(keys))
        return nullptr;
    if (records.count > 0) {
        int index = -1;
        ResourcePoolRecordBase* element = nullptr;
        if (records.Search(&keys, 0, records.count - 1, index, element)) {
            ResourcePoolRecordBase* record = records[index];
            ++record->refCount;
            if (held)
                *held = &record->keys;
            return record->resource;
        }
    }
    // A failed load makes no record, so the same keys are tried again next time.
    void* resource = LoadKeyView(keys);
    // The load runs before the record exists, and Add finds the place itself, so a loader that
    // acquires from this same pool cannot make an index stale.
    if (!resource)
        return nullptr;
    ResourcePoolRecordBase* record = MakeRecord(keys, resource);
    record->refCount = 1;
    record->pool = this;
    record->resource = resource;
    records.Add(record);
    byResource.emplace(resource, record);
    if (held)
        *held = &record->keys;
    return resource;
}

bool ResourcePoolBase::ReleaseResource(const void* resource) {
    if (!resource)
        return false;
    auto found = byResource.find(resource);
    if (found == byResource.end())
        return false;
    ResourcePoolRecordBase* record = found->second;
    // After two acquires with equal keys the count is 2: the first release leaves 1 and keeps the
    // record, the second reaches 0 and deletes it.
    if (--record->refCount > 0)
        return true;
    const int index = IndexOfRecord(record);
    if (index >= 0)
        DeleteRecordAt(index);
    return true;
}

void ResourcePoolBase::DeleteRecordAt(int index) {
    // Out of the array before it is deleted: a resource's destructor may give
    // other resources back to this same pool.
    ResourcePoolRecordBase* record = records[index];
    // Removing an element deletes it, so the slot is emptied first and the record survives until
    // the delete below.
    records[index] = nullptr;
    records.RemoveAt(index);
    auto mapped = byResource.find(record->resource);
    // emplace keeps an existing entry, so the one found may belong to another record and must then
    // stay.
    if (mapped != byResource.end() && mapped->second == record)
        byResource.erase(mapped);
    delete record;
}

void ResourcePoolBase::DeleteAllRecords() {
    // The count is read again each round, because deleting one resource can remove further
    // records. Reference counts are ignored here.
    while (records.count > 0)
        DeleteRecordAt(0);
}

}  // namespace Resource
}  // namespace Tovra
