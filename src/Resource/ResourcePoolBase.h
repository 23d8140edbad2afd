#pragma once
// The untyped core shared by every resource pool: a sorted array of records,
// each holding one cached resource with its reference count and its keys.
// The typed pool templates (ResourcePool.h) only say how keys compare, how a
// record copies them and how a resource is loaded and destroyed.
#include <cstdint>
#include <unordered_map>

#include "foundation/SortedArray.h"

namespace Tovra {
namespace Resource {

class ResourcePoolBase {
public:
    // The keys of one request or of one record; unused slots are null.
    struct KeyView {
        const void* key[3];
    };

    class ResourcePoolRecordBase {
    public:
        virtual ~ResourcePoolRecordBase();

        int32_t refCount = 1;
        ResourcePoolBase* pool = nullptr;
        void* resource = nullptr;
        KeyView keys = {{nullptr, nullptr, nullptr}};  // points into the record's own copies
    };

    // Records ordered by the pool's key comparison; removing a record deletes it.
    class ResourcePoolArray
        : public DataCollection::SortedInstanceArray<const KeyView*, ResourcePoolRecordBase*> {
    public:
        explicit ResourcePoolArray(const ResourcePoolBase* owner) : pool(owner) {}
        const KeyView* KeyOf(ResourcePoolRecordBase* const& record) const override;
        int CompareKeys(const KeyView* elementKeys, const KeyView* keys) const override;

    private:
        const ResourcePoolBase* pool;
    };

    ResourcePoolBase();
    virtual ~ResourcePoolBase();
    ResourcePoolBase(const ResourcePoolBase&) = delete;
    ResourcePoolBase& operator=(const ResourcePoolBase&) = delete;

    int GetRecordCount() const { return records.GetCount(); }
    const ResourcePoolRecordBase* GetRecord(int index) const { return records[index]; }
    // The record holding the resource, or null.
    const ResourcePoolRecordBase* FindRecord(const void* resource) const;

protected:
    // Answers the cached resource for the keys (one more reference), or loads and
    // caches it; null for refused keys and failed loads, which are never cached.
    // held receives the record's own keys.
    void* AcquireKeys(const KeyView& keys, const KeyView** held);
    // Gives one reference back; false when no record holds the resource.
    bool ReleaseResource(const void* resource);
    // Deletes every record, and so every cached resource, in array order.
    void DeleteAllRecords();
    void DeleteRecordAt(int index);

    virtual int CompareKeyViews(const KeyView& a, const KeyView& b) const = 0;
    virtual bool IsKeyViewValid(const KeyView& keys) const = 0;
    virtual void* LoadKeyView(const KeyView& keys) = 0;
    // A record owning copies of the keys and the resource.
    virtual ResourcePoolRecordBase* MakeRecord(const KeyView& keys, void* resource) = 0;

    ResourcePoolArray records;

private:
    // The record of each cached resource: giving one back finds it without a scan.
    std::unordered_map<const void*, ResourcePoolRecordBase*> byResource;
    int IndexOfRecord(ResourcePoolRecordBase* record) const;
};

}  // namespace Resource
}  // namespace Tovra
