#pragma once
// A component that the World updates once per frame while it is active under an enabled
// container.
#include "Component/ContainerComponent.h"
#include "Scene/WorldMembershipHost.h"

namespace Tovra {
namespace Scene {

class AnimatableComponent : public Component::ContainerComponent {
public:
    AnimatableComponent();
    // Leaves the update list first, so a component deleted mid-frame is no longer visited.
    ~AnimatableComponent() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Calls OnEnable or OnDisable and joins or leaves the World's update list; always true.
    bool SetActive(bool active) override;

    // The per-frame step; nothing by default.
    virtual bool Update();
    // After the frame's scripts: what follows its group outside drawing (a sound source, the ear)
    // takes the place the scripts left, so it acts from there in the same frame. False when it did
    // nothing, as by default.
    virtual bool FollowPlacement();

    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();

    AnimatableMember updateMember;
};

}  // namespace Scene
}  // namespace Tovra
