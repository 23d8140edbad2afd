#pragma once
// Reference-counted base of every object of the GPU layer. Objects start with
// one reference owned by their creator; Release deletes at zero.
#include <cstdint>

namespace Tovra {
namespace Gpu {

class Device;

class Object {
public:
    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();
    uint32_t RefCount() const { return refs_; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

protected:
    Object() = default;
    virtual ~Object() = default;
    // Called when the last reference goes; the default deletes the object.
    virtual void LastReferenceReleased();

private:
    uint32_t refs_ = 1;
};

// An object made by a device. It holds a reference on its device for as long as
// it lives, so that releasing a device that still has objects reports them.
class DeviceChild : public Object {
public:
    // Adds a reference to the device for the caller, as the original interface does.
    void GetDevice(Device** device) const;
    Device* GetDeviceBorrowed() const { return device_; }
    const char* KindName() const { return kind_; }
    // Unique for the whole run, unlike addresses and GL names, which are reused.
    uint64_t Uid() const { return uid_; }

protected:
    DeviceChild(Device* device, const char* kind);
    ~DeviceChild() override;

private:
    Device* device_;
    const char* kind_;
    uint64_t uid_;
};

// Releases the object behind a pointer (if any) and clears the pointer.
template <class T>
inline void SafeRelease(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace Gpu
}  // namespace Tovra
