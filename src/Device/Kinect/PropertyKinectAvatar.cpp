/*
 * Builds the property group of one avatar part: starting values first, then the registered
 * properties, then the defaults table that the parts share.
 */
#include "Device/Kinect/PropertyKinectAvatar.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"

namespace Tovra {
namespace Device {

namespace {
Component::PropertyDefault kinectAvatarDefaults;
}  // namespace

PropertyKinectAvatar::PropertyKinectAvatar() {
    static const BasicType::InternString groupName("KinectAvatar");
    name = groupName;
    key = -1;
    // A part starts at the origin with a default rotation and body 0, until its owner writes to
    // it.
    partPos.value = Math3D::Vector3(0.0f, 0.0f, 0.0f);
    partAngle.value = Math3D::Quaternion();
    avatarIndex.value = 0;
    AddProperty(new Component::Property("AvatarPartPos", "", "", &partPos, 0, 0, "AvatarPartPos"));
    AddProperty(new Component::Property("AvatarPartAngle", "", "", &partAngle, 0, 0, "AvatarPartAngle"));
    AddProperty(new Component::Property("AvatarPartName", "", "", &partName, 0, 0, "AvatarPartName"));
    // The key is the group's own; the description keeps its text as written.
    AddProperty(new Component::Property("AvatarIndex", "", "", &avatarIndex, 0, 0, "AvatartIndex"));
    // The first part built fills the table, with its values set and properties added; the other
    // parts of an avatar find it filled.
    if (kinectAvatarDefaults.IsEmpty())
        BuildDefaults(kinectAvatarDefaults);
    defaults = &kinectAvatarDefaults;
}

PropertyKinectAvatar::~PropertyKinectAvatar() {}

}  // namespace Device
}  // namespace Tovra
