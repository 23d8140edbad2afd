#pragma once
// What each stamped provider last wrote into one stage's constants, so that a draw whose
// provider has nothing new to write keeps those constants instead of writing them again.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Renderer {

class ShaderLinkWrites {
public:
    struct Entry {
        const void* link = nullptr;
        uint64_t stamp = 0;
        // The stage's change serial once the provider had written: a record changed after it
        // no longer holds what the provider left.
        uint64_t serial = 0;
        // False when the provider wrote a constant another provider had written in the same pass:
        // the bytes then depend on that other write too.
        bool keepable = false;
        std::vector<int32_t> records;
    };

    // The entry of the link written with this stamp; null when there is none.
    const Entry* Find(const void* link, uint64_t stamp) const;
    // Starts recording the link's writes; the oldest entry makes room when all are taken.
    void Begin(const void* link, uint64_t stamp);
    // A write of the recording provider (the record's first in the pass or not).
    void Note(int32_t record, bool firstInPass);
    void End(uint64_t serial);
    bool Recording() const { return recording != nullptr; }
    void Clear();

private:
    static constexpr int kEntries = 8;
    Entry entries[kEntries];
    Entry* recording = nullptr;
    int next = 0;
};

}  // namespace Renderer
}  // namespace Tovra
