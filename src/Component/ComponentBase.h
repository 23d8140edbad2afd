#pragma once

#include <cstdint>

#include "Component/Linkable.h"
#include "Component/MessageReceiver.h"
#include "foundation/Array.h"
#include "foundation/ArchiveTarget.h"
#include "foundation/InternString.h"
#include "foundation/NodeArena.h"

namespace Tovra {
namespace BasicType {
class String;
}
namespace Component {

class PropertyGroup;

typedef DataCollection::Array<PropertyGroup*, PropertyGroup*> PropertyGroupArray;

// The root of the component model: a persistent object with a 64-bit id, a mailbox for named
// messages and property groups. The groups are members of the derived objects; the arrays only
// point at them.
class ComponentBase : public FileIO::ArchiveTarget, public Linkable<ComponentBase>, public MessageReceiver {
public:
    static constexpr int kRecordVersion = 2;

    ComponentBase();
    ~ComponentBase() override;

    // Nodes of a scene load come from the load's arena (foundation/NodeArena.h); any other from malloc.
    static void* operator new(size_t size) { return Memory::AllocateNode(size); }
    static void operator delete(void* node) noexcept { Memory::ReleaseNode(node); }

    // The component record: version 2, the own groups by name, the id.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;

    virtual bool IsKindOf(BasicType::InternString className) const;
    virtual BasicType::InternString GetClassName() const;
    virtual bool OnCreated();
    virtual bool NotifyRemoval();
    virtual bool NotifyChanged();
    virtual int GetPropertyGroupCount();
    virtual PropertyGroup* GetPropertyGroup(int index);
    virtual int GetVisiblePropertyGroupCount();
    virtual PropertyGroup* GetVisiblePropertyGroup(int index);
    virtual bool CollectDynamicPropertyGroups(PropertyGroupArray& groups);
    virtual void OnLoaded();
    virtual bool RunCommand(const char* command);
    virtual bool NotifyPropertyGroupChanged(PropertyGroup* group, int code);

    static bool IsKindOfClass(BasicType::InternString className);
    static ComponentBase* Create();

    PropertyGroup* FindPropertyGroup(BasicType::InternString groupName, int groupKey);
    void CopyPropertiesTo(ComponentBase& target);
    // The body of Load for callers that read the version themselves.
    bool LoadAfterVersion(uint16_t version, FileIO::Archive& ar);

    void AddPropertyGroup(PropertyGroup* group) { propertyGroups.Add(group); }
    int GetOwnPropertyGroupCount() const { return propertyGroups.GetCount(); }
    PropertyGroup* GetOwnPropertyGroup(int index) const { return propertyGroups[index]; }

protected:
    PropertyGroupArray propertyGroups;
    PropertyGroupArray dynamicPropertyGroups;
    DataCollection::Array<const char*, const char*> names;

private:
    // False also when a group record failed: the record's end is then unknown.
    bool LoadBody(uint16_t version, FileIO::Archive& ar, int line);
};

// The Name of an archivable object (used by component references to show their target).
void ComponentNameText(ComponentBase& object, BasicType::String& out);

}  // namespace Component
}  // namespace Tovra
