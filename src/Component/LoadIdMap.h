#pragma once
// The ids one load gave the objects it read, by the ids its file stored. A stored id that another live
// object holds is loaded as a fresh id, and whatever else the same load names by that stored id (its
// links, the component ids its values hold) follows the object: the file is read as it was written,
// whichever objects the program made before it.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/Archive.h"

namespace Tovra {
namespace Component {

class LoadIdMap : public FileIO::ArchiveLoadState {
public:
    // Settles a reference that waited for an object of its load: it names `loaded` now where the file
    // said `stored`.
    using Settle = void (*)(void* reference, uint64_t stored, uint64_t loaded);

    LoadIdMap();
    ~LoadIdMap() override;
    LoadIdMap(const LoadIdMap&) = delete;
    LoadIdMap& operator=(const LoadIdMap&) = delete;

    // The map of the load that reads through this archive, made with its first id.
    static LoadIdMap& Of(FileIO::Archive& ar);

    // The id the object stored as `stored` got in this load; false while none was read.
    bool Find(uint64_t stored, uint64_t& loaded) const;
    // The object stored as `stored` was registered as `loaded`: the references of the load that wait
    // for it are settled. The first object read under a stored id is the one the load names by it.
    void Loaded(uint64_t stored, uint64_t loaded);
    // A reference read before the object it names: settled when the load reads that object, left as
    // it is when the load reads none.
    void Wait(void* reference, uint64_t stored, Settle settle);
    // The reference is destroyed or pointed elsewhere: no load settles it any more.
    static void Forget(const void* reference);
    // True while a load that is still reading may settle the reference.
    static bool Waits(const void* reference);

private:
    struct Waiter {
        void* reference;
        Settle settle;
    };
    struct Place {
        uint64_t stored;
        size_t index;  // in the waiters of that id
    };
    void Drop(const void* reference);

    std::unordered_map<uint64_t, uint64_t> loadedIds;
    std::unordered_map<uint64_t, std::vector<Waiter>> waiting;  // by the stored id they name
    std::unordered_map<const void*, Place> places;              // each waiter's place, to drop it at once
};

}  // namespace Component
}  // namespace Tovra
