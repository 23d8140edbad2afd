#pragma once
// Feeds a gesture-recognition plug-in with a gesture database file and reports, per person, which
// gesture it detected with what confidence; while switched on it also keeps the six tracked bodies
// as the skeleton component does (in groups of its own that are not saved; scripts reach them as
// the component's groups made on request).
#include "Device/Kinect/PropertyGesture.h"
#include "Device/Kinect/PropertyKinectSkeleton.h"
#include "Device/VRDeviceComponent.h"

namespace Tovra {
namespace Device {

class GestureComponent : public VRDeviceComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr int kPersonCount = 6;
    static constexpr const char* kDefaultDeviceId = "141EAFE0-3046-4A78-A273-38D1E5462E15";

    GestureComponent();
    ~GestureComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // False while UseGBD is off.
    bool Update() override;
    // The six bodies, so that scripts read and write them by name and index as the skeleton
    // component's; being no own groups, they are still neither saved nor loaded.
    bool CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyGBD gbd;
    PropertyGesture persons[kPersonCount];
    PropertyKinectSkeleton bodies[kKinectBodyCount];

private:
    // Sends "SetGestureData" with the file's full path, when it is not empty and lies inside the
    // project's or the engine's folders.
    static bool OnGestureFileChanged(void* context, Component::TypeBase* value);
    void CopyPersons(const Message::VRMessage& reply);
};

}  // namespace Device
}  // namespace Tovra
