/*
 * Sets the starting values of a panel's property group and lists them by name for its base class.
 * The first group built fills one shared set of defaults, and each group keeps a pointer to that
 * set.
 */
#include "Sources/GuiPanelPropertyUI.h"

#include <iterator>

#include "Component/PropertyDefault.h"

namespace Tovra {
namespace Gui {

namespace {

Component::PropertyDefault panelDefaults;

}  // namespace

EGUIPanelPropertyUI::EGUIPanelPropertyUI() {
    static const BasicType::InternString groupName("EGUIPanel");
    name = groupName;
    panelAlpha.value = 1.0f;
    panelDepth.value = 0;
    clipSoftness.value = Math3D::Vector2(4.0f, 4.0f);
    clipRange.value = Math3D::Vector4(0.0f, 0.0f, 300.0f, 200.0f);
    clipType.value = ClipNone;
    if (panelDefaults.IsEmpty()) {
        BuildDefaults(panelDefaults);
    }
    defaults = &panelDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGUIPanelPropertyUI::~EGUIPanelPropertyUI() {
    RemoveAllProperties();
}

int EGUIPanelPropertyUI::DeclareValues(Component::PropertyDeclaration* out) {
    // The list holds addresses of this object's own members, so the copied declarations are usable
    // only while the group lives.
    const Component::PropertyDeclaration list[] = {
        {"PanelAlpha", &panelAlpha, 0, ""},     {"PanelDepth", &panelDepth, 0, ""},
        {"ClipSoftness", &clipSoftness, 0, ""}, {"ClipRange", &clipRange, 0, ""},
        {"ClipType", &clipType, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

}  // namespace Gui
}  // namespace Tovra
