#pragma once
// The "VRDevice" group of a device component: the id of the device it talks to.
#include "Component/PropertyGroup.h"
#include "Component/TypeString.h"

namespace Tovra {
namespace Device {

class PropertyVRDevice : public Component::PropertyGroup {
public:
    PropertyVRDevice();
    ~PropertyVRDevice() override;

    // Empty by default; each device component sets its own.
    Component::TypeString deviceId;
};

}  // namespace Device
}  // namespace Tovra
