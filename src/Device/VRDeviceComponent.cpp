/*
 * Ties a scene component to a pooled device client chosen by the id in its property group. Loading
 * and activation open or close the device only in a running World, while the two commands call the
 * same methods directly. OpenDevice fills the client handle and joins the World's updates;
 * CloseDevice gives the client back. The message calls go straight to the held client and answer
 * false when there is none.
 */
#include "Device/VRDeviceComponent.h"

#include <cstring>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Device/Client/VRDIClient.h"
#include "Resource/ResourcePoolMessages.h"
#include "Scene/World.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;
using BasicType::String;

namespace {
// The command list keeps pointers to these arrays, so they need static storage.
const char kOpenDeviceCommand[] = "Open Device";
const char kCloseDeviceCommand[] = "Close Device";
}  // namespace

VRDeviceComponent::VRDeviceComponent() {
    deviceProperty.owner = this;
    AddPropertyGroup(&deviceProperty);
    // The mode is read once, at construction, and decides only what is offered: RunCommand accepts
    // both texts in either mode.
    if (Scene::EditorMode) {
        commands.push_back(kOpenDeviceCommand);
        commands.push_back(kCloseDeviceCommand);
    }
}

VRDeviceComponent::~VRDeviceComponent() {
    client.Release();
    updateMember.Leave();
}

bool VRDeviceComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool VRDeviceComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, __LINE__, "Device\\VRDeviceComponent"))
        return false;
    // A version 0 record ends after its version number, so it succeeds without reading the base
    // data that Save writes next.
    return version == 0 || ComponentBase::Load(ar);
}

bool VRDeviceComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::VRDeviceComponent || AnimatableComponent::IsKindOfClass(className);
}

bool VRDeviceComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString VRDeviceComponent::GetClassName() const {
    return EngineNames::VRDeviceComponent;
}

Component::ComponentBase* VRDeviceComponent::Create() {
    return new VRDeviceComponent;
}

bool VRDeviceComponent::InRunningWorld() const {
    Component::ContainerComponent* world = GetWorld();
    return world && world->IsKindOf(EngineNames::World) && !static_cast<Scene::World*>(world)->editMode;
}

void VRDeviceComponent::OnLoaded() {
    // The groups are applied before the open, which reads the device id from one of them.
    for (int i = 0; i < GetOwnPropertyGroupCount(); ++i)
        GetOwnPropertyGroup(i)->Apply();
    if (owner && owner->GetInstance().enabled.value && InRunningWorld())
        OpenDevice();
}

bool VRDeviceComponent::SetActive(bool active) {
    AnimatableComponent::SetActive(active);
    // Outside a running World the active state still changes, but a device opened by command stays
    // as it is.
    if (!InRunningWorld())
        return true;
    if (active && owner && owner->IsEnabledInTree()) {
        OpenDevice();
    } else {
        CloseDevice();
    }
    return true;
}

bool VRDeviceComponent::RunCommand(const char* command) {
    // The null check comes first because strcmp must not be given a null pointer; a null or
    // unknown command does nothing.
    if (command && std::strcmp(command, kOpenDeviceCommand) == 0) {
        OpenDevice();
    } else if (command && std::strcmp(command, kCloseDeviceCommand) == 0) {
        CloseDevice();
    }
    return true;
}

bool VRDeviceComponent::Update() {
    // There is no work per frame here. CloseDevice does not leave the World's updates, so an
    // override must expect to run without a client.
    return true;
}

bool VRDeviceComponent::OpenDevice() {
    const String& deviceId = deviceProperty.deviceId.value;
    // The handle refuses an empty id before its pool sees it; the pool's line still reports it.
    if (!deviceId.IsNotEmpty()) {
        client.Release();
        Resource::LogPoolMessage(Resource::PoolMessage::VRDIClientError, deviceId.GetText());
        return false;
    }
    if (!client.Open(deviceId))
        return false;
    // Leaving first keeps a second open from joining twice and lets a component that has changed
    // Worlds join the current one. Without a World it stays out of the updates.
    updateMember.Leave();
    if (Scene::WorldMembershipHost* world = Scene::FindWorldMemberships(this))
        updateMember.Join(world->GetUpdateMembers());
    return true;
}

bool VRDeviceComponent::CloseDevice() {
    Client::VRDIClient* shared = client.GetClient();
    if (!shared)
        return false;
    // Other components naming the device go on using it: this one only lets go. The last one to
    // let go closes it, and the next open opens it again.
    const bool closed = client.HolderCount() > 1 || shared->CloseDevice();
    // Given back only after the holder count and the close, since both need the client still held.
    // With two holders the count of 2 skips the close and the answer is true; with one, the answer
    // is that of the close.
    client.Release();
    return closed;
}

bool VRDeviceComponent::SendMessage(Message::VRMessage* message) {
    Client::VRDIClient* shared = client.GetClient();
    return shared && shared->SendMessage(message);
}

bool VRDeviceComponent::SendRecvMessage(Message::VRMessage* request, Message::VRMessage* reply) {
    Client::VRDIClient* shared = client.GetClient();
    return shared && shared->SendRecvMessage(request, reply);
}

bool VRDeviceComponent::PeekMessage(Message::VRMessage* message) {
    Client::VRDIClient* shared = client.GetClient();
    return shared && shared->PeekMessage(message);
}

bool VRDeviceComponent::PollMessage() {
    Client::VRDIClient* shared = client.GetClient();
    return shared && shared->PollMessage();
}

String VRDeviceComponent::LastErrorText() {
    Client::VRDIClient* shared = client.GetClient();
    if (!shared)
        return String();
    // Zero-filled, so the text is a valid empty string even if the call succeeds without writing
    // to it.
    char text[kLastErrorTextSize] = {0};
    if (!shared->GetLastError(text, kLastErrorTextSize))
        return String();
    return String(text);
}

}  // namespace Device
}  // namespace Tovra
