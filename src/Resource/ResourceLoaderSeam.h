#pragma once
// Where a resource kind plugs into its pool. The pools know their keys and
// their own messages; making and destroying the resource belongs to the code
// that owns the kind, which installs both functions here (several kinds live in
// layers above this one). Until a kind is installed every load fails cleanly:
// nothing is made and nothing is cached.
namespace Tovra {
namespace Resource {

template <class T, class... Args>
struct ResourceLoaderSeam {
    using Loader = T* (*)(Args...);
    using Destroyer = void (*)(T*);

    // Both or neither: a loaded resource must always have its deleter.
    void Install(Loader loader, Destroyer destroyer) {
        load = loader && destroyer ? loader : nullptr;
        destroy = loader && destroyer ? destroyer : nullptr;
    }
    bool IsInstalled() const { return load != nullptr; }
    T* Load(Args... args) const { return load ? load(args...) : nullptr; }

    Loader load = nullptr;
    Destroyer destroy = nullptr;
};

}  // namespace Resource
}  // namespace Tovra
