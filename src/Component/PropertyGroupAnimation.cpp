// The animation operations of a property group: each starts one animator target on the value of
// the named property.
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeValueAnimator.h"
#include "Component/TypeValueAnimatorTarget.h"

namespace Tovra {
namespace Component {

namespace {

// Gives the value to animate, or null when the animator is null, the name is null, empty or
// unknown under key 0, or the property holds no value. The animator is tested first, so a null one
// does not cause the group's declared Property objects to be made; a look-up by a real name makes
// them if they do not exist yet.
TypeBase* AnimatedValue(const PropertyGroup& group, TypeValueAnimator* animator, const char* propertyName) {
    if (animator == nullptr) {
        return nullptr;
    }
    Property* property = group.FindProperty(propertyName);
    return property != nullptr ? property->value : nullptr;
}

}  // namespace

bool PropertyGroup::AnimateProperty(TypeValueAnimator* animator, const char* propertyName, const float end[4],
                                    float laptime, int curveType, int mask, bool loop) {
    TypeBase* value = AnimatedValue(*this, animator, propertyName);
    if (value == nullptr) {
        return false;
    }
    // The arguments change order here: the time goes before the end values. AddTarget takes no
    // loop argument, so loop is set on the target it returns.
    animator->AddTarget(value, laptime, end, curveType, mask)->loop = loop;
    return true;
}

bool PropertyGroup::AnimateDelayedProperty(TypeValueAnimator* animator, const char* propertyName,
                                           const float end[4], float beginTime, float laptime, int curveType,
                                           int mask) {
    TypeBase* value = AnimatedValue(*this, animator, propertyName);
    if (value == nullptr) {
        return false;
    }
    // beginTime and laptime are both floats, so swapping them would still compile. The caller has
    // no loop choice in this form, and loop is set to false.
    animator->AddDelayedTarget(value, beginTime, laptime, end, curveType, mask)->loop = false;
    return true;
}

bool PropertyGroup::AnimateSlerpProperty(TypeValueAnimator* animator, const char* propertyName,
                                         const float end[4], float laptime, int curveType, bool loop) {
    TypeBase* value = AnimatedValue(*this, animator, propertyName);
    if (value == nullptr) {
        return false;
    }
    // No mask goes along, unlike AddTarget, so a slerp cannot be limited to single channels from
    // here.
    animator->AddSlerpTarget(value, laptime, end, curveType)->loop = loop;
    return true;
}

bool PropertyGroup::AnimateDelayedSlerpProperty(TypeValueAnimator* animator, const char* propertyName,
                                                const float end[4], float beginTime, float laptime,
                                                int curveType) {
    TypeBase* value = AnimatedValue(*this, animator, propertyName);
    if (value == nullptr) {
        return false;
    }
    // As in the other delayed form, the start time comes before the lap time and loop is fixed at
    // false.
    animator->AddDelayedSlerpTarget(value, beginTime, laptime, end, curveType)->loop = false;
    return true;
}

}  // namespace Component
}  // namespace Tovra
