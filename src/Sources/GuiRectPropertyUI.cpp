/*
 * Gives a rectangle's anchor settings their starting values and publishes them as named properties
 * that point straight at the group's own members.
 */
#include "Sources/GuiRectPropertyUI.h"

#include <iterator>

#include "Component/PropertyDefault.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

namespace {

Component::PropertyDefault rectDefaults;

}  // namespace

EGuiRectPropertyUI::EGuiRectPropertyUI() {
    name = EngineNames::EGuiRect;
    updateAnchors.value = AnchorUpdateOnUpdate;
    leftAnchorAbsolute.value = -50;
    rightAnchorAbsolute.value = 50;
    downAnchorAbsolute.value = -50;
    upAnchorAbsolute.value = 50;
    static const BasicType::InternString containerClass("Container");
    anchorTargetObject.classFilter = containerClass;
    // The first group built fills the defaults shared by all later ones. This has to follow the
    // assignments above, or the table would record values from before them.
    if (rectDefaults.IsEmpty()) {
        BuildDefaults(rectDefaults);
    }
    defaults = &rectDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiRectPropertyUI::~EGuiRectPropertyUI() {
    RemoveAllProperties();
}

int EGuiRectPropertyUI::DeclareValues(Component::PropertyDeclaration* out) {
    // The entries hold addresses of this instance's members, so the list is made anew for each
    // call and must not outlive the group.
    const Component::PropertyDeclaration list[] = {
        {"UpdateAnchors", &updateAnchors, 0, ""},
        {"LeftAnchorAbsolute", &leftAnchorAbsolute, 0, ""},
        {"RightAnchorAbsolute", &rightAnchorAbsolute, 0, ""},
        {"DownAnchorAbsolute", &downAnchorAbsolute, 0, ""},
        {"UpAnchorAbsolute", &upAnchorAbsolute, 0, ""},
        {"AnchorTargetObject", &anchorTargetObject, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

}  // namespace Gui
}  // namespace Tovra
