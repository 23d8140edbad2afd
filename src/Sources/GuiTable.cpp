/*
 * Keeps the content of a table inside its panel and brings the scroll bars up to date. Start looks
 * up the panel, repositions once and switches the component off; LateUpdate serves a pending
 * repositionNow and switches it off again. Reposition reads only keepWithinPanel from the property
 * group and places no children itself.
 */
#include "Sources/GuiTable.h"

#include <algorithm>
#include <cstring>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiScrollView.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

Component::PropertyDefault tableGroupDefaults;

}  // namespace

EGuiTablePropertyUI::EGuiTablePropertyUI() {
    // The table and the grid share the group name.
    static const InternString groupName("EGUIGrid");
    name = groupName;
    padding.value = Math3D::Vector2(0.0f, 0.0f);
    columns.value = 0;
    keepWithinPanel.value = false;
    hideInactive.value = true;
    direction.value = 0;
    sorting.value = 0;
    using Component::Property;
    AddProperty(new Property("padding", "", "", &padding, 0, 0, ""));
    AddProperty(new Property("columns", "", "", &columns, 0, 0, ""));
    AddProperty(new Property("KeepWithinPanel", "", "", &keepWithinPanel, 0, 0, ""));
    AddProperty(new Property("HideInactive", "", "", &hideInactive, 0, 0, ""));
    AddProperty(new Property("direction", "", "", &direction, 0, 0, ""));
    AddProperty(new Property("Sorting", "", "", &sorting, 0, 0, ""));
    // Comes after the initial values and the properties, because the shared defaults are built
    // from them, once for the first group.
    if (tableGroupDefaults.IsEmpty()) {
        BuildDefaults(tableGroupDefaults);
    }
    defaults = &tableGroupDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiTablePropertyUI::~EGuiTablePropertyUI() {
    RemoveAllProperties();
}

EGuiTable::EGuiTable() {
    AddPropertyGroup(&group);
}

EGuiTable::~EGuiTable() = default;

InternString EGuiTable::ClassName() {
    return EngineNames::EGuiTable;
}

bool EGuiTable::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiTable || EGuiWidgetContainer::IsKindOfClass(className);
}

bool EGuiTable::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiTable || EGuiWidgetContainer::IsKindOf(className);
}

InternString EGuiTable::GetClassName() const {
    return EngineNames::EGuiTable;
}

Component::ComponentBase* EGuiTable::Create() {
    return new EGuiTable;
}

EGuiPanel* EGuiTable::GetPanel() const {
    // The cast relies on FindPanel, which stores the result of a panel search here.
    return static_cast<EGuiPanel*>(panel.Get());
}

void EGuiTable::FindPanel() {
    // Set whatever the search finds, so a table without a panel is not searched again by each
    // Reposition.
    panelResolved = true;
    panel = EGuiPanel::FindPanelInHierarchy(owner);
}

void EGuiTable::Start() {
    FindPanel();
    Reposition();
    SetEnabled(false);
}

void EGuiTable::LateUpdate() {
    if (repositionNow) {
        Reposition();
    }
    SetEnabled(false);
}

void EGuiTable::Reposition() {
    // Covers a call that comes before Start; a disabled owner puts the search off to a later call.
    if (!panelResolved && owner != nullptr && owner->GetInstance().enabled.value) {
        FindPanel();
    }
    // Cleared ahead of the early return, so a request counts as served even when there is nothing
    // to constrain.
    repositionNow = false;
    EGuiPanel* found = GetPanel();
    if (!group.keepWithinPanel.value || found == nullptr || owner == nullptr ||
        owner->GetComponentCount() == 0) {
        return;
    }
    found->ConstrainTarget(dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0)));
    // Refreshed after the constraint, so that the bars follow the content's new place.
    if (EGuiScrollView* view = EGuiPanel::FindScrollView(found->owner)) {
        view->RefreshBars(true);
    }
}

// Works on its own copy, so the caller's order stays. Names compare byte by byte: "Item10" comes
// before "Item2", and capitals before small letters. Children with equal names may end up in
// either order.
std::vector<Component::Container*> EGuiTable::SortByName(std::vector<Component::Container*> children) {
    std::sort(children.begin(), children.end(), [](Component::Container* a, Component::Container* b) {
        return std::strcmp(ContainerName(a).c_str(), ContainerName(b).c_str()) < 0;
    });
    return children;
}

}  // namespace Gui
}  // namespace Tovra
