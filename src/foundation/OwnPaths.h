#pragma once

#include <atomic>

#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

// The file an object was last loaded from or saved to, and its folder.
struct OwnPaths {
    Path path;
    Path folder;
};

// Paths held by an archive and the objects it loads or saves, counted by hand so that an object holds
// them in one pointer. A block made by an object for itself is never shared: with one holder the block
// is changed in place.
struct HeldOwnPaths {
    OwnPaths paths;
    std::atomic<int> holders{1};
};

inline HeldOwnPaths* HoldOwnPaths(HeldOwnPaths* held) {
    if (held != nullptr) {
        held->holders.fetch_add(1, std::memory_order_relaxed);
    }
    return held;
}

inline void ReleaseOwnPaths(HeldOwnPaths* held) {
    if (held != nullptr && held->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete held;
    }
}

}  // namespace FileIO
}  // namespace Tovra
