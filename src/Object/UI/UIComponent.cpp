/*
 * Ties one property group to a component and gives that component its class identity and its
 * record. The constructor registers the group; Save and Load put a version number in front of the
 * record that ComponentBase handles.
 */
#include "Object/UI/UIComponent.h"

#include "Component/ArchiveFields.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace UI {

using BasicType::InternString;

UIComponent::UIComponent() {
    uiProperty.owner = this;
    uiProperty.key = -1;
    AddPropertyGroup(&uiProperty);
}

UIComponent::~UIComponent() {}

InternString UIComponent::ClassName() {
    static const InternString name("UIComponent");
    return name;
}

bool UIComponent::IsKindOfClass(InternString className) {
    // The base names are written out by hand, so a change of base class has to be repeated here.
    static const InternString container("ContainerComponent"), base("ComponentBase");
    return className == ClassName() || className == container || className == base;
}

bool UIComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString UIComponent::GetClassName() const {
    return ClassName();
}

Component::ComponentBase* UIComponent::Create() {
    return new UIComponent;
}

bool UIComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool UIComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    // A short read or a refused version ends the load before the base record is touched.
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 85, "Object\\UI\\UIComponent"))
        return false;
    return ComponentBase::Load(ar);
}

}  // namespace UI
}  // namespace Tovra
