#pragma once
// Places the child containers of its own container on a regular grid of cells, every frame, and
// keeps itself inside the clip region of the panel above it when asked to. It has no size of its
// own: it moves its children's transform groups. Its record is the rigid mesh's; the settings
// travel in the property group.
#include <vector>

#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Sources/GuiEnumTypes.h"
#include "Sources/GuiWatchedPtr.h"
#include "Sources/GuiWidgetContainer.h"

namespace Tovra {
namespace Gui {

class EGuiPanel;

enum GridArrangement { ArrangementHorizontal = 0, ArrangementVertical = 1, ArrangementCellSnap = 2 };

// The "EGUIGrid" group. The sorting value is no property: it stays "None", so the children keep
// their container order.
class EGuiGridPropertyUI : public Component::PropertyGroup {
public:
    EGuiGridPropertyUI();
    ~EGuiGridPropertyUI() override;

    Component::TypeInt maxPerLine;
    Component::TypeFloat cellWidth;
    Component::TypeFloat cellHeight;
    Component::TypeBool animateSmoothly;
    Component::TypeBool hideInactive;
    Component::TypeBool keepWithinPanel;
    PropEnumArrangement arrangement;
    PropEnumSorting sorting;
};

class EGuiGrid : public EGuiWidgetContainer {
public:
    EGuiGrid();
    ~EGuiGrid() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Finds the panel when none was looked for, then places every child at its cell: the first
    // placement always snaps, whatever AnimateSmoothly says.
    void Start() override;
    void GuiUpdate() override;

    virtual void FindPanel();
    // Gathers the children (without the inactive ones under HideInactive), places them and keeps
    // the grid inside its panel.
    virtual void Reposition();
    virtual void RepositionList(std::vector<Component::Container*> children);
    virtual void OnChildList(std::vector<Component::Container*> children) { (void)children; }

    EGuiGridPropertyUI& GetGridGroup() { return group; }
    // Null when none was found or it was destroyed since.
    EGuiPanel* GetPanel() const;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    static bool OnMaxPerLineChanged(void* context, Component::TypeBase* value);
    static bool OnLayoutSettingChanged(void* context, Component::TypeBase* value);

    EGuiGridPropertyUI group;
    WatchedPtr<EGuiBaseObject> panel;
    bool panelResolved = false;
};

}  // namespace Gui
}  // namespace Tovra
