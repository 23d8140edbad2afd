#pragma once

#include "foundation/InternString.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Component {

class Container;

// Builds a complete scene object as a new child of the parent and returns it.
typedef Container* (*ContainerCreator)(Container* parent);

class ContainerSetCreatorRecord {
public:
    ContainerSetCreatorRecord(BasicType::InternString name, ContainerCreator function)
        : displayName(name), creator(function) {}
    virtual ~ContainerSetCreatorRecord();

    BasicType::InternString displayName;
    ContainerCreator creator;
};

// The creators of one group, ordered by display name text.
class ContainerSetCreatorTable
    : public DataCollection::StringSortedInstanceArray<ContainerSetCreatorRecord*> {
public:
    const char* KeyOf(ContainerSetCreatorRecord* const& record) const override {
        return record->displayName.GetText();
    }
};

class ContainerSetGroupRecord {
public:
    explicit ContainerSetGroupRecord(BasicType::InternString name);
    virtual ~ContainerSetGroupRecord();

    BasicType::InternString groupName;
    ContainerSetCreatorTable* creators;  // owned
};

// The groups, ordered by group name text.
class ContainerSetGroupTable : public DataCollection::StringSortedInstanceArray<ContainerSetGroupRecord*> {
public:
    const char* KeyOf(ContainerSetGroupRecord* const& record) const override {
        return record->groupName.GetText();
    }
};

// The process-wide catalogue of ready-made scene objects, by group and display name.
class ContainerSetList {
public:
    static ContainerSetList& Instance();
    ~ContainerSetList();

    // Inserts the creator at its sorted place in its group (made on first use); returns the place.
    int32_t AddCreator(BasicType::InternString displayName, ContainerCreator creator,
                       BasicType::InternString groupName);

    ContainerSetGroupTable* GetGroups() const { return groups; }

private:
    ContainerSetList();
    ContainerSetList(const ContainerSetList&) = delete;
    ContainerSetList& operator=(const ContainerSetList&) = delete;

    ContainerSetGroupTable* groups;  // owned
};

}  // namespace Component
}  // namespace Tovra
