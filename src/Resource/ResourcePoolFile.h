#pragma once
// The pool templates keyed by Paths. A Path key is the alias, the full text of
// the Path it hangs off (if any) and the relative text: "$project/a.png" and
// "$enginedata/a.png" are two resources, not one.
#include <memory>

#include "Resource/ResourcePool.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

using FileIO::Path;

// A record's Path key owns a copy of the Path it hangs off, flattened to its
// full text, so the key stays valid after the caller's base Path is gone.
template <>
struct ResourcePoolKeyCopy<Path> {
    explicit ResourcePoolKeyCopy(const Path& source);
    ResourcePoolKeyCopy(const ResourcePoolKeyCopy&) = delete;
    ResourcePoolKeyCopy& operator=(const ResourcePoolKeyCopy&) = delete;

    std::unique_ptr<Path> baseCopy;
    Path key;
};

// Alias text, then the full text of the base Path, then the relative text, byte-wise.
int ComparePoolPaths(const Path& a, const Path& b);
// The "$alias/relative" text of a key.
String PoolPathText(const Path& path);

template <class T>
class ResourcePoolFile : public ResourcePoolSingleKey<T, Path> {
public:
    bool IsKeyValid(const Path& key) const override { return key.GetRelative().GetLength() > 0; }
    String Key1ToText(const Path& key) const override { return PoolPathText(key); }
    int CompareKey1(const Path& a, const Path& b) const override { return ComparePoolPaths(a, b); }
};

template <class T>
class ResourcePoolFilePair : public ResourcePoolDoubleKey<T, Path, Path> {
public:
    bool IsKeyValid(const Path& key) const override { return key.GetRelative().GetLength() > 0; }
    int CompareKeys(const Path& a1, const Path& a2, const Path& b1, const Path& b2) const override {
        const int c = ComparePoolPaths(a1, b1);
        return c != 0 ? c : ComparePoolPaths(a2, b2);
    }
    String Key1ToText(const Path& key) const override { return PoolPathText(key); }
    String Key2ToText(const Path& key) const override { return PoolPathText(key); }
};

// A Path and an object pointer (a material), the pointer ordered by address.
template <class T, class K2>
class ResourcePoolFileKey : public ResourcePoolDoubleKey<T, Path, K2> {
public:
    bool IsKeyValid(const Path& key) const override { return key.GetRelative().GetLength() > 0; }
    int CompareKeys(const Path& a1, const K2& a2, const Path& b1, const K2& b2) const override {
        const int c = ComparePoolPaths(a1, b1);
        return c != 0 ? c : ComparePoolPointers(a2, b2);
    }
    String Key1ToText(const Path& key) const override { return PoolPathText(key); }
    String Key2ToText(const K2& key) const override { return String(key ? "true" : "false"); }
};

template <class T>
class ResourcePoolFilePairKey : public ResourcePoolTripleKey<T, Path, Path, int32_t> {
public:
    bool IsKeyValid(const Path& key) const override { return key.GetRelative().GetLength() > 0; }
    int CompareKeys(const Path& a1, const Path& a2, const int32_t& a3, const Path& b1, const Path& b2,
                    const int32_t& b3) const override {
        int c = ComparePoolPaths(a1, b1);
        if (c == 0)
            c = ComparePoolPaths(a2, b2);
        return c != 0 ? c : ComparePoolValues(a3, b3);
    }
    String Key1ToText(const Path& key) const override { return PoolPathText(key); }
    String Key2ToText(const Path& key) const override { return PoolPathText(key); }
    String Key3ToText(const int32_t& value) const override { return PoolIntText(value); }
};

}  // namespace Resource
}  // namespace Tovra
