/*
 * Builds a property group holding one device id string and connects it to a default set shared by
 * all such groups.
 */
#include "Device/PropertyVRDevice.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Device {

namespace {
Component::PropertyDefault vrDeviceDefaults;
}  // namespace

PropertyVRDevice::PropertyVRDevice() {
    name = EngineNames::VRDevice;
    key = -1;
    AddProperty(new Component::Property("DeviceID", "", "", &deviceId, 0, 0, "DeviceID"));
    // Only a group that finds the set empty builds it, after its property is added.
    if (vrDeviceDefaults.IsEmpty())
        BuildDefaults(vrDeviceDefaults);
    defaults = &vrDeviceDefaults;
}

PropertyVRDevice::~PropertyVRDevice() {}

}  // namespace Device
}  // namespace Tovra
