// The property animation functions of the compiled script library (the Python module calls them too):
// one animator target of the World's value animator per group of the component that holds the name.
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "Component/TypeValueAnimator.h"
#include "foundation/InternString.h"
#include "foundation/String.h"
#include "foundation/WideString.h"
#include "script/CoreLibraryApi.h"

namespace {

using Tovra::Component::ComponentBase;
using Tovra::Component::PropertyAnimationRequest;
using Tovra::Component::TypeValueAnimator;

// The component of the id and the animator of its tree's root; false when either is missing.
bool FindAnimated(uint32_t idLow, uint32_t idHigh, ComponentBase*& component, TypeValueAnimator*& animator) {
    static const Tovra::BasicType::InternString kContainerComponent("ContainerComponent");
    static const Tovra::BasicType::InternString kContainer("Container");
    component = Tovra::Component::FindComponentById((static_cast<uint64_t>(idHigh) << 32) | idLow);
    if (component == nullptr) {
        return false;
    }
    Tovra::Component::Container* container = nullptr;
    if (component->IsKindOf(kContainerComponent)) {
        container = static_cast<Tovra::Component::ContainerComponent*>(component)->owner;
    } else if (component->IsKindOf(kContainer)) {
        container = static_cast<Tovra::Component::Container*>(component);
    }
    Tovra::Component::Container* root = container != nullptr ? container->GetRootContainer() : nullptr;
    animator = root != nullptr ? root->FindValueAnimator() : nullptr;
    return animator != nullptr;
}

int32_t Animate(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                const PropertyAnimationRequest& request) {
    ComponentBase* component = nullptr;
    TypeValueAnimator* animator = nullptr;
    if (!FindAnimated(idLow, idHigh, component, animator)) {
        return 0;
    }
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(name);
    const Tovra::BasicType::InternString interned(utf8.GetText());
    std::vector<Tovra::Component::PropertyGroup*> groups;
    const int count = component->GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        groups.push_back(component->GetPropertyGroup(i));
    }
    return Tovra::Component::AnimatePropertyInGroups(animator, groups.data(), static_cast<int>(groups.size()),
                                                     interned.GetText(), request);
}

PropertyAnimationRequest Request(float x, float y, float z, float w, float beginTime, float laptime,
                                 int32_t curveType, int32_t mask, bool delayed, bool slerp, bool loop) {
    PropertyAnimationRequest request{{x, y, z, w}, laptime, beginTime, curveType, mask, delayed, slerp, loop};
    return request;
}

}  // namespace

extern "C" {

int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                      float x, float y, float z, float w, float laptime,
                                                      int32_t curveType) {
    return Animate(idLow, idHigh, name, Request(x, y, z, w, 0, laptime, curveType, 15, false, false, false));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4Loop(uint32_t idLow, uint32_t idHigh,
                                                          const char16_t* name, float x, float y, float z,
                                                          float w, float laptime, int32_t curveType) {
    return Animate(idLow, idHigh, name, Request(x, y, z, w, 0, laptime, curveType, 15, false, false, true));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay(uint32_t idLow, uint32_t idHigh,
                                                           const char16_t* name, float x, float y, float z,
                                                           float w, float beginTime, float laptime,
                                                           int32_t curveType) {
    return Animate(idLow, idHigh, name,
                   Request(x, y, z, w, beginTime, laptime, curveType, 15, true, false, false));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4Mask(uint32_t idLow, uint32_t idHigh,
                                                          const char16_t* name, float x, float y, float z,
                                                          float w, float laptime, int32_t curveType,
                                                          int32_t mask) {
    return Animate(idLow, idHigh, name,
                   Request(x, y, z, w, 0, laptime, curveType, mask, false, false, false));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskLoop(uint32_t idLow, uint32_t idHigh,
                                                              const char16_t* name, float x, float y, float z,
                                                              float w, float laptime, int32_t curveType,
                                                              int32_t mask) {
    return Animate(idLow, idHigh, name, Request(x, y, z, w, 0, laptime, curveType, mask, false, false, true));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskDelay(uint32_t idLow, uint32_t idHigh,
                                                               const char16_t* name, float x, float y,
                                                               float z, float w, float beginTime,
                                                               float laptime, int32_t curveType,
                                                               int32_t mask) {
    return Animate(idLow, idHigh, name,
                   Request(x, y, z, w, beginTime, laptime, curveType, mask, true, false, false));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyQuaternion(uint32_t idLow, uint32_t idHigh,
                                                         const char16_t* name, float x, float y, float z,
                                                         float w, float laptime, int32_t curveType) {
    return Animate(idLow, idHigh, name, Request(x, y, z, w, 0, laptime, curveType, 15, false, true, false));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyQuaternionLoop(uint32_t idLow, uint32_t idHigh,
                                                             const char16_t* name, float x, float y, float z,
                                                             float w, float laptime, int32_t curveType) {
    return Animate(idLow, idHigh, name, Request(x, y, z, w, 0, laptime, curveType, 15, false, true, true));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyQuaternionDelay(uint32_t idLow, uint32_t idHigh,
                                                              const char16_t* name, float x, float y, float z,
                                                              float w, float beginTime, float laptime,
                                                              int32_t curveType) {
    return Animate(idLow, idHigh, name,
                   Request(x, y, z, w, beginTime, laptime, curveType, 15, true, true, false));
}

int32_t ENG_CAPI_ComponentBase_AnimatePropertyRemoveAll(uint32_t idLow, uint32_t idHigh,
                                                        const char16_t* name) {
    ComponentBase* component = nullptr;
    TypeValueAnimator* animator = nullptr;
    if (!FindAnimated(idLow, idHigh, component, animator)) {
        return 0;
    }
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(name);
    const Tovra::BasicType::InternString interned(utf8.GetText());
    int32_t cleared = 0;
    const int count = component->GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        Tovra::Component::PropertyGroup* group = component->GetPropertyGroup(i);
        Tovra::Component::Property* property =
            group != nullptr ? group->FindProperty(interned.GetText()) : nullptr;
        if (property == nullptr || property->value == nullptr) {
            continue;
        }
        property->value->RemoveAllAnimationTargets();
        ++cleared;
    }
    return cleared;
}

}  // extern "C"
