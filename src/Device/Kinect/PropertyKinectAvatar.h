#pragma once
// The "KinectAvatar" group: one avatar part (joint) of the followed body, its blended position and
// orientation, its joint name and the body it belongs to.
#include "Component/PropertyGroup.h"
#include "Component/TypeInt.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Device {

class PropertyKinectAvatar : public Component::PropertyGroup, public Context::ContextObject {
public:
    PropertyKinectAvatar();
    ~PropertyKinectAvatar() override;

    Component::TypeVector3 partPos;
    Component::TypeQuaternion partAngle;
    Component::TypeString partName;
    Component::TypeInt avatarIndex;
};

}  // namespace Device
}  // namespace Tovra
