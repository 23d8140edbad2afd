#pragma once
// Plays one sound file from a scene object: follows the container's transform group, watches
// its playback slots and tells its script component "OnSoundEnd" when a playback finishes. The
// file's decoded data is pooled; the playbacks are the component's own.
#include <cstdint>
#include <memory>

#include "Object/Sound/PropertySound.h"
#include "Resource/ResourceSound.h"
#include "Scene/AnimatableComponent.h"

namespace Tovra {
namespace Resource {
class SoundFile;
}
namespace Scene {

class TransformGroup;

class Sound : public AnimatableComponent {
public:
    static constexpr int kRecordVersion = 1;

    Sound();
    ~Sound() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Applies the group and releases the sound, so that the next Play loads the file anew.
    void OnLoaded() override;
    // "Play", "Stop", "Pause", "Resume" and "SetVolume(n)"; other names are logged.
    bool RunCommand(const char* command) override;
    // Joins the World's update list whether or not the container is enabled.
    bool OnAttached() override;
    bool Update() override;
    // The sound file at the group's world position (positional sounds only).
    bool FollowPlacement() override;

    bool Play();
    bool LoadSoundFile(const FileIO::Path& path, bool positional);
    // The component's player of the main handle's sound file, or null.
    Resource::SoundFile* GetSoundFile() const;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertySound soundProperty;
    Resource::ResourceSound resource;

private:
    static bool OnSourceChanged(void* sound, Component::TypeBase* value);
    static bool OnRepeatChanged(void* sound, Component::TypeBase* value);
    static bool OnVolumeChanged(void* sound, Component::TypeBase* value);
    static bool OnPitchChanged(void* sound, Component::TypeBase* value);
    static bool OnPanChanged(void* sound, Component::TypeBase* value);

    // Stops the component's playbacks and lets go of the file.
    void ReleaseSound();

    TransformGroup* cachedGroup = nullptr;
    uint32_t loaded = 0;
    // Plays the pooled file that resource holds; gone before resource lets go of it.
    std::unique_ptr<Resource::SoundFile> player;
};

}  // namespace Scene
}  // namespace Tovra
