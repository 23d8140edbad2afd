/*
 * Sets up the size, pivot and pixel-perfect values of a property group, registers each as a named
 * property and points the group at one defaults table shared by its instances.
 */
#include "Object/UI/PropertyUI.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace UI {

using Component::Property;

namespace {
Component::PropertyDefault uiDefaults;
}  // namespace

PropertyUI::PropertyUI() {
    name = BasicType::InternString("UI");
    key = -1;
    size.value = Math3D::Vector2(0.0f, 0.0f);
    pivot.value = Math3D::Vector2(0.0f, 0.0f);
    pixelPerfect.value = false;
    AddProperty(new Property("Size", "Size", "", &size, 0, 0, "Size"));
    AddProperty(new Property("Pivot", "Pivot", "", &pivot, 0, 0, "Pivot"));
    // The description keeps the spelling stored scenes and the editor show.
    AddProperty(new Property("PixelPerfect", "Option", "", &pixelPerfect, 0, 0, "PixelPerfact"));
    // Filled once, after the values and properties above are in place; later instances find it
    // filled and only point at it.
    if (uiDefaults.IsEmpty())
        BuildDefaults(uiDefaults);
    defaults = &uiDefaults;
}

PropertyUI::~PropertyUI() {}

}  // namespace UI
}  // namespace Tovra
