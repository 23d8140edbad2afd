#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Tovra {
namespace Component {

class ComponentBase;
template <class T>
class Link;
template <class T>
class Linkable;

// Above zero while a load only checks that the rest of a file reads through (nothing read is kept):
// ids read then are neither registered nor bound.
inline int& CheckOnlyLoadDepth() {
    static int depth = 0;
    return depth;
}

// A fresh component id: seconds of the current time in the high half, a wrapping counter in the low.
uint64_t NewComponentId();

// The links bound to one object, ordered by address so that a link leaves by bisection. Made by the
// first link: most objects are never linked to.
template <class T>
class LinkArray {
public:
    bool Add(Link<T>* link) {
        if (!links) {
            links.reset(new std::vector<Link<T>*>);
        }
        auto it = std::lower_bound(links->begin(), links->end(), link, std::less<Link<T>*>());
        if (it != links->end() && *it == link) {
            return false;
        }
        links->insert(it, link);
        return true;
    }
    bool Remove(Link<T>* link) {
        if (!links) {
            return false;
        }
        auto it = std::lower_bound(links->begin(), links->end(), link, std::less<Link<T>*>());
        if (it == links->end() || *it != link) {
            return false;
        }
        links->erase(it);
        return true;
    }
    bool Contains(Link<T>* link) const {
        return links && std::binary_search(links->begin(), links->end(), link, std::less<Link<T>*>());
    }
    int GetCount() const { return links ? static_cast<int>(links->size()) : 0; }
    Link<T>* GetAt(int index) const { return (*links)[index]; }
    // Hands the links over, leaving this array empty.
    std::vector<Link<T>*> TakeAll() {
        std::vector<Link<T>*> taken;
        if (links) {
            taken.swap(*links);
        }
        return taken;
    }

private:
    std::unique_ptr<std::vector<Link<T>*>> links;
};

// The process-wide registry of component ids, hashed by id, with the links that wait for an
// id nobody registered yet. Loads and fresh ids never give one id to two objects; equal ids that
// SetId is given anyway stand side by side, and every object removes only its own record.
template <class T>
class LinkableManager {
public:
    static LinkableManager& Instance() {
        // Objects destroyed after the registry at exit get a fresh one, which lives on.
        if (Destroyed()) {
            static LinkableManager* late = new LinkableManager;
            return *late;
        }
        static LinkableManager instance;
        return instance;
    }

    // Registers or re-keys an object; binds the links that waited for the id. Id 0 changes nothing.
    bool SetId(T* object, uint64_t newId) {
        if (newId == 0 || object == nullptr) {
            return false;
        }
        const Linkable<T>* holder = object;
        if (object->id != 0 && Erase(object->id, holder)) {
            --count;
        }
        object->id = newId;
        ++changes;
        const Record record{object, ++registered};
        auto placed = newest.emplace(newId, record);
        if (!placed.second) {
            // An equal id: the one registered before steps aside.
            const Record before = placed.first->second;
            older[newId].emplace(before.order, before);
            olderOrder.emplace(static_cast<const Linkable<T>*>(before.object), before.order);
            placed.first->second = record;
        }
        ++count;
        ResolveWaitingLinks(object);
        return true;
    }

    // A fresh id that no object holds and no link waits for: the clock's second and a counter alone
    // repeat the ids of a file written in the same second, or of an object loaded under such an id.
    uint64_t NewId() const {
        uint64_t fresh = NewComponentId();
        while (fresh == 0 || Find(fresh) != nullptr || CountWaitingLinks(fresh) > 0) {
            fresh = NewComponentId();
        }
        return fresh;
    }

    T* Find(uint64_t searched) const {
        if (searched == 0) {
            return nullptr;
        }
        auto found = newest.find(searched);
        return found == newest.end() ? nullptr : found->second.object;
    }

    // Removes the record of this very object under the id.
    bool RemoveRecord(uint64_t recordId, const Linkable<T>* holder) {
        if (!Erase(recordId, holder)) {
            return false;
        }
        --count;
        ++changes;
        return true;
    }

    void AddWaitingLink(Link<T>* link) {
        auto it = FindWaiting(link->id);
        if (it == waiting.end() || (*it)->id != link->id) {
            it = waiting.insert(it, std::unique_ptr<NullRecord>(new NullRecord{link->id, LinkArray<T>()}));
        }
        (*it)->waitingLinks.Add(link);
    }

    bool RemoveWaitingLink(Link<T>* link) {
        auto it = FindWaiting(link->id);
        if (it == waiting.end() || (*it)->id != link->id || !(*it)->waitingLinks.Remove(link)) {
            return false;
        }
        if ((*it)->waitingLinks.GetCount() == 0) {
            waiting.erase(it);
        }
        return true;
    }

    void ResolveWaitingLinks(T* object) {
        auto it = FindWaiting(object->id);
        if (it == waiting.end() || (*it)->id != object->id) {
            return;
        }
        std::unique_ptr<NullRecord> record = std::move(*it);
        waiting.erase(it);
        for (Link<T>* link : record->waitingLinks.TakeAll()) {
            link->target = object;
            object->linkManager.Add(link);
        }
    }

    int GetCount() const { return count; }
    // Counts the registrations and removals: Find answers every id as before while it stays.
    uint64_t GetChangeCount() const { return changes; }
    // The same count without reaching the registry, for lookups that keep their answers.
    static uint64_t ChangeCount() { return changes; }
    int GetWaitingIdCount() const { return static_cast<int>(waiting.size()); }
    int CountWaitingLinks(uint64_t waitedId) const {
        auto it = const_cast<LinkableManager*>(this)->FindWaiting(waitedId);
        return it == waiting.end() || (*it)->id != waitedId ? 0 : (*it)->waitingLinks.GetCount();
    }

private:
    struct NullRecord {
        uint64_t id;
        LinkArray<T> waitingLinks;
    };

    LinkableManager() = default;
    ~LinkableManager() { Destroyed() = true; }

    static bool& Destroyed() {
        static bool destroyed = false;
        return destroyed;
    }

    typename std::vector<std::unique_ptr<NullRecord>>::iterator FindWaiting(uint64_t waitedId) {
        return std::lower_bound(
            waiting.begin(), waiting.end(), waitedId,
            [](const std::unique_ptr<NullRecord>& r, uint64_t key) { return r->id < key; });
    }

    struct Record {
        T* object;
        uint64_t order;  // registration order: among equal ids the newest is found
    };

    // Takes the holder's record out of the id's records; false when it holds none there.
    bool Erase(uint64_t recordId, const Linkable<T>* holder) {
        auto found = newest.find(recordId);
        if (found == newest.end()) {
            return false;
        }
        auto group = older.find(recordId);
        if (static_cast<const Linkable<T>*>(found->second.object) == holder) {
            if (group == older.end()) {
                newest.erase(found);
                return true;
            }
            // The newest of the older records of the id takes its place.
            auto last = std::prev(group->second.end());
            found->second = last->second;
            olderOrder.erase(static_cast<const Linkable<T>*>(last->second.object));
            group->second.erase(last);
        } else {
            auto own = olderOrder.find(holder);
            if (own == olderOrder.end() || group == older.end()) {
                return false;
            }
            auto record = group->second.find(own->second);
            if (record == group->second.end() ||
                static_cast<const Linkable<T>*>(record->second.object) != holder) {
                return false;
            }
            group->second.erase(record);
            olderOrder.erase(own);
        }
        if (group->second.empty()) {
            older.erase(group);
        }
        return true;
    }

    // LinkableTable: one record per id, hashed by id. Ids held by more than one object (set so by
    // hand) keep their older records apart, ordered by registration, so that the newest is found and
    // any one removed without walking the others; the common single record costs one small entry.
    std::unordered_map<uint64_t, Record> newest;
    std::unordered_map<uint64_t, std::map<uint64_t, Record>> older;
    std::unordered_map<const Linkable<T>*, uint64_t> olderOrder;  // each older record's order
    int count = 0;
    uint64_t registered = 0;
    // Shared with the registry made after this one at exit: it only ever grows.
    static inline uint64_t changes = 0;
    std::vector<std::unique_ptr<NullRecord>> waiting;  // NullTable
};

// The lookup through which every script binding turns a component handle into a component; null for
// id 0 and for ids nobody registered.
ComponentBase* FindComponentById(uint64_t id);

}  // namespace Component
}  // namespace Tovra
