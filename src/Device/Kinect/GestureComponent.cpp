/*
 * Exchanges gesture data with a plug-in through messages. A change of the gesture file sends its
 * path to the plug-in at once, while each Update asks for new data and copies the reply into the
 * body and person property groups. Gesture names are then combined across persons, in a second
 * step that needs all of this frame's names first.
 */
#include "Device/Kinect/GestureComponent.h"

#include <string>

#include "Component/ArchiveFields.h"
#include "Device/Message/VRMessage.h"
#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;
using BasicType::String;

GestureComponent::GestureComponent() {
    deviceProperty.deviceId.value = kDefaultDeviceId;
    gbd.owner = this;
    AddPropertyGroup(&gbd);
    for (int i = 0; i < kPersonCount; ++i) {
        persons[i].owner = this;
        persons[i].personIndex = i;
        AddPropertyGroup(&persons[i]);
    }
    for (int b = 0; b < kKinectBodyCount; ++b) {
        bodies[b].owner = this;
        bodies[b].bodyIndex = b;
    }
    gbd.gestureGBD.changed.Add(this, &GestureComponent::OnGestureFileChanged);
}

GestureComponent::~GestureComponent() {
    // The handler was registered with this object as its context, so it has to go before the
    // object does.
    gbd.gestureGBD.changed.Remove(this);
}

// Returns true on each path, also when nothing is sent. An empty path sends no request, so
// clearing the property does not tell the plug-in.
bool GestureComponent::OnGestureFileChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<GestureComponent*>(context);
    const FileIO::Path& file = self->gbd.gestureGBD.value;
    const String full = file.GetFullPath();
    if (!full.IsNotEmpty())
        return true;
    FileIO::Path absolute;
    absolute.SetAbsolute(full.GetText());
    if (!Resource::IsInsideRegisteredFolders(absolute)) {
        Debugger::Log("GestureComponent: %s lies outside the project's and the engine's folders",
                      full.GetText());
        return true;
    }
    Message::VRMessage request;
    request.name = "SetGestureData";
    request.parameters->FindOrAdd("SetGestureFile")->SetString(full);
    // Without a client the request is dropped; nothing here keeps it for later.
    if (self->GetClient()) {
        Message::VRMessage reply;
        self->SendRecvMessage(&request, &reply);
    }
    return true;
}

bool GestureComponent::CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) {
    for (PropertyKinectSkeleton& body : bodies) {
        groups.Add(&body);
    }
    return true;
}

bool GestureComponent::Save(FileIO::Archive& ar) {
    // The version precedes the base class's data, and Load reads them in the same order.
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return VRDeviceComponent::Save(ar);
}

bool GestureComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, __LINE__, "Device\\GestureComponent"))
        return false;
    // A version of 0 ends the record here: the base class's data is not read and the load still
    // succeeds.
    return version == 0 || VRDeviceComponent::Load(ar);
}

bool GestureComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::GestureComponent || VRDeviceComponent::IsKindOfClass(className);
}

bool GestureComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString GestureComponent::GetClassName() const {
    return EngineNames::GestureComponent;
}

Component::ComponentBase* GestureComponent::Create() {
    return new GestureComponent;
}

bool GestureComponent::Update() {
    if (!gbd.useGBD.value)
        return false;
    Message::VRMessageGetUpdate request;
    Message::VRMessage reply;
    // Without a client or an answer the groups keep their last values, yet the result is true;
    // false is kept for the switch being off.
    if (!GetClient() || !SendRecvMessage(&request, &reply))
        return true;
    // The same request goes out again under another name, and the copies below read what the reply
    // holds after this second exchange.
    request.name = "GetTrackedBodyData";
    if (!SendRecvMessage(&request, &reply))
        return true;
    CopyKinectBodies(reply, bodies);
    CopyPersons(reply);
    return true;
}

void GestureComponent::CopyPersons(const Message::VRMessage& reply) {
    int32_t count = 0;
    // Without an index this key holds the number of persons; with one it holds a person's own
    // value. A missing or negative count makes the loops over the reply do nothing.
    reply.GetInt32("GesturePerson", count);
    if (count > kPersonCount)
        count = kPersonCount;
    // Each person's name this frame: what the plug-in reported now, so that the names appended
    // below never build on what earlier frames appended.
    std::string reported[kPersonCount];
    // A key missing from the reply leaves that property at its earlier value.
    for (int i = 0; i < count; ++i) {
        PropertyGesture& person = persons[i];
        int32_t number = 0;
        if (reply.GetInt32(KinectKey("GesturePerson", i), number))
            person.gesturePerson.value = number;
        if (reply.GetInt32(KinectKey("Detected", i), number))
            person.detected.value = number;
        if (reply.GetInt32(KinectKey("GestureType", i), number))
            person.gestureType.value = number;
        float confidence = 0.0f;
        if (reply.GetFloat(KinectKey("Confidence", i), confidence))
            person.confidence.value = confidence;
        String name;
        if (reply.GetString(KinectKey("GestureName", i), name)) {
            person.gestureName.value = name;
            reported[i] = name.GetText();
        }
    }
    // Every confident person's gesture name goes to the person it reports.
    std::string appended[kPersonCount];
    bool target[kPersonCount] = {false, false, false, false, false, false};
    for (int j = 0; j < count; ++j) {
        const PropertyGesture& person = persons[j];
        const int to = person.gesturePerson.value;
        // Written as a negation so that a NaN confidence is refused too; exactly 0.5 is also too
        // low. The range check guards the array index, which comes from the plug-in.
        if (!(person.confidence.value > 0.5f) || to < 0 || to >= kPersonCount)
            continue;
        // Gathered aside and written back only after the loop, so that no person passes on a name
        // already extended in this frame.
        appended[to] += person.gestureName.value.GetText();
        target[to] = true;
    }
    // If person 1 reported "Sit" and persons 0 and 2 confidently report person 1 with "Wave" and
    // "Jump", person 1 ends up with "SitWaveJump". Persons nobody pointed to keep their name.
    for (int i = 0; i < kPersonCount; ++i) {
        if (target[i])
            persons[i].gestureName.value = (reported[i] + appended[i]).c_str();
    }
}

}  // namespace Device
}  // namespace Tovra
