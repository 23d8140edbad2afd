#pragma once
// The table-layout component: carries table settings for the child containers of its container,
// keeps its own transform inside its panel when asked to, and turns itself off right after each
// run. The width, height and scale tweens wake it (repositionNow, then enabled) to run once more.
// Its record is the rigid mesh's; the settings travel in the property group.
#include <vector>

#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeInt.h"
#include "Component/TypeVector.h"
#include "Sources/GuiEnumTypes.h"
#include "Sources/GuiWatchedPtr.h"
#include "Sources/GuiWidgetContainer.h"

namespace Tovra {
namespace Gui {

class EGuiPanel;

// The table's "EGUIGrid" group (the grid's group has the same name).
class EGuiTablePropertyUI : public Component::PropertyGroup {
public:
    EGuiTablePropertyUI();
    ~EGuiTablePropertyUI() override;

    Component::TypeVector2 padding;
    Component::TypeInt columns;
    Component::TypeBool keepWithinPanel;
    Component::TypeBool hideInactive;
    PropEnumDirection direction;
    PropEnumSorting sorting;
};

class EGuiTable : public EGuiWidgetContainer {
public:
    EGuiTable();
    ~EGuiTable() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Finds the panel, repositions, then disables itself.
    void Start() override;
    // Repositions only when asked to, then disables itself again.
    void LateUpdate() override;

    virtual void FindPanel();
    // Clears repositionNow and keeps the table inside its panel; moves no child.
    virtual void Reposition();
    // The copy sorted by container name, ascending.
    virtual std::vector<Component::Container*> SortByName(std::vector<Component::Container*> children);

    EGuiTablePropertyUI& GetTableGroup() { return group; }
    // Null when none was found or it was destroyed since.
    EGuiPanel* GetPanel() const;
    // The tweens' table step: run the reposition step on the next late update.
    void RequestReposition() { repositionNow = true; }
    bool IsRepositionPending() const { return repositionNow; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    WatchedPtr<EGuiBaseObject> panel;
    bool panelResolved = false;
    bool repositionNow = false;
    EGuiTablePropertyUI group;
};

}  // namespace Gui
}  // namespace Tovra
