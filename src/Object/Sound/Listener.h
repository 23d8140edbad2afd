#pragma once
// The ear of the scene: while enabled it places the OpenAL listener where its container's
// transform group stands and turns it with the group; its gain and distance model apply when it
// is the sound device's active listener.
#include "Object/Sound/PropertyListener.h"
#include "Resource/Sound/SoundListenerSettings.h"
#include "Scene/AnimatableComponent.h"

namespace Tovra {
namespace Scene {

class TransformGroup;

class Listener : public AnimatableComponent, public Resource::SoundListenerSettings {
public:
    static constexpr int kRecordVersion = 1;

    // Registers with the sound device, which opens it when needed.
    Listener();
    ~Listener() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Joins the World's update list whether or not the container is enabled.
    bool OnAttached() override;
    // An ear that arrives enabled in a scene (loaded, appended, copied or from a prefab) is the
    // newest one: it is enabled as a script would enable it, and every other is switched off.
    void OnLoaded() override;
    bool Update() override;
    // The OpenAL listener at the group's world position and turned with it, while enabled.
    bool FollowPlacement() override;

    bool IsListenerEnabled() const override { return listenerProperty.enable.value; }
    void DisableListener() override { listenerProperty.enable.value = false; }
    float GetListenerGain() const override { return listenerProperty.gain.value; }
    int GetDistanceModel() const override { return listenerProperty.distanceModel.value; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyListener listenerProperty;

private:
    static bool OnSettingChanged(void* listener, Component::TypeBase* value);
    // The container's group, looked up until there is one.
    TransformGroup* FindGroup();

    TransformGroup* cachedGroup = nullptr;
};

}  // namespace Scene
}  // namespace Tovra
