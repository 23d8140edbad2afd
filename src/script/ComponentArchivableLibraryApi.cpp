// The "Instance" group accessors of the compiled script library: the name, the switches and the layer
// of any archivable component, read and written directly in its group.
#include "Component/ComponentArchivable.h"
#include "Component/LinkableManager.h"
#include "Component/PropertyInstance.h"
#include "foundation/Debugger.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"
#include "foundation/WideString.h"
#include "script/CoreLibraryApi.h"

namespace {

using Tovra::Component::ComponentArchivable;
using Tovra::Component::PropertyInstance;

// The component's Instance group, or null after the lookup line.
PropertyInstance* FindInstanceGroup(uint32_t idLow, uint32_t idHigh, const char* access,
                                    const char* property) {
    // Interned once, at the first call, and reused by every later lookup.
    static const Tovra::BasicType::InternString kArchivable("ComponentArchivable");
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 4294967298.
    const uint64_t id = (static_cast<uint64_t>(idHigh) << 32) | idLow;
    Tovra::Component::ComponentBase* component = Tovra::Component::FindComponentById(id);
    // The class test has to come before the static_cast below, which checks nothing at run time.
    if (component == nullptr || !component->IsKindOf(kArchivable)) {
        // For the getter of Enabled the last part of the line reads
        // Engine_PropertyInstance_GetEnabled.
        Tovra::Debugger::Log("Script Lookup Errror COMPONENT_CLASSNAME (%s) in Engine_%s_%s%s",
                             Tovra::BasicType::UInt64ToText(id).GetText(), "PropertyInstance", access,
                             property);
        return nullptr;
    }
    // The group lives inside the component, so the pointer is good only as long as the component
    // is; the callers here use it at once and don't keep it.
    return &static_cast<ComponentArchivable*>(component)->GetInstance();
}

// A switch or the layer of the group.
typedef Tovra::Component::TypeBase* (*InstanceValue)(PropertyInstance&);

// A failed lookup answers 0, which a caller can't tell from a switch that is off or a layer of 0.
int32_t GetInstanceInt(uint32_t idLow, uint32_t idHigh, const char* property, InstanceValue pick) {
    PropertyInstance* group = FindInstanceGroup(idLow, idHigh, "Get", property);
    if (group == nullptr) {
        return 0;
    }
    Tovra::Component::TypeBase* value = pick(*group);
    // The value's real type decides how it is read. Whatever is not a TypeBool is taken for a
    // TypeInt without a check, so a new pick function must return one of these two.
    if (auto* flag = dynamic_cast<Tovra::Component::TypeBool*>(value)) {
        return flag->value ? 1 : 0;
    }
    return static_cast<Tovra::Component::TypeInt*>(value)->value;
}

void SetInstanceInt(uint32_t idLow, uint32_t idHigh, const char* property, InstanceValue pick,
                    int32_t stored) {
    PropertyInstance* group = FindInstanceGroup(idLow, idHigh, "Set", property);
    if (group == nullptr) {
        return;
    }
    Tovra::Component::TypeBase* value = pick(*group);
    if (auto* flag = dynamic_cast<Tovra::Component::TypeBool*>(value)) {
        // Any nonzero number switches a flag on: storing 5 in a switch reads back as 1, while
        // storing 5 in the layer reads back as 5.
        flag->value = stored != 0;
    } else {
        static_cast<Tovra::Component::TypeInt*>(value)->value = stored;
    }
    // Invoked after the store, so listeners see the new value. It also fires when the number
    // written equals the old one, but not after a failed lookup.
    value->changed.Invoke(value);
}

// This and the next five functions return the member's address as the common base type, which lets
// one getter and one setter serve both switches and layer.
Tovra::Component::TypeBase* EnabledValue(PropertyInstance& g) {
    return &g.enabled;
}
Tovra::Component::TypeBase* ExpandedValue(PropertyInstance& g) {
    return &g.expanded;
}
Tovra::Component::TypeBase* LayerValue(PropertyInstance& g) {
    return &g.layer;
}
Tovra::Component::TypeBase* LockedValue(PropertyInstance& g) {
    return &g.locked;
}
Tovra::Component::TypeBase* SelectedValue(PropertyInstance& g) {
    return &g.selected;
}
Tovra::Component::TypeBase* ShowValue(PropertyInstance& g) {
    return &g.show;
}

}  // namespace

// The first argument becomes both the end of the two exported names and, as text, the property in
// the lookup line; the second is the function that picks the value. Since the names are exported,
// renaming an argument changes what the script library must link to.
#define VL_INSTANCE_INT_ACCESSORS(Property, pick)                                                         \
    int32_t ENG_CAPI_ComponentArchivablePropertyInstance_Get##Property(uint32_t idLow, uint32_t idHigh) { \
        return GetInstanceInt(idLow, idHigh, #Property, &pick);                                           \
    }                                                                                                     \
    void ENG_CAPI_ComponentArchivablePropertyInstance_Set##Property(uint32_t idLow, uint32_t idHigh,      \
                                                                    int32_t value) {                      \
        SetInstanceInt(idLow, idHigh, #Property, &pick, value);                                           \
    }

extern "C" {

// This row yields the functions ending in _GetEnabled and _SetEnabled.
VL_INSTANCE_INT_ACCESSORS(Enabled, EnabledValue)
VL_INSTANCE_INT_ACCESSORS(Expanded, ExpandedValue)
VL_INSTANCE_INT_ACCESSORS(Layer, LayerValue)
VL_INSTANCE_INT_ACCESSORS(Locked, LockedValue)
VL_INSTANCE_INT_ACCESSORS(Selected, SelectedValue)
VL_INSTANCE_INT_ACCESSORS(Show, ShowValue)

const char16_t* ENG_CAPI_ComponentArchivablePropertyInstance_GetName(uint32_t idLow, uint32_t idHigh) {
    // One buffer serves every component, so a returned name holds only until the next call, and a
    // failed lookup overwrites it too. A caller that needs two names at once must copy the first.
    static Tovra::BasicType::WideString text;
    PropertyInstance* group = FindInstanceGroup(idLow, idHigh, "Get", "Name");
    text = group != nullptr ? Tovra::BasicType::WideString(group->nameValue.value)
                            : Tovra::BasicType::WideString();
    // A text without a buffer is answered with an empty literal, so the caller never receives
    // null.
    const char16_t* wide = text.GetText();
    return wide != nullptr ? wide : u"";
}

void ENG_CAPI_ComponentArchivablePropertyInstance_SetName(uint32_t idLow, uint32_t idHigh,
                                                          const char16_t* value) {
    PropertyInstance* group = FindInstanceGroup(idLow, idHigh, "Set", "Name");
    if (group == nullptr) {
        return;
    }
    // The group keeps its name in the engine's String form, so the UTF-16 text is converted first;
    // the change event follows the store, as it does for the switches.
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(value);
    group->nameValue.FromString(utf8.GetText());
    group->nameValue.changed.Invoke(&group->nameValue);
}

}  // extern "C"

#undef VL_INSTANCE_INT_ACCESSORS
