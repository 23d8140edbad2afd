#pragma once
// The scene component through which a container talks to one device: it holds the device id,
// shares the pooled client of that id with every component naming it, opens the device when it
// becomes active in a running scene and forwards the plug-in's message calls.
#include <vector>

#include "Device/PropertyVRDevice.h"
#include "Resource/ResourceVRDIClient.h"
#include "Scene/AnimatableComponent.h"

namespace Tovra {
namespace Message {
class VRMessage;
}
namespace Device {

class VRDeviceComponent : public Scene::AnimatableComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr int kLastErrorTextSize = 1024;

    VRDeviceComponent();
    ~VRDeviceComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Applies the group, then opens the device in a running scene (not in editor mode).
    void OnLoaded() override;
    // "Open Device" and "Close Device"; any text answers true.
    bool RunCommand(const char* command) override;
    // Opens the device when active under an enabled container, else closes it (not in editor mode).
    bool SetActive(bool active) override;
    bool Update() override;

    // Gives back the held client, takes the one of DeviceID and joins the World's updates.
    virtual bool OpenDevice();
    // Gives back the held client; the last component holding it closes the device first. False
    // without a client or when that close fails.
    virtual bool CloseDevice();
    virtual bool SendMessage(Message::VRMessage* message);
    virtual bool SendRecvMessage(Message::VRMessage* request, Message::VRMessage* reply);
    virtual bool PeekMessage(Message::VRMessage* message);
    virtual bool PollMessage();
    // The plug-in's last error text; empty without a client or when the plug-in does not answer.
    virtual BasicType::String LastErrorText();

    Client::VRDIClient* GetClient() const { return client.GetClient(); }
    // "Open Device" and "Close Device", offered only in editor mode.
    const std::vector<const char*>& GetCommands() const { return commands; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyVRDevice deviceProperty;
    Resource::ResourceVRDIClient client;

private:
    // A World that is not in editor mode: the only place where devices open and close by themselves.
    bool InRunningWorld() const;

    std::vector<const char*> commands;
};

}  // namespace Device
}  // namespace Tovra
