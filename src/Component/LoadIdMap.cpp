#include "Component/LoadIdMap.h"

#include <algorithm>
#include <memory>

namespace Tovra {
namespace Component {

namespace {

// The maps of the loads reading now (loads nest: a component may load a file of its own). Loads run
// on the UI thread, as the id registry does. Never destroyed: links that die at exit still ask it.
std::vector<LoadIdMap*>& LiveMaps() {
    static std::vector<LoadIdMap*>* maps = new std::vector<LoadIdMap*>;
    return *maps;
}

}  // namespace

LoadIdMap::LoadIdMap() {
    LiveMaps().push_back(this);
}

LoadIdMap::~LoadIdMap() {
    std::vector<LoadIdMap*>& maps = LiveMaps();
    maps.erase(std::remove(maps.begin(), maps.end(), this), maps.end());
}

LoadIdMap& LoadIdMap::Of(FileIO::Archive& ar) {
    auto* map = dynamic_cast<LoadIdMap*>(ar.GetLoadState());
    if (map == nullptr) {
        map = new LoadIdMap;
        ar.SetLoadState(std::unique_ptr<FileIO::ArchiveLoadState>(map));
    }
    return *map;
}

bool LoadIdMap::Find(uint64_t stored, uint64_t& loaded) const {
    auto found = loadedIds.find(stored);
    if (found == loadedIds.end()) {
        return false;
    }
    loaded = found->second;
    return true;
}

void LoadIdMap::Loaded(uint64_t stored, uint64_t loaded) {
    if (stored == 0 || !loadedIds.emplace(stored, loaded).second) {
        return;
    }
    auto found = waiting.find(stored);
    if (found == waiting.end()) {
        return;
    }
    const std::vector<Waiter> settled = std::move(found->second);
    waiting.erase(found);
    for (const Waiter& waiter : settled) {
        places.erase(waiter.reference);
    }
    for (const Waiter& waiter : settled) {
        waiter.settle(waiter.reference, stored, loaded);
    }
}

void LoadIdMap::Wait(void* reference, uint64_t stored, Settle settle) {
    Drop(reference);
    if (stored == 0) {
        return;
    }
    std::vector<Waiter>& waiters = waiting[stored];
    places.emplace(reference, Place{stored, waiters.size()});
    waiters.push_back(Waiter{reference, settle});
}

void LoadIdMap::Forget(const void* reference) {
    for (LoadIdMap* map : LiveMaps()) {
        map->Drop(reference);
    }
}

bool LoadIdMap::Waits(const void* reference) {
    for (LoadIdMap* map : LiveMaps()) {
        if (map->places.count(reference) != 0) {
            return true;
        }
    }
    return false;
}

void LoadIdMap::Drop(const void* reference) {
    auto own = places.find(reference);
    if (own == places.end()) {
        return;
    }
    const Place place = own->second;
    places.erase(own);
    auto found = waiting.find(place.stored);
    if (found == waiting.end() || place.index >= found->second.size()) {
        return;
    }
    std::vector<Waiter>& waiters = found->second;
    // The last waiter of the id takes the dropped one's place.
    if (place.index + 1 != waiters.size()) {
        waiters[place.index] = waiters.back();
        places[waiters[place.index].reference].index = place.index;
    }
    waiters.pop_back();
    if (waiters.empty()) {
        waiting.erase(found);
    }
}

}  // namespace Component
}  // namespace Tovra
