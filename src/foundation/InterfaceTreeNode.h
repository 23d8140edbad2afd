#pragma once

#include "foundation/String.h"

namespace Tovra {
namespace DataCollection {

// What a tree view needs to walk, name, expand, select and prune a tree of objects.
class InterfaceTreeNode {
public:
    virtual ~InterfaceTreeNode();
    virtual int GetChildCount() { return 0; }
    virtual InterfaceTreeNode* GetChild(int /*index*/) { return nullptr; }
    virtual bool RemoveChild(int /*index*/) { return false; }
    virtual bool IsExpanded() { return false; }
    virtual void SetExpanded(bool /*expanded*/) {}
    virtual BasicType::String GetName() { return BasicType::String(); }
    virtual void SetName(const char* /*name*/) {}
    virtual InterfaceTreeNode* GetParent() { return nullptr; }
    virtual bool IsSelected() { return false; }
    virtual void SetSelected(bool /*selected*/) {}
    virtual InterfaceTreeNode* GetRoot() { return nullptr; }
};

}  // namespace DataCollection
}  // namespace Tovra
