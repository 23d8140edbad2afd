/*
 * Gives persistent objects their property groups, lifetime notices and record format. Own groups
 * are the only ones saved, loaded, applied and copied from; dynamic groups are collected anew by
 * each count call and follow the own ones in the index. Save writes the own groups by name and
 * then the linkable part, and both load entries meet in LoadBody, which matches stored records to
 * own groups. The index getters read the dynamic list as the last count left it, so a count has to
 * come first.
 */
#include "Component/ComponentBase.h"

#include <cstring>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/ComponentArchivable.h"
#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/PropertyGroup.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/String.h"

namespace Tovra {
namespace Component {

// Observers run before any derived part is constructed: the object has no groups yet and its
// virtual calls end in this class.
ComponentBase::ComponentBase() {
    ComponentConstructedCallbacks.Invoke(this);
}

ComponentBase::~ComponentBase() {
    // Raised before the callbacks, so an observer already sees remembered property look-ups as
    // outdated. The derived parts are gone by now: groups that were their members must not be
    // reached through propertyGroups.
    ++PropertyRemovalCount;
    ComponentDestroyedCallbacks.Invoke(this);
}

bool ComponentBase::IsKindOfClass(BasicType::InternString className) {
    return className == Names::ComponentBase;
}

bool ComponentBase::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString ComponentBase::GetClassName() const {
    return Names::ComponentBase;
}

ComponentBase* ComponentBase::Create() {
    return new ComponentBase;
}

bool ComponentBase::OnCreated() {
    return true;
}

bool ComponentBase::NotifyRemoval() {
    return true;
}

bool ComponentBase::NotifyChanged() {
    ComponentChangedCallbacks.Invoke(this);
    return true;
}

int ComponentBase::GetPropertyGroupCount() {
    dynamicPropertyGroups.Clear();
    CollectDynamicPropertyGroups(dynamicPropertyGroups);
    return propertyGroups.GetCount() + dynamicPropertyGroups.GetCount();
}

PropertyGroup* ComponentBase::GetPropertyGroup(int index) {
    if (index < 0) {
        return nullptr;
    }
    if (index < propertyGroups.GetCount()) {
        return propertyGroups[index];
    }
    // With 3 own and 2 dynamic groups, index 4 becomes dynamic index 1 and index 5 gives null.
    index -= propertyGroups.GetCount();
    return index < dynamicPropertyGroups.GetCount() ? dynamicPropertyGroups[index] : nullptr;
}

int ComponentBase::GetVisiblePropertyGroupCount() {
    dynamicPropertyGroups.Clear();
    CollectDynamicPropertyGroups(dynamicPropertyGroups);
    int visible = 0;
    for (PropertyGroup* group : propertyGroups) {
        visible += group->hidden ? 0 : 1;
    }
    for (PropertyGroup* group : dynamicPropertyGroups) {
        visible += group->hidden ? 0 : 1;
    }
    return visible;
}

PropertyGroup* ComponentBase::GetVisiblePropertyGroup(int index) {
    if (index < 0) {
        return nullptr;
    }
    for (PropertyGroup* group : propertyGroups) {
        // Only visible groups use up the index: with the first group hidden and two visible after
        // it, index 1 passes the second group and returns the third.
        if (!group->hidden && index-- == 0) {
            return group;
        }
    }
    for (PropertyGroup* group : dynamicPropertyGroups) {
        if (!group->hidden && index-- == 0) {
            return group;
        }
    }
    return nullptr;
}

bool ComponentBase::CollectDynamicPropertyGroups(PropertyGroupArray&) {
    return false;
}

void ComponentBase::OnLoaded() {
    for (PropertyGroup* group : propertyGroups) {
        group->Apply();
    }
}

bool ComponentBase::RunCommand(const char*) {
    return false;
}

// Matches by address, so a group this component does not list is ignored; the answer is true
// either way.
bool ComponentBase::NotifyPropertyGroupChanged(PropertyGroup* group, int code) {
    const int count = GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        PropertyGroup* candidate = GetPropertyGroup(i);
        if (candidate != nullptr && candidate == group) {
            candidate->OnChanged(code);
        }
    }
    return true;
}

// Name and key must both match, and the first match wins. The count call refreshes the dynamic
// groups, so these are searched too.
PropertyGroup* ComponentBase::FindPropertyGroup(BasicType::InternString groupName, int groupKey) {
    const int count = GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        PropertyGroup* group = GetPropertyGroup(i);
        if (group != nullptr && group->name == groupName && group->key == groupKey) {
            return group;
        }
    }
    return nullptr;
}

// Groups the target lacks are left out; the look-up there also covers its dynamic groups.
void ComponentBase::CopyPropertiesTo(ComponentBase& target) {
    for (PropertyGroup* group : propertyGroups) {
        PropertyGroup* other = target.FindPropertyGroup(group->name, group->key);
        if (other != nullptr) {
            group->CopyValuesTo(*other);
        }
    }
}

bool ComponentBase::Save(FileIO::Archive& ar) {
    Serialize(ar);
    ArchiveFields::WriteU16(ar, kRecordVersion);
    ArchiveFields::WriteI32(ar, propertyGroups.GetCount());
    for (PropertyGroup* group : propertyGroups) {
        // The name goes ahead of the record because LoadBody picks the receiving group by it.
        ArchiveFields::WriteText(ar, group->name.GetText());
        group->Save(ar);
    }
    Linkable<ComponentBase>::Save(ar);
    return true;
}

bool ComponentBase::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ArchiveFields::ReadU16(ar, version)) {
        return false;
    }
    return LoadBody(version, ar, 289);
}

bool ComponentBase::LoadAfterVersion(uint16_t version, FileIO::Archive& ar) {
    return LoadBody(version, ar, 350);
}

bool ComponentBase::LoadBody(uint16_t version, FileIO::Archive& ar, int line) {
    if (!ar.CheckVersion(version, kRecordVersion, line, "Component\\ComponentBase")) {
        return false;
    }
    if (version == 0) {
        return true;
    }
    Serialize(ar);
    int32_t count = 0;
    if (!ArchiveFields::ReadI32(ar, count) || count < 0) {
        return false;
    }
    // The n-th stored group of a name loads into the n-th own group of that name (a body, a bone):
    // each own group takes one stored record at most, so none overwrites a sibling's values.
    const int ownCount = propertyGroups.GetCount();
    // One bit per own group covers the first 64 without an allocation; later ones use the vector,
    // group 64 at its index 0.
    uint64_t loadedMask = 0;
    std::vector<bool> loadedBeyondMask;
    auto isLoaded = [&](int index) {
        return index < 64 ? (loadedMask >> index & 1u) != 0
                          : loadedBeyondMask[static_cast<size_t>(index - 64)];
    };
    auto markLoaded = [&](int index) {
        if (index < 64) {
            loadedMask |= uint64_t{1} << index;
        } else {
            loadedBeyondMask[static_cast<size_t>(index - 64)] = true;
        }
    };
    if (ownCount > 64) {
        loadedBeyondMask.assign(static_cast<size_t>(ownCount - 64), false);
    }
    for (int32_t i = 0; i < count; ++i) {
        FileIO::ArchiveName groupText;
        if (!ar.ReadName(groupText)) {
            return false;
        }
        const char* groupName = groupText.GetText();
        PropertyGroup* target = nullptr;
        // With two own groups called Body, the first stored Body goes to group 0, the second to
        // group 1, and a third finds no free group. A match on otherName counts as well, but only
        // when it has pooled text.
        for (int g = 0; g < ownCount; ++g) {
            PropertyGroup* group = propertyGroups[g];
            if (!isLoaded(g) && (std::strcmp(group->name.GetText(), groupName) == 0 ||
                                 (group->otherName.GetPooled() != nullptr &&
                                  std::strcmp(group->otherName.GetText(), groupName) == 0))) {
                target = group;
                markLoaded(g);
                break;
            }
        }
        bool loaded;
        if (target != nullptr) {
            loaded = target->Load(ar);
        } else {
            // A record without a receiver is still read, into a group that is thrown away, because
            // reading it brings the archive to the next name.
            PropertyGroup scratch;
            loaded = scratch.Load(ar);
        }
        if (!loaded) {
            // Where the group's record ends is unknown: nothing after it can be read.
            Debugger::LogFiltered(Debugger::LogResourceLoadError,
                                  "Loading %s stopped: its property group %s could not be read",
                                  GetClassName().GetText(), groupName);
            return false;
        }
    }
    // For version 1 the load ends with the groups; the linkable part is read from version 2 on.
    if (version >= 2) {
        return Linkable<ComponentBase>::Load(ar);
    }
    return true;
}

void ComponentNameText(ComponentBase& object, BasicType::String& out) {
    // static_cast checks nothing itself, so the kind test has to come first; other objects give an
    // empty text.
    if (object.IsKindOf(Names::ComponentArchivable)) {
        out.Assign(static_cast<ComponentArchivable&>(object).GetName());
    } else {
        out.Clear();
    }
}

}  // namespace Component
}  // namespace Tovra
