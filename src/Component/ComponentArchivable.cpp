/*
 * Hooks one Instance property group into a component and answers selection and lock queries from
 * its values. The constructor links the group to its owner, Save and Load put a version of their
 * own before the base record, and the destructor reports a selected object that goes away.
 */
#include "Component/ComponentArchivable.h"

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Component {

namespace {

bool LogNameChange(void*, TypeBase*) {
    Debugger::Log("Name Property Changed.");
    return true;
}

}  // namespace

ComponentArchivable::ComponentArchivable() {
    instance.owner = this;
    instance.key = -1;
    // The base keeps only this pointer; the group itself lives and dies with the object.
    propertyGroups.Add(&instance);
    instance.nameValue.changed.Add(this, &LogNameChange);
}

ComponentArchivable::~ComponentArchivable() {
    if (instance.selected.value) {
        instance.selected.value = false;
        // Inside a batch nothing is reported here; EndSelectionBatch invokes the same list when
        // the outermost batch closes.
        if (SelectionBatchDepth == 0) {
            SelectionChangedCallbacks.Invoke(this);
        }
    }
}

bool ComponentArchivable::IsKindOfClass(BasicType::InternString className) {
    return className == Names::ComponentArchivable || ComponentBase::IsKindOfClass(className);
}

bool ComponentArchivable::IsKindOf(BasicType::InternString className) const {
    return IsKindOfClass(className);
}

BasicType::InternString ComponentArchivable::GetClassName() const {
    return Names::ComponentArchivable;
}

ComponentBase* ComponentArchivable::Create() {
    return new ComponentArchivable;
}

bool ComponentArchivable::Save(FileIO::Archive& ar) {
    ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool ComponentArchivable::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 133, "Component\\ComponentArchivable")) {
        return false;
    }
    // Version 0 ends here: no component record is read and the load counts as done.
    if (version == 0) {
        return true;
    }
    return ComponentBase::Load(ar);
}

bool ComponentArchivable::IsSelected() {
    return instance.selected.value;
}
// Writes the value without invoking its changed list, so observers hear nothing from this call.
void ComponentArchivable::SetSelected(bool selected) {
    instance.selected.value = selected;
}
bool ComponentArchivable::IsLocked() {
    return instance.locked.value;
}
void ComponentArchivable::SetLocked(bool locked) {
    instance.locked.value = locked;
}

}  // namespace Component
}  // namespace Tovra
