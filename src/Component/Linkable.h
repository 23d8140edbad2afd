#pragma once

#include "Component/ArchiveFields.h"
#include "Component/LinkableManager.h"
#include "Component/LoadIdMap.h"

#include <cstdint>

namespace Tovra {
namespace FileIO {
class Archive;
}  // namespace FileIO

namespace Component {

// The 64-bit id embedded in every component, with the links currently bound to it. T derives from
// Linkable<T> (the component base).
template <class T>
class Linkable {
public:
    Linkable() : id(0) {}
    // Empties every link bound to the object and removes the object's own record.
    virtual ~Linkable() {
        for (Link<T>* link : linkManager.TakeAll()) {
            link->id = 0;
            link->target = nullptr;
        }
        if (id != 0) {
            LinkableManager<T>::Instance().RemoveRecord(id, this);
        }
    }
    Linkable(const Linkable&) = delete;
    Linkable& operator=(const Linkable&) = delete;

    virtual bool Save(FileIO::Archive& ar) const {
        ArchiveFields::WriteU64(ar, id);
        return true;
    }

    // Reads the stored id; a load with fresh ids adds the archive's offset. An id that another live
    // object holds is replaced by a fresh one, and the rest of the same load follows it (LoadIdMap).
    virtual bool Load(FileIO::Archive& ar) {
        uint64_t stored = 0;
        if (!ArchiveFields::ReadU64(ar, stored)) {
            return false;
        }
        if (CheckOnlyLoadDepth() > 0) {
            return true;
        }
        LinkableManager<T>& manager = LinkableManager<T>::Instance();
        uint64_t loaded = stored + ArchiveFields::GetIdOffset(ar);
        if (loaded == 0) {
            return true;
        }
        T* holder = manager.Find(loaded);
        if (holder != nullptr && holder != Self()) {
            loaded = manager.NewId();
        }
        manager.SetId(Self(), loaded);
        LoadIdMap::Of(ar).Loaded(stored, loaded);
        return true;
    }

    // An object without id gets a fresh one; one with an id keeps it.
    void AssignNewId() {
        if (id == 0) {
            LinkableManager<T>& manager = LinkableManager<T>::Instance();
            manager.SetId(Self(), manager.NewId());
        }
    }

    uint64_t GetId() const { return id; }

    uint64_t id;
    LinkArray<T> linkManager;

private:
    T* Self() { return static_cast<T*>(this); }
};

// A reference to a component by id, bound late: a link read before its target exists waits for the
// target's registration.
template <class T>
class Link {
public:
    Link() : id(0), target(nullptr) {}
    virtual ~Link() { Detach(); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    virtual bool Save(FileIO::Archive& ar) const {
        ArchiveFields::WriteU64(ar, id);
        return true;
    }

    // A link names the object its load read under the stored id, wherever that object's id went; one
    // read before that object waits for it. An id the load does not hold is taken as stored (plus the
    // offset of a load with fresh ids).
    virtual bool Load(FileIO::Archive& ar) {
        uint64_t stored = 0;
        if (!ArchiveFields::ReadU64(ar, stored)) {
            return false;
        }
        if (CheckOnlyLoadDepth() > 0) {
            return true;
        }
        Detach();
        if (stored == 0) {
            return true;
        }
        LoadIdMap& loads = LoadIdMap::Of(ar);
        if (!loads.Find(stored, id)) {
            id = stored + ArchiveFields::GetIdOffset(ar);
            loads.Wait(this, stored, &SettleLoaded);
        }
        Bind();
        return true;
    }

    void Set(T* newTarget) {
        if (newTarget == nullptr) {
            Detach();
            return;
        }
        if (newTarget == target) {
            return;
        }
        Detach();
        id = newTarget->id;
        target = newTarget;
        newTarget->linkManager.Add(this);
    }

    // The bound target; a target found by lookup is bound as a load binds it, so that its destruction
    // empties this link.
    T* Get() {
        if (target != nullptr || id == 0) {
            return target;
        }
        T* found = LinkableManager<T>::Instance().Find(id);
        if (found != nullptr) {
            LinkableManager<T>::Instance().RemoveWaitingLink(this);
            target = found;
            found->linkManager.Add(this);
        }
        return found;
    }

    bool IsBound() const { return target != nullptr; }

    uint64_t id;
    T* target;

private:
    void Bind() {
        if (id == 0) {
            return;
        }
        T* found = LinkableManager<T>::Instance().Find(id);
        if (found != nullptr) {
            target = found;
            found->linkManager.Add(this);
        } else {
            LinkableManager<T>::Instance().AddWaitingLink(this);
        }
    }

    static void SettleLoaded(void* reference, uint64_t, uint64_t loaded) {
        Link* link = static_cast<Link*>(reference);
        link->Detach();
        link->id = loaded;
        link->Bind();
    }

    // Leaves the very object it is bound to, or the waiting table; the link is then empty.
    void Detach() {
        LoadIdMap::Forget(this);
        if (target != nullptr) {
            target->linkManager.Remove(this);
        } else if (id != 0) {
            LinkableManager<T>::Instance().RemoveWaitingLink(this);
        }
        id = 0;
        target = nullptr;
    }
};

}  // namespace Component
}  // namespace Tovra
