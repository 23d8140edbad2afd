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

// The links bound to one object, ordered by address so that a link leaves by bisection.
template <class T>
class LinkArray {
public:
    bool Add(Link<T>* link) {
        auto it = std::lower_bound(links.begin(), links.end(), link, std::less<Link<T>*>());
        if (it != links.end() && *it == link) {
            return false;
        }
        links.insert(it, link);
        return true;
    }
    bool Remove(Link<T>* link) {
        auto it = std::lower_bound(links.begin(), links.end(), link, std::less<Link<T>*>());
        if (it == links.end() || *it != link) {
            return false;
        }
        links.erase(it);
        return true;
    }
    bool Contains(Link<T>* link) const {
        return std::binary_search(links.begin(), links.end(), link, std::less<Link<T>*>());
    }
    int GetCount() const { return static_cast<int>(links.size()); }
    Link<T>* GetAt(int index) const { return links[index]; }
    // Hands the links over, leaving this array empty.
    std::vector<Link<T>*> TakeAll() {
        std::vector<Link<T>*> taken;
        taken.swap(links);
        return taken;
    }

private:
    std::vector<Link<T>*> links;
};

// The process-wide registry of component ids, hashed by id, with the links that wait for an
// id nobody registered yet. Equal ids (a file loaded twice without new ids) stand side by side; every
// object removes only its own record.
template <class T>
class LinkableManager {
public:
    struct Record {
        T* object;
        const Linkable<T>* holder;  // the id part of the object, which removes the record as it dies
        uint64_t order;             // registration order: among equal ids the newest is found
    };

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
        auto own = byHolder.find(holder);
        if (own != byHolder.end()) {
            EraseFromGroup(own->second.id, own->second.order);
        }
        object->id = newId;
        ++changes;
        const uint64_t order = ++registered;
        table[newId].emplace(order, Record{object, holder, order});
        if (own != byHolder.end()) {
            own->second = Place{newId, order};
        } else {
            byHolder.emplace(holder, Place{newId, order});
        }
        ResolveWaitingLinks(object);
        return true;
    }

    T* Find(uint64_t searched) const {
        if (searched == 0) {
            return nullptr;
        }
        auto group = table.find(searched);
        return group == table.end() || group->second.empty() ? nullptr
                                                             : group->second.rbegin()->second.object;
    }

    // Removes the record of this very object under the id.
    bool RemoveRecord(uint64_t recordId, const Linkable<T>* holder) {
        auto own = byHolder.find(holder);
        if (own == byHolder.end() || own->second.id != recordId) {
            return false;
        }
        EraseFromGroup(own->second.id, own->second.order);
        byHolder.erase(own);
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

    int GetCount() const { return static_cast<int>(byHolder.size()); }
    // Counts the registrations and removals: Find answers every id as before while it stays.
    uint64_t GetChangeCount() const { return changes; }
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

    void EraseFromGroup(uint64_t groupId, uint64_t order) {
        auto group = table.find(groupId);
        if (group == table.end()) {
            return;
        }
        group->second.erase(order);
        if (group->second.empty()) {
            table.erase(group);
        }
    }

    // Where an object's record is: its id and its registration order.
    struct Place {
        uint64_t id;
        uint64_t order;
    };

    // LinkableTable: hashed by id; objects of one id ordered by registration, so that the newest
    // is found, and any one removed, without walking the others: a file that repeats one record
    // (equal ids) loads and tears down in linear time.
    std::unordered_map<uint64_t, std::map<uint64_t, Record>> table;
    std::unordered_map<const Linkable<T>*, Place> byHolder;
    uint64_t registered = 0;
    uint64_t changes = 0;
    std::vector<std::unique_ptr<NullRecord>> waiting;  // NullTable
};

// The lookup through which every script binding turns a component handle into a component; null for
// id 0 and for ids nobody registered.
ComponentBase* FindComponentById(uint64_t id);

}  // namespace Component
}  // namespace Tovra
