/*
 * Builds two property groups, one for the gesture database settings and one for a detected
 * gesture. Each constructor sets starting values, registers its members under their script names,
 * and then points at a defaults table shared by its class.
 */
#include "Device/Kinect/PropertyGesture.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"

namespace Tovra {
namespace Device {

using Component::Property;

namespace {
// One table for each class, not for each object; the constructors fill it when they find it empty.
Component::PropertyDefault gbdDefaults;
Component::PropertyDefault gestureDefaults;
}  // namespace

PropertyGBD::PropertyGBD() {
    static const BasicType::InternString groupName("GBD");
    name = groupName;
    key = -1;
    useGBD.value = false;
    AddProperty(new Property("GestureGBD", "", "", &gestureGBD, 0, 0, "GestureGBD"));
    AddProperty(new Property("UseGBD", "", "", &useGBD, 0, 0, "UseGBD"));
    // Comes after the starting values and the AddProperty calls, so the group is complete when its
    // defaults are built. Later groups reuse the filled table.
    if (gbdDefaults.IsEmpty())
        BuildDefaults(gbdDefaults);
    defaults = &gbdDefaults;
}

PropertyGBD::~PropertyGBD() {}

PropertyGesture::PropertyGesture() {
    static const BasicType::InternString groupName("Gesture");
    name = groupName;
    key = -1;
    // The whole numbers share one type and so one loop; confidence is a float and is set apart.
    Component::TypeInt* numbers[] = {&personNumber, &gesturePerson, &detected, &gestureType};
    for (Component::TypeInt* number : numbers)
        number->value = 0;
    confidence.value = 0.0f;
    AddProperty(new Property("PersonNumber", "", "", &personNumber, 0, 0, "PersonNumber"));
    AddProperty(new Property("GesturePerson", "", "", &gesturePerson, 0, 0, "GesturePerson"));
    AddProperty(new Property("Detected", "", "", &detected, 0, 0, "Detected"));
    AddProperty(new Property("Confidence", "", "", &confidence, 0, 0, "Confidence"));
    AddProperty(new Property("GestureType", "", "", &gestureType, 0, 0, "GestureType"));
    AddProperty(new Property("GestureName", "", "", &gestureName, 0, 0, "GestureName"));
    if (gestureDefaults.IsEmpty())
        BuildDefaults(gestureDefaults);
    defaults = &gestureDefaults;
}

PropertyGesture::~PropertyGesture() {}

}  // namespace Device
}  // namespace Tovra
