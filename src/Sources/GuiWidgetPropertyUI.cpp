/*
 * Gives a widget's property group its starting values and publishes them as named properties that
 * point straight at the member fields, so editing a property changes the field itself.
 */
#include "Sources/GuiWidgetPropertyUI.h"

#include <iterator>

#include "Component/PropertyDefault.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

namespace {

Component::PropertyDefault widgetDefaults;

}  // namespace

EGuiWidgetPropertyUI::EGuiWidgetPropertyUI() {
    name = EngineNames::EGuiWidget;
    width.value = 100;
    height.value = 100;
    depth.value = 0;
    colors.value = Math3D::Color(1.0f, 1.0f, 1.0f, 1.0f);
    aspectSource.value = AspectFree;
    // One defaults record serves every instance. The first one constructed fills it from its own
    // fields, so the values above have to be set before this check.
    if (widgetDefaults.IsEmpty()) {
        BuildDefaults(widgetDefaults);
    }
    defaults = &widgetDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiWidgetPropertyUI::~EGuiWidgetPropertyUI() {
    RemoveAllProperties();
}

int EGuiWidgetPropertyUI::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"Width", &width, 0, ""},
        {"Height", &height, 0, ""},
        {"Depth", &depth, 0, ""},
        {"Colors", &colors, 0, ""},
        {"AspectSource", &aspectSource, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

}  // namespace Gui
}  // namespace Tovra
