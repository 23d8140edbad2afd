#include "Component/LoadIdMap.h"

#include <algorithm>
#include <memory>

namespace Tovra {
namespace Component {

namespace {

// The maps of the loads reading now (loads nest: a component may load a file of its own). Loads run
// on the UI thread, as the id registry does.
std::vector<LoadIdMap*>& LiveMaps() {
    static std::vector<LoadIdMap*> maps;
    return maps;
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
        waitingFor.erase(waiter.reference);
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
    waiting[stored].push_back(Waiter{reference, settle});
    waitingFor.emplace(reference, stored);
}

void LoadIdMap::Forget(const void* reference) {
    for (LoadIdMap* map : LiveMaps()) {
        map->Drop(reference);
    }
}

void LoadIdMap::Drop(const void* reference) {
    auto named = waitingFor.find(reference);
    if (named == waitingFor.end()) {
        return;
    }
    auto found = waiting.find(named->second);
    waitingFor.erase(named);
    if (found == waiting.end()) {
        return;
    }
    std::vector<Waiter>& waiters = found->second;
    auto own = std::find_if(waiters.begin(), waiters.end(),
                            [reference](const Waiter& w) { return w.reference == reference; });
    if (own != waiters.end()) {
        *own = waiters.back();
        waiters.pop_back();
    }
    if (waiters.empty()) {
        waiting.erase(found);
    }
}

}  // namespace Component
}  // namespace Tovra
