#pragma once
// Drives a motion device (a moving seat or platform behind a plug-in) from the orientation of the
// container it sits in: "Connect" once, then every frame the container's rotation in degrees.
#include "Device/VRDeviceComponent.h"

namespace Tovra {
namespace Device {

class MotionDeviceComponent : public VRDeviceComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr const char* kDefaultDeviceId = "3EAF5F20-BFC0-4FCE-8B0B-161602901747";

    MotionDeviceComponent();
    ~MotionDeviceComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Update() override;

    // An Euler angle in [0, 2 pi) as degrees in (-180, 180]: above 180 one turn is taken off.
    static float ToDegrees(float radians);
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    bool connected = false;
};

}  // namespace Device
}  // namespace Tovra
