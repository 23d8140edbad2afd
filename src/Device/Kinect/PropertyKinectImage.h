#pragma once
// The "KinectImage" group: which image stream to show and the key colour bounds of the
// chroma-keyed stream.
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Device/Kinect/TypeKinectImageType.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Device {

class PropertyKinectImage : public Component::PropertyGroup, public Context::ContextObject {
public:
    PropertyKinectImage();
    ~PropertyKinectImage() override;

    TypeKinectImageType imageType;
    Component::TypeFloat blueHigh;
    Component::TypeFloat blueLow;
    Component::TypeFloat greenHigh;
    Component::TypeFloat greenLow;
    Component::TypeFloat redHigh;
    Component::TypeFloat redLow;
};

}  // namespace Device
}  // namespace Tovra
