#pragma once

#include "foundation/InterfaceTreeNode.h"

namespace Tovra {
namespace Component {

class Container;

// The tree-view face of a container. It is its own base so that its SetSelected (which notifies)
// and its name accessors stay apart from the component's own operations of the same names.
class ContainerTreeNode : public DataCollection::InterfaceTreeNode {
public:
    bool RemoveChild(int index) override;
    bool IsExpanded() override;
    void SetExpanded(bool expanded) override;
    BasicType::String GetName() override;
    void SetName(const char* name) override;
    DataCollection::InterfaceTreeNode* GetParent() override;
    bool IsSelected() override;
    void SetSelected(bool selected) override;
    DataCollection::InterfaceTreeNode* GetRoot() override;

protected:
    virtual Container* TreeContainer() = 0;
};

}  // namespace Component
}  // namespace Tovra
