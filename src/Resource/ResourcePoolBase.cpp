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
    for (int i = 0; i < records.count; ++i) {
        if (records[i]->resource == resource)
            return records[i];
    }
    return nullptr;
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
    if (!resource)
        return nullptr;
    ResourcePoolRecordBase* record = MakeRecord(keys, resource);
    record->refCount = 1;
    record->pool = this;
    record->resource = resource;
    records.Add(record);
    if (held)
        *held = &record->keys;
    return resource;
}

bool ResourcePoolBase::ReleaseResource(const void* resource) {
    if (!resource)
        return false;
    for (int i = 0; i < records.count; ++i) {
        ResourcePoolRecordBase* record = records[i];
        if (record->resource != resource)
            continue;
        if (--record->refCount > 0)
            return true;
        DeleteRecordAt(i);
        return true;
    }
    return false;
}

void ResourcePoolBase::DeleteRecordAt(int index) {
    // Out of the array before it is deleted: a resource's destructor may give
    // other resources back to this same pool.
    ResourcePoolRecordBase* record = records[index];
    records[index] = nullptr;
    records.RemoveAt(index);
    delete record;
}

void ResourcePoolBase::DeleteAllRecords() {
    while (records.count > 0)
        DeleteRecordAt(0);
}

}  // namespace Resource
}  // namespace Tovra
