/*
 * Lays out the children of a container in rows, in columns or snapped to the nearest cell.
 * Reposition gathers the children that count and RepositionList gives each its place; afterwards
 * the panel may be asked to constrain the whole grid and its scroll view to refresh its bars.
 * GuiUpdate repeats this on each call, while changed settings arrive through callbacks that go
 * through Start, which places the children without animation. The panel is looked up once and
 * remembered until a setting changes.
 */
#include "Sources/GuiGrid.h"

#include <cmath>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiScrollView.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

// Shared by the groups of all grids and filled by the first one constructed.
Component::PropertyDefault gridGroupDefaults;

// Children closer to their cell than this (squared) are still moved while animating smoothly.
constexpr float kGridSnapDistanceSquared = 0.0001f;

// The transform group a child container keeps as its first component; null when it has none.
Scene::TransformGroup* GridChildGroup(Component::Container* child) {
    if (child == nullptr || child->GetComponentCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<Scene::TransformGroup*>(child->GetComponent(0));
}

// Half away from zero, the way the cells are snapped.
float SnapToCell(float value, float cell) {
    // With a cell of 200, 250 snaps to 200, 300 to 400 and -300 to -400. A cell size of zero or
    // less leaves the value alone, which also avoids a division by zero.
    return cell > 0.0f ? std::round(value / cell) * cell : value;
}

}  // namespace

EGuiGridPropertyUI::EGuiGridPropertyUI() {
    // The grid and the table share the group name.
    static const InternString groupName("EGUIGrid");
    name = groupName;
    // With 0 per line and the horizontal arrangement, a new grid is one endless row of cells 200
    // wide.
    maxPerLine.value = 0;
    cellWidth.value = 200.0f;
    cellHeight.value = 200.0f;
    animateSmoothly.value = false;
    hideInactive.value = false;
    keepWithinPanel.value = false;
    arrangement.value = ArrangementHorizontal;
    sorting.value = 0;
    using Component::Property;
    AddProperty(new Property("MaxPerLine", "", "", &maxPerLine, 0, 0, ""));
    AddProperty(new Property("CellWidth", "", "", &cellWidth, 0, 0, ""));
    AddProperty(new Property("CellHeight", "", "", &cellHeight, 0, 0, ""));
    AddProperty(new Property("AnimateSmoothly", "", "", &animateSmoothly, 0, 0, ""));
    AddProperty(new Property("HideInactive", "", "", &hideInactive, 0, 0, ""));
    AddProperty(new Property("KeepWithinPanel", "", "", &keepWithinPanel, 0, 0, ""));
    AddProperty(new Property("Arrangement", "", "", &arrangement, 0, 0, ""));
    if (gridGroupDefaults.IsEmpty()) {
        BuildDefaults(gridGroupDefaults);
    }
    defaults = &gridGroupDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiGridPropertyUI::~EGuiGridPropertyUI() {
    RemoveAllProperties();
}

EGuiGrid::EGuiGrid() {
    AddPropertyGroup(&group);
    // This value has its own callback because a new line length lays the grid out once more after
    // the panel lookup.
    group.maxPerLine.changed.Add(this, &OnMaxPerLineChanged);
    for (Component::TypeBase* value : {static_cast<Component::TypeBase*>(&group.cellWidth),
                                       static_cast<Component::TypeBase*>(&group.cellHeight),
                                       static_cast<Component::TypeBase*>(&group.animateSmoothly),
                                       static_cast<Component::TypeBase*>(&group.hideInactive),
                                       static_cast<Component::TypeBase*>(&group.keepWithinPanel),
                                       static_cast<Component::TypeBase*>(&group.arrangement)}) {
        value->changed.Add(this, &OnLayoutSettingChanged);
    }
}

EGuiGrid::~EGuiGrid() {
    // Must name the same values as the constructor: a callback left behind would keep a pointer to
    // a destroyed grid.
    for (Component::TypeBase* value : {static_cast<Component::TypeBase*>(&group.maxPerLine),
                                       static_cast<Component::TypeBase*>(&group.cellWidth),
                                       static_cast<Component::TypeBase*>(&group.cellHeight),
                                       static_cast<Component::TypeBase*>(&group.animateSmoothly),
                                       static_cast<Component::TypeBase*>(&group.hideInactive),
                                       static_cast<Component::TypeBase*>(&group.keepWithinPanel),
                                       static_cast<Component::TypeBase*>(&group.arrangement)}) {
        value->changed.Remove(this);
    }
}

InternString EGuiGrid::ClassName() {
    return EngineNames::EGuiGrid;
}

bool EGuiGrid::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiGrid || EGuiWidgetContainer::IsKindOfClass(className);
}

bool EGuiGrid::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiGrid || EGuiWidgetContainer::IsKindOf(className);
}

InternString EGuiGrid::GetClassName() const {
    return EngineNames::EGuiGrid;
}

Component::ComponentBase* EGuiGrid::Create() {
    return new EGuiGrid;
}

EGuiPanel* EGuiGrid::GetPanel() const {
    return static_cast<EGuiPanel*>(panel.Get());
}

bool EGuiGrid::OnMaxPerLineChanged(void* context, Component::TypeBase*) {
    auto* grid = static_cast<EGuiGrid*>(context);
    grid->Start();
    // Start skips the lookup once a panel was resolved, so this call forces a fresh one, and the
    // layout after it works with that panel and the real animation setting.
    grid->FindPanel();
    grid->Reposition();
    return true;
}

bool EGuiGrid::OnLayoutSettingChanged(void* context, Component::TypeBase*) {
    auto* grid = static_cast<EGuiGrid*>(context);
    // Start already lays the children out with the new setting; the panel found afterwards serves
    // the next Reposition.
    grid->Start();
    grid->FindPanel();
    return true;
}

void EGuiGrid::FindPanel() {
    // Set whatever the search returns, so a grid outside any panel does not search the hierarchy
    // again on every update.
    panelResolved = true;
    panel = EGuiPanel::FindPanelInHierarchy(owner);
}

void EGuiGrid::Start() {
    if (!panelResolved) {
        FindPanel();
    }
    const bool animate = group.animateSmoothly.value;
    // With animation off, every child goes straight to its cell. Writing the value directly
    // bypasses the change callbacks; a notification here would lead back into Start.
    group.animateSmoothly.value = false;
    Reposition();
    group.animateSmoothly.value = animate;
}

void EGuiGrid::GuiUpdate() {
    // Running the layout each time picks up added, removed, enabled or disabled children without
    // any notification from them.
    Reposition();
}

void EGuiGrid::Reposition() {
    if (owner == nullptr) {
        return;
    }
    // A disabled grid postpones the search, so the panel is looked up when the grid is first laid
    // out while enabled. Start does not wait for this.
    if (!panelResolved && owner->GetInstance().enabled.value) {
        FindPanel();
    }
    std::vector<Component::Container*> children;
    children.reserve(owner->GetChildCount());
    for (int i = 0; i < owner->GetChildCount(); ++i) {
        Component::Container* child = owner->GetChild(i);
        // Skipped children take no cell, so the ones behind them close the gap. With hideInactive
        // off, a disabled child keeps its place.
        if (child == nullptr || (group.hideInactive.value && !child->GetInstance().enabled.value)) {
            continue;
        }
        children.push_back(child);
    }
    RepositionList(children);
    EGuiPanel* found = GetPanel();
    if (group.keepWithinPanel.value && found != nullptr) {
        // Comes after the layout because the constraint has to work with the children's new
        // places. The target is the grid's own transform, not a child's.
        found->ConstrainTarget(GridChildGroup(owner));
        if (EGuiScrollView* view = EGuiPanel::FindScrollView(found->owner)) {
            view->RefreshBars(true);
        }
    }
}

void EGuiGrid::RepositionList(std::vector<Component::Container*> children) {
    const int perLine = group.maxPerLine.value;
    const float cellWidth = group.cellWidth.value;
    const float cellHeight = group.cellHeight.value;
    // col counts places within a line and row counts lines; the vertical arrangement swaps their
    // axes. With 3 per line and cells of 200, the sixth child has col 2 and row 1: horizontally it
    // goes to (400, -200), vertically to (200, -400). Rows grow downwards, hence the negative y.
    int col = 0;
    int row = 0;
    for (Component::Container* child : children) {
        // A child without a transform is left out: it takes no cell.
        Scene::TransformGroup* transform = GridChildGroup(child);
        if (transform == nullptr) {
            continue;
        }
        const Math3D::Vector3 current = transform->transform.position.value;
        // Starting from the current position keeps z, and with an unlisted arrangement the child
        // stays where it is.
        Math3D::Vector3 target = current;
        switch (group.arrangement.value) {
            case ArrangementHorizontal:
                target.x = static_cast<float>(col) * cellWidth;
                target.y = -(static_cast<float>(row) * cellHeight);
                break;
            case ArrangementVertical:
                target.x = static_cast<float>(row) * cellWidth;
                target.y = -(static_cast<float>(col) * cellHeight);
                break;
            case ArrangementCellSnap:
                // Snapping uses only the child's own position, so col and row play no part and two
                // children may land on the same cell.
                target.x = SnapToCell(current.x, cellWidth);
                target.y = SnapToCell(current.y, cellHeight);
                break;
            default:
                break;
        }
        const float dx = target.x - current.x, dy = target.y - current.y, dz = target.z - current.z;
        // The limit is a squared length: 0.0001 stands for a distance of 0.01.
        const bool close = dx * dx + dy * dy + dz * dz < kGridSnapDistanceSquared;
        if (!group.animateSmoothly.value || close) {
            transform->SetLocalPosition(target.x, target.y, target.z);
        }
        ++col;
        if (perLine > 0 && col >= perLine) {
            col = 0;
            ++row;
        }
    }
}

}  // namespace Gui
}  // namespace Tovra
