#pragma once
// The pool template family: a cache keyed by one, two or three keys that loads
// a resource on the first request, shares it with every later request with an
// equal key and deletes it when the last user gives it back. Each resource kind
// derives a pool from one of these and adds only its loader.
#include <cstdint>

#include "Resource/ResourcePoolBase.h"
#include "foundation/InternString.h"
#include "foundation/String.h"

namespace Tovra {
namespace Resource {

using BasicType::InternString;
using BasicType::String;

// How a record keeps its own copy of a key; a key type that refers to other
// objects specialises it so that the copy stands on its own.
template <class K>
struct ResourcePoolKeyCopy {
    explicit ResourcePoolKeyCopy(const K& source) : key(source) {}
    K key;
};

// The third key of pools with fewer keys.
struct ResourcePoolNoKey {};

// Sign of a three-way comparison, without the overflow of a difference.
template <class V>
inline int ComparePoolValues(const V& a, const V& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}
// Object keys order by address.
template <class P>
inline int ComparePoolPointers(P a, P b) {
    return ComparePoolValues(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b));
}
int ComparePoolTexts(const char* a, const char* b);
int ComparePoolNames(InternString a, InternString b);
String PoolIntText(int32_t value);

// The typed record and the typed acquire shared by the two- and three-key bases.
template <class T, class K1, class K2, class K3>
class ResourcePoolTyped : public ResourcePoolBase {
public:
    using Destroyer = void (*)(T*);

    class ResourcePoolRecord : public ResourcePoolRecordBase {
    public:
        ResourcePoolRecord(const KeyView& source, Destroyer destroyer)
            : key1(*static_cast<const K1*>(source.key[0])),
              key2(*static_cast<const K2*>(source.key[1])),
              key3(*static_cast<const K3*>(source.key[2])),
              destroy(destroyer) {
            keys.key[0] = &key1.key;
            keys.key[1] = &key2.key;
            keys.key[2] = &key3.key;
        }
        ~ResourcePoolRecord() override {
            if (destroy)
                destroy(static_cast<T*>(resource));
        }
        T* GetResource() const { return static_cast<T*>(resource); }

        ResourcePoolKeyCopy<K1> key1;
        ResourcePoolKeyCopy<K2> key2;
        ResourcePoolKeyCopy<K3> key3;
        Destroyer destroy;
    };

    // Gives one reference back; false when no record holds the resource.
    bool Release(T* resource) { return ReleaseResource(resource); }
    // The deleter of a kind whose class is complete where the pool is defined.
    static void DeleteResource(T* resource) { delete resource; }

protected:
    T* AcquireTyped(const K1& k1, const K2& k2, const K3& k3, const K1** out1, const K2** out2,
                    const K3** out3) {
        const KeyView request = {{&k1, &k2, &k3}};
        const KeyView* held = nullptr;
        T* resource = static_cast<T*>(AcquireKeys(request, &held));
        if (out1)
            *out1 = held ? static_cast<const K1*>(held->key[0]) : nullptr;
        if (out2)
            *out2 = held ? static_cast<const K2*>(held->key[1]) : nullptr;
        if (out3)
            *out3 = held ? static_cast<const K3*>(held->key[2]) : nullptr;
        return resource;
    }
    // How a cached resource is destroyed; given to every record it makes.
    virtual Destroyer GetResourceDestroyer() const = 0;

    ResourcePoolRecordBase* MakeRecord(const KeyView& keys, void*) override {
        return new ResourcePoolRecord(keys, GetResourceDestroyer());
    }
    static const K1& Key1(const KeyView& v) { return *static_cast<const K1*>(v.key[0]); }
    static const K2& Key2(const KeyView& v) { return *static_cast<const K2*>(v.key[1]); }
    static const K3& Key3(const KeyView& v) { return *static_cast<const K3*>(v.key[2]); }
};

// The base of every pool with one or two keys.
template <class T, class K1, class K2>
class ResourcePoolDoubleKey : public ResourcePoolTyped<T, K1, K2, ResourcePoolNoKey> {
    using Base = ResourcePoolTyped<T, K1, K2, ResourcePoolNoKey>;

public:
    using KeyView = ResourcePoolBase::KeyView;

    virtual int CompareKeys(const K1&, const K2&, const K1&, const K2&) const { return 0; }
    virtual bool IsKeyValid(const K1&) const { return true; }
    virtual String Key1ToText(const K1&) const { return String(); }
    virtual String Key2ToText(const K2&) const { return String(); }
    ~ResourcePoolDoubleKey() override {}
    virtual T* LoadResource(const K1&, const K2&) { return nullptr; }

    T* Acquire(const K1& k1, const K2& k2, const K1** out1 = nullptr, const K2** out2 = nullptr) {
        static const ResourcePoolNoKey none;
        return this->AcquireTyped(k1, k2, none, out1, out2, nullptr);
    }

protected:
    int CompareKeyViews(const KeyView& a, const KeyView& b) const override {
        return CompareKeys(Base::Key1(a), Base::Key2(a), Base::Key1(b), Base::Key2(b));
    }
    bool IsKeyViewValid(const KeyView& keys) const override { return IsKeyValid(Base::Key1(keys)); }
    void* LoadKeyView(const KeyView& keys) override {
        return LoadResource(Base::Key1(keys), Base::Key2(keys));
    }
};

// One key; the int second key never takes part and callers pass 0.
template <class T, class K>
class ResourcePoolSingleKey : public ResourcePoolDoubleKey<T, K, int32_t> {
public:
    int CompareKeys(const K& a1, const int32_t&, const K& b1, const int32_t&) const override {
        return CompareKey1(a1, b1);
    }
    String Key2ToText(const int32_t& value) const override { return PoolIntText(value); }
    T* LoadResource(const K& key, const int32_t&) override { return LoadResource(key); }

    virtual int CompareKey1(const K&, const K&) const { return 0; }
    virtual T* LoadResource(const K&) { return nullptr; }

    T* Acquire(const K& key, const K** out = nullptr) {
        return ResourcePoolDoubleKey<T, K, int32_t>::Acquire(key, 0, out, nullptr);
    }
};

// The base of the pools with three keys.
template <class T, class K1, class K2, class K3>
class ResourcePoolTripleKey : public ResourcePoolTyped<T, K1, K2, K3> {
    using Base = ResourcePoolTyped<T, K1, K2, K3>;

public:
    using KeyView = ResourcePoolBase::KeyView;

    virtual int CompareKeys(const K1&, const K2&, const K3&, const K1&, const K2&, const K3&) const {
        return 0;
    }
    virtual bool IsKeyValid(const K1&) const { return true; }
    virtual String Key1ToText(const K1&) const { return String(); }
    virtual String Key2ToText(const K2&) const { return String(); }
    virtual String Key3ToText(const K3&) const { return String(); }
    ~ResourcePoolTripleKey() override {}
    virtual T* LoadResource(const K1&, const K2&, const K3&) { return nullptr; }

    T* Acquire(const K1& k1, const K2& k2, const K3& k3, const K1** out1 = nullptr, const K2** out2 = nullptr,
               const K3** out3 = nullptr) {
        return this->AcquireTyped(k1, k2, k3, out1, out2, out3);
    }

protected:
    int CompareKeyViews(const KeyView& a, const KeyView& b) const override {
        return CompareKeys(Base::Key1(a), Base::Key2(a), Base::Key3(a), Base::Key1(b), Base::Key2(b),
                           Base::Key3(b));
    }
    bool IsKeyViewValid(const KeyView& keys) const override { return IsKeyValid(Base::Key1(keys)); }
    void* LoadKeyView(const KeyView& keys) override {
        return LoadResource(Base::Key1(keys), Base::Key2(keys), Base::Key3(keys));
    }
};

// Keyed by a text, compared byte by byte.
template <class T>
class ResourcePoolString : public ResourcePoolSingleKey<T, String> {
public:
    bool IsKeyValid(const String& key) const override { return key.IsNotEmpty(); }
    String Key1ToText(const String& key) const override { return key; }
    int CompareKey1(const String& a, const String& b) const override {
        return ComparePoolTexts(a.GetText(), b.GetText());
    }
};

// Keyed by a name and an int; names order by identity, not alphabetically.
template <class T>
class ResourcePoolInternStringKey : public ResourcePoolDoubleKey<T, InternString, int32_t> {
public:
    int CompareKeys(const InternString& a1, const int32_t& a2, const InternString& b1,
                    const int32_t& b2) const override {
        const int c = ComparePoolNames(a1, b1);
        return c != 0 ? c : ComparePoolValues(a2, b2);
    }
    String Key1ToText(const InternString& key) const override { return String(key.GetText()); }
    String Key2ToText(const int32_t& value) const override { return PoolIntText(value); }
};

// Keyed by two names, each by identity.
template <class T>
class ResourcePoolInternStringPair : public ResourcePoolDoubleKey<T, InternString, InternString> {
public:
    int CompareKeys(const InternString& a1, const InternString& a2, const InternString& b1,
                    const InternString& b2) const override {
        const int c = ComparePoolNames(a1, b1);
        return c != 0 ? c : ComparePoolNames(a2, b2);
    }
    String Key1ToText(const InternString& key) const override { return String(key.GetText()); }
    String Key2ToText(const InternString& key) const override { return String(key.GetText()); }
};

}  // namespace Resource
}  // namespace Tovra
