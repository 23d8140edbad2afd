#pragma once
// "GBD": the gesture database file and whether gesture recognition runs. "Gesture": what the
// plug-in detected for one person.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypePath.h"
#include "Component/TypeString.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Device {

class PropertyGBD : public Component::PropertyGroup, public Context::ContextObject {
public:
    PropertyGBD();
    ~PropertyGBD() override;

    Component::TypePath gestureGBD;
    Component::TypeBool useGBD;
};

class PropertyGesture : public Component::PropertyGroup, public Context::ContextObject {
public:
    PropertyGesture();
    ~PropertyGesture() override;

    Component::TypeInt personNumber;
    Component::TypeInt gesturePerson;
    Component::TypeInt detected;
    Component::TypeFloat confidence;
    Component::TypeInt gestureType;
    Component::TypeString gestureName;
    int personIndex = 0;  // not saved
};

}  // namespace Device
}  // namespace Tovra
