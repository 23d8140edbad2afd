/*
 * Builds the property group that selects an image stream and holds the key colour bounds,
 * registering each member under the name scripts use.
 */
#include "Device/Kinect/PropertyKinectImage.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Device {

using Component::Property;

namespace {
Component::PropertyDefault kinectImageDefaults;
}  // namespace

PropertyKinectImage::PropertyKinectImage() {
    name = EngineNames::KinectImage;
    key = -1;
    // Only the bounds are set here; imageType keeps what its own constructor gave it.
    Component::TypeFloat* bounds[] = {&blueHigh, &blueLow, &greenHigh, &greenLow, &redHigh, &redLow};
    for (Component::TypeFloat* bound : bounds)
        bound->value = 0.0f;
    AddProperty(new Property("ImageType", "", "", &imageType, 0, 0, "리소스텍스쳐의 주변광"));
    AddProperty(new Property("BlueHigh", "", "", &blueHigh, 0, 0, "Blue값 최대 수치"));
    AddProperty(new Property("BlueLow", "", "", &blueLow, 0, 0, "Blue값 최소 수치"));
    AddProperty(new Property("GreenHigh", "", "", &greenHigh, 0, 0, "Green값 최대 수치"));
    AddProperty(new Property("GreenLow", "", "", &greenLow, 0, 0, "Green값 최소 수치"));
    AddProperty(new Property("RedHigh", "", "", &redHigh, 0, 0, "Red값 최대 수치"));
    AddProperty(new Property("RedLow", "", "", &redLow, 0, 0, "Red값 최소 수치"));
    // The defaults are built while the bounds are still 0. KinectImageComponent reads its file
    // after this constructor has ended, so remembered bounds do not enter the table.
    if (kinectImageDefaults.IsEmpty())
        BuildDefaults(kinectImageDefaults);
    defaults = &kinectImageDefaults;
}

PropertyKinectImage::~PropertyKinectImage() {}

}  // namespace Device
}  // namespace Tovra
