#pragma once
// A pointer to a container or component the GUI does not own that becomes null when its object
// is destroyed: event handlers (scripts) may remove the very objects the pointer state refers to.
namespace Tovra {
namespace Gui {

template <class T>
class WatchedPtr {
public:
    WatchedPtr() = default;
    WatchedPtr(T* object) { Set(object); }  // NOLINT: stands in for a plain pointer
    WatchedPtr(const WatchedPtr& other) { Set(other.object); }
    WatchedPtr& operator=(const WatchedPtr& other) {
        Set(other.object);
        return *this;
    }
    WatchedPtr& operator=(T* value) {
        Set(value);
        return *this;
    }
    ~WatchedPtr() { Set(nullptr); }

    operator T*() const { return object; }
    T* operator->() const { return object; }
    T* Get() const { return object; }

private:
    // Moves the destruction watch from the old object to the new one.
    void Set(T* value);

    T* object = nullptr;
};

}  // namespace Gui
}  // namespace Tovra
