#pragma once
// Reads a motion-capture suit through its plug-in: after the open it has the plug-in connect to
// the capture server, and every frame it copies 59 bones' positions and orientations.
#include "Device/Motion/PropertyNeuron.h"
#include "Device/VRDeviceComponent.h"

namespace Tovra {
namespace Device {

class NeuronComponent : public VRDeviceComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr int kBoneCount = 59;
    static constexpr const char* kDefaultDeviceId = "56E69E3B-2668-46AB-981A-820155FC82B8";

    NeuronComponent();
    ~NeuronComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Once connected: "GetBoneData" and the copy of every bone.
    bool Update() override;
    // The base's open, then "TCPConnect".
    bool OpenDevice() override;
    // "DisConnect" while the device is still open, then the close.
    bool CloseDevice() override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyNeuron bones[kBoneCount];
    bool connected = false;
};

}  // namespace Device
}  // namespace Tovra
