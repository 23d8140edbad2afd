/*
 * Remembers, for one pair of stages, where the names asked for sit in their uniform and sampler
 * records. Find first compares the pair and its layout stamps, then probes a hash table keyed by
 * the pooled text pointer, and searches the records only on a miss. Names that neither stage has
 * are stored too, as -1, so asking for them again stays cheap.
 */
#include "render/ShaderSlotCache.h"

#include <cstddef>

#include "render/Shader.h"

namespace Tovra {
namespace Renderer {

namespace {

size_t SlotCacheHash(const char* key, size_t mask) {
    // Pooled texts are at least 8-byte aligned apart; mix the high bits down.
    const uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v >> 32) & mask;
}

}  // namespace

void ShaderSlotCache::Clear() {
    entries.clear();
    count = 0;
    cachedVertex = cachedPixel = nullptr;
    vertexLayout = pixelLayout = 0;
}

// Ends only because there is an empty entry to meet: Find keeps the table at most half full. The
// table must have been sized by Grow before this is called.
ShaderSlotCache::Entry* ShaderSlotCache::Probe(const char* key) {
    const size_t mask = entries.size() - 1;
    for (size_t i = SlotCacheHash(key, mask);; i = (i + 1) & mask)
        if (entries[i].key == key || entries[i].key == nullptr)
            return &entries[i];
}

void ShaderSlotCache::Grow() {
    std::vector<Entry> old;
    old.swap(entries);
    entries.resize(old.empty() ? 64 : old.size() * 2);
    for (const Entry& e : old)
        if (e.key)
            *Probe(e.key) = e;
}

ShaderSlot ShaderSlotCache::Find(const BasicType::InternString& name, ShaderImpl* vertex,
                                        ShaderObjectPixel* pixel) {
    const char* key = name.GetPooled();
    if (!key)
        return ShaderSlot();
    const uint64_t vLayout = vertex ? vertex->GetLayoutStamp() : 0;
    const uint64_t pLayout = pixel ? pixel->GetLayoutStamp() : 0;
    // The stamps catch a stage rebuilt at the same address, which the pointers alone would miss.
    if (vertex != cachedVertex || pixel != cachedPixel || vLayout != vertexLayout || pLayout != pixelLayout) {
        Clear();
        cachedVertex = vertex;
        cachedPixel = pixel;
        vertexLayout = vLayout;
        pixelLayout = pLayout;
    }
    Entry* e = entries.empty() ? nullptr : Probe(key);
    if (e && e->key)
        return e->slot;
    // With 64 entries the 33rd name doubles the table. Growing moves the entries, so e is probed
    // again.
    if (!e || (count + 1) * 2 > static_cast<int>(entries.size())) {
        Grow();
        e = Probe(key);
    }
    e->key = key;
    ++count;
    e->slot.vertex = vertex ? vertex->uniforms.IndexOf(name) : -1;
    e->slot.pixel = pixel ? pixel->uniforms.IndexOf(name) : -1;
    e->slot.texture = pixel ? pixel->samplers.IndexOf(name) : -1;
    return e->slot;
}

}  // namespace Renderer
}  // namespace Tovra
