/*
 * Sets up two property groups whose values are their own member fields. Each constructor gives the
 * fields their starting values, records them as the class defaults if that table is still empty,
 * then points defaults at the table, which Save compares against. DeclareValues ties names to
 * fields, and the Property objects are made from that list on demand. The destructors drop those
 * objects while the fields still exist.
 */
#include "Component/PropertyInstance.h"

#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"

#include <iterator>

namespace Tovra {
namespace Component {

namespace {

// Module statics: the class default tables, filled by the first instance of each class.
PropertyDefault instanceDefaults;
// Each class needs its own table: records are found by name alone, and both classes declare
// Enabled.
PropertyDefault containerComponentDefaults;

// While a batch is open the change is dropped here, not queued. The owner is read when the change
// happens, so it can be set after construction.
bool SelectionObserver(void* context, TypeBase*) {
    if (SelectionBatchDepth == 0) {
        SelectionChangedCallbacks.Invoke(static_cast<PropertyGroup*>(context)->owner);
    }
    return true;
}

bool RenameObserver(void* context, TypeBase*) {
    ObjectRenamedCallbacks.Invoke(static_cast<PropertyGroup*>(context)->owner);
    return true;
}

}  // namespace

PropertyDefault& PropertyInstance::Defaults() {
    return instanceDefaults;
}

PropertyDefault& PropertyContainerComponent::Defaults() {
    return containerComponentDefaults;
}

PropertyInstance::PropertyInstance() {
    name = Names::Instance;
    nameValue.value.AssignText("instance");
    enabled.value = true;
    show.value = true;
    locked.value = false;
    expanded.value = false;
    selected.value = false;
    layer.value = 1;

    // The fields must hold their starting values by now, since BuildDefaults clones them. It also
    // makes this instance's Property objects at once; later instances make theirs when asked.
    if (instanceDefaults.IsEmpty()) {
        BuildDefaults(instanceDefaults);
    }
    defaults = &instanceDefaults;

    // Observers join only when someone listens already: a group built while a global list is
    // empty never reports to it.
    if (SelectionChangedCallbacks.functions.GetCount() > 0) {
        selected.changed.Add(this, &SelectionObserver);
    }
    if (ObjectRenamedCallbacks.functions.GetCount() > 0) {
        nameValue.changed.Add(this, &RenameObserver);
    }
}

int PropertyInstance::DeclareValues(PropertyDeclaration* out) {
    const PropertyDeclaration list[] = {
        {"Name", &nameValue, 0, "개체의 이름"},
        {"Enabled", &enabled, 0, "개체의 기능 사용할지 여부"},
        {"Show", &show, 0, "개체가 보여 질지 여부"},
        {"Locked", &locked, 0, "개체의 잠금 여부"},
        {"Expanded", &expanded, 1, "개체의 트리에서의 확장여부"},
        {"Selected", &selected, 1, "개체의 선택 여부"},
        {"Layer", &layer, 0, "개체에 부여한 Layer 번호"},
    };
    // Seven entries fit the limit of 16; past it CopyDeclarations answers 0 and the group would
    // declare nothing.
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

// The properties borrow the values above; the base deletes only the property records.
PropertyInstance::~PropertyInstance() {
    RemoveAllProperties();
}

PropertyContainerComponent::PropertyContainerComponent() {
    name = Names::ContainerComponent;
    enabled.value = true;
    if (containerComponentDefaults.IsEmpty()) {
        BuildDefaults(containerComponentDefaults);
    }
    defaults = &containerComponentDefaults;
}

int PropertyContainerComponent::DeclareValues(PropertyDeclaration* out) {
    out[0] = PropertyDeclaration{"Enabled", &enabled, 0, ""};
    return 1;
}

PropertyContainerComponent::~PropertyContainerComponent() {
    RemoveAllProperties();
}

}  // namespace Component
}  // namespace Tovra
