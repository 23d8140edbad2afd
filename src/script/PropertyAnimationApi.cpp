// The property animation work of the compiled script library's functions (the Python module calls
// them too): one animator target of the World's value animator per group of the component that
// holds the name.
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
#include "script/QXApiBodies.h"

namespace {

using Tovra::Component::ComponentBase;
using Tovra::Component::PropertyAnimationRequest;
using Tovra::Component::TypeValueAnimator;

// The animator of the component's tree's root, or null.
TypeValueAnimator* FindTreeAnimator(ComponentBase* component) {
    // Interned once, on the first call, so later kind checks do not build the names again.
    static const Tovra::BasicType::InternString kContainerComponent("ContainerComponent");
    static const Tovra::BasicType::InternString kContainer("Container");
    Tovra::Component::Container* container = nullptr;
    // The two kinds reach their container differently: a ContainerComponent through its owner, a
    // Container by being one itself. A component of neither kind leaves container null, and so
    // ends without an animator.
    if (component->IsKindOf(kContainerComponent)) {
        container = static_cast<Tovra::Component::ContainerComponent*>(component)->owner;
    } else if (component->IsKindOf(kContainer)) {
        container = static_cast<Tovra::Component::Container*>(component);
    }
    Tovra::Component::Container* root = container != nullptr ? container->GetRootContainer() : nullptr;
    return root != nullptr ? root->FindValueAnimator() : nullptr;
}

}  // namespace

namespace Tovra {
namespace Script {
namespace CApi {
namespace Animation {

// Packs the loose arguments into one request. The parameters take beginTime before laptime, but
// the request is filled with laptime first; both are floats, so swapping them would compile
// without a warning.
PropertyAnimationRequest Request(float x, float y, float z, float w, float beginTime, float laptime,
                                 int32_t curveType, int32_t mask, bool delayed, bool slerp, bool loop) {
    PropertyAnimationRequest request{{x, y, z, w}, laptime, beginTime, curveType, mask, delayed, slerp, loop};
    return request;
}

// Starts the animation in the groups that hold the name and returns what AnimatePropertyInGroups
// reports, or 0 when the component's tree has no animator.
int32_t Animate(ComponentBase* component, const char16_t* name, const PropertyAnimationRequest& request) {
    TypeValueAnimator* animator = FindTreeAnimator(component);
    if (animator == nullptr) {
        return 0;
    }
    const BasicType::String utf8 = Utf8(name);
    const BasicType::InternString interned(utf8.GetText());
    // Gathers the group pointers into one contiguous array, because AnimatePropertyInGroups takes
    // a pointer and a count. Null groups are not filtered out here.
    std::vector<Component::PropertyGroup*> groups;
    const int count = component->GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        groups.push_back(component->GetPropertyGroup(i));
    }
    return Component::AnimatePropertyInGroups(animator, groups.data(), static_cast<int>(groups.size()),
                                              interned.GetText(), request);
}

// Clears the animation targets of every property with this name, one lookup per group, and returns
// how many properties were cleared. The count covers properties, not targets: a name found in two
// groups gives 2.
int32_t RemoveAll(ComponentBase* component, const char16_t* name) {
    // The animator serves only as a condition here; the removal itself goes through each
    // property's value.
    if (FindTreeAnimator(component) == nullptr) {
        return 0;
    }
    const BasicType::String utf8 = Utf8(name);
    const BasicType::InternString interned(utf8.GetText());
    int32_t cleared = 0;
    const int count = component->GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        Component::PropertyGroup* group = component->GetPropertyGroup(i);
        Component::Property* property = group != nullptr ? group->FindProperty(interned.GetText()) : nullptr;
        // A group without the name, or a property without a value, is passed over and not counted.
        if (property == nullptr || property->value == nullptr) {
            continue;
        }
        property->value->RemoveAllAnimationTargets();
        ++cleared;
    }
    return cleared;
}

}  // namespace Animation
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
