/*
 * Keeps a two-level catalogue in which each group record owns the table of its own creators.
 * AddCreator looks the group up by its text, makes it when missing, then files a new creator
 * record inside it, all within the one shared instance.
 */
#include "Component/ContainerSetList.h"

namespace Tovra {
namespace Component {

ContainerSetCreatorRecord::~ContainerSetCreatorRecord() {}

ContainerSetGroupRecord::ContainerSetGroupRecord(BasicType::InternString name)
    : groupName(name), creators(new ContainerSetCreatorTable) {}

ContainerSetGroupRecord::~ContainerSetGroupRecord() {
    delete creators;
}

ContainerSetList::ContainerSetList() : groups(new ContainerSetGroupTable) {}

ContainerSetList::~ContainerSetList() {
    delete groups;
}

ContainerSetList& ContainerSetList::Instance() {
    static ContainerSetList instance;
    return instance;
}

int32_t ContainerSetList::AddCreator(BasicType::InternString displayName, ContainerCreator creator,
                                     BasicType::InternString groupName) {
    ContainerSetGroupRecord* group = nullptr;
    const int found = groups->IndexOf(groupName.GetText());
    if (found >= 0) {
        group = (*groups)[found];
    } else {
        group = new ContainerSetGroupRecord(groupName);
        groups->Add(group);
    }
    // The index counts within this group only, and a later creator whose name sorts earlier shifts
    // it.
    return group->creators->Add(new ContainerSetCreatorRecord(displayName, creator));
}

}  // namespace Component
}  // namespace Tovra
