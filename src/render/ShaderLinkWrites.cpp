/*
 * Remembers which records of one stage each provider wrote, and under which stamp. Begin opens an
 * entry, Note adds records to it, and End stores the change serial and closes it. Find returns an
 * entry only while its stamp matches and its bytes came from that provider alone.
 */
#include "render/ShaderLinkWrites.h"

#include <algorithm>

namespace Tovra {
namespace Renderer {

const ShaderLinkWrites::Entry* ShaderLinkWrites::Find(const void* link, uint64_t stamp) const {
    for (const Entry& entry : entries)
        if (entry.link == link)
            return entry.stamp == stamp && entry.keepable ? &entry : nullptr;
    return nullptr;
}

void ShaderLinkWrites::Begin(const void* link, uint64_t stamp) {
    Entry* slot = nullptr;
    for (Entry& entry : entries)
        if (entry.link == link)
            slot = &entry;
    if (!slot) {
        // Entries are reused in rotation: after eight distinct links, the ninth takes entry 0.
        slot = &entries[next];
        next = (next + 1) % kEntries;
    }
    slot->link = link;
    slot->stamp = stamp;
    slot->serial = 0;
    slot->keepable = true;
    slot->records.clear();
    recording = slot;
}

void ShaderLinkWrites::Note(int32_t record, bool firstInPass) {
    std::vector<int32_t>& records = recording->records;
    // A provider may write a record twice. The repeat is no longer the first write in the pass, so
    // it must leave here before it clears keepable.
    if (std::find(records.begin(), records.end(), record) != records.end())
        return;
    if (!firstInPass)
        recording->keepable = false;
    records.push_back(record);
}

void ShaderLinkWrites::End(uint64_t serial) {
    if (recording)
        recording->serial = serial;
    recording = nullptr;
}

void ShaderLinkWrites::Clear() {
    for (Entry& entry : entries) {
        entry.link = nullptr;
        entry.keepable = false;
        entry.records.clear();
    }
    recording = nullptr;
}

}  // namespace Renderer
}  // namespace Tovra
