/*
 * Implements the shared lifetime rules of GPU objects: the last Release goes through a virtual
 * hook, and a child keeps its device referenced and itself registered there from constructor to
 * destructor.
 */
#include "platform/gpu/GpuObject.h"

#include "platform/gpu/Device.h"

namespace Tovra {
namespace Gpu {

uint32_t Object::Release() {
    // Copied to a local because the hook may delete this object before the return.
    uint32_t left = --refs_;
    if (left == 0) {
        LastReferenceReleased();
    }
    return left;
}

void Object::LastReferenceReleased() {
    delete this;
}

namespace {
uint64_t NextUid() {
    static uint64_t last = 0;
    // Counts from 1, so 0 is not handed out as an id.
    return ++last;
}
}  // namespace

DeviceChild::DeviceChild(Device* device, const char* kind) : device_(device), kind_(kind), uid_(NextUid()) {
    device_->AddRef();
    device_->RegisterChild(this);
}

DeviceChild::~DeviceChild() {
    // Unregistering comes first, since the Release after it may drop the device's last reference.
    device_->UnregisterChild(this);
    device_->Release();
}

void DeviceChild::GetDevice(Device** device) const {
    if (!device) {
        return;
    }
    device_->AddRef();
    *device = device_;
}

}  // namespace Gpu
}  // namespace Tovra
