#pragma once
// Exposes the six bodies a body-tracking camera sees: every frame it asks the plug-in for fresh
// body data and copies it into six "KinectSkeleton" groups that scripts read.
#include "Device/Kinect/PropertyKinectSkeleton.h"
#include "Device/VRDeviceComponent.h"

namespace Tovra {
namespace Device {

class KinectSkeletonComponent : public VRDeviceComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr const char* kDefaultDeviceId = "141EAFE0-3046-4A78-A273-38D1E5462E14";

    KinectSkeletonComponent();
    ~KinectSkeletonComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // "GetUpdate", then "GetTrackedBodyData" into the same reply, then the copy; false without a client.
    bool Update() override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyKinectSkeleton bodies[kKinectBodyCount];
};

}  // namespace Device
}  // namespace Tovra
