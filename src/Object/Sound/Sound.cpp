/*
 * Plays a component's sound and keeps it in step with its properties. A new path or effect only
 * releases the file; Play loads it on demand, hands volume, pan, place and pitch to the player and
 * starts it. The observers for repeat, volume, pitch and pan reach the player directly when there
 * is one. Update, run from the World's update list, follows the transform group and reports
 * finished playbacks. The player uses data that the resource handle holds, so it is reset before
 * that handle loads or releases.
 */
#include "Object/Sound/Sound.h"

#include <algorithm>

#include "Component/ArchiveFields.h"
#include "Object/Sound/WorldUpdateJoin.h"
#include "Component/Container.h"
#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "Object/Sound/Listener.h"
#include "Object/Sound/SoundCommand.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/SoundFile.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Resource::SoundFile;

namespace {
// Longest command name the command texts allow; longer ones name no operation.
constexpr size_t kMaxCommandName = 19;
}  // namespace

Sound::Sound() {
    soundProperty.owner = this;
    soundProperty.key = -1;
    AddPropertyGroup(&soundProperty);
    soundProperty.soundFilePath.changed.Add(this, &OnSourceChanged);
    soundProperty.effect.changed.Add(this, &OnSourceChanged);
    soundProperty.repeat.changed.Add(this, &OnRepeatChanged);
    soundProperty.volume.changed.Add(this, &OnVolumeChanged);
    soundProperty.pitch.changed.Add(this, &OnPitchChanged);
    soundProperty.pan.changed.Add(this, &OnPanChanged);
}

Sound::~Sound() {
    // Leaves the update list before the sound is released, so that no Update meets a component
    // that is being taken apart.
    updateMember.Leave();
    soundProperty.soundFilePath.changed.Remove(this);
    soundProperty.effect.changed.Remove(this);
    soundProperty.repeat.changed.Remove(this);
    soundProperty.volume.changed.Remove(this);
    soundProperty.pitch.changed.Remove(this);
    soundProperty.pan.changed.Remove(this);
    ReleaseSound();
}

bool Sound::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool Sound::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 404, "Object\\Sound\\Sound"))
        return false;
    // Version 0 ends here as a success: the base class record is not read for it.
    return version == 0 || ComponentBase::Load(ar);
}

bool Sound::IsKindOfClass(InternString className) {
    return className == EngineNames::Sound || AnimatableComponent::IsKindOfClass(className);
}

bool Sound::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Sound::GetClassName() const {
    return EngineNames::Sound;
}

Component::ComponentBase* Sound::Create() {
    return new Sound;
}

SoundFile* Sound::GetSoundFile() const {
    return player.get();
}

void Sound::ReleaseSound() {
    player.reset();
    resource.Release();
    // Makes the next Play load from the path property again.
    loaded = 0;
}

void Sound::OnLoaded() {
    for (int i = 0; i < GetOwnPropertyGroupCount(); ++i)
        GetOwnPropertyGroup(i)->Apply();
    // Raises the path's change by hand, which runs OnSourceChanged and through it ReleaseSound.
    soundProperty.soundFilePath.changed.Invoke(&soundProperty.soundFilePath);
}

bool Sound::OnAttached() {
    JoinWorldUpdateList(*this);
    return true;
}

bool Sound::LoadSoundFile(const FileIO::Path& path, bool positional) {
    // Play plays what was loaded last, so that a file a script loads is not replaced by the path's.
    player.reset();
    // A failed load leaves loaded at 0 and no player, so the next Play tries the path again.
    loaded = resource.Load(path, positional) ? 1 : 0;
    if (!loaded)
        return false;
    player = SoundFile::PlayerOf(*resource.GetSound());
    // The extra handle keeps this file loaded after the main handle moves on. With a cache size of
    // 2, loading A, B and C leaves handles for B and C. Loading the same file twice takes two
    // entries.
    const int cacheSize = soundProperty.soundCacheSize.value;
    if (cacheSize > 0) {
        std::unique_ptr<Resource::ResourceSound> handle(new Resource::ResourceSound);
        handle->Load(path, positional);
        soundProperty.cache.push_back(std::move(handle));
        soundProperty.TrimCache(cacheSize);
    }
    return true;
}

bool Sound::Play() {
    // A file that is already loaded is played again as it is, whatever the path says; changing the
    // path or effect resets loaded and so forces a new load.
    if (!loaded)
        LoadSoundFile(soundProperty.soundFilePath.value, soundProperty.effect.value);
    SoundFile* sound = GetSoundFile();
    if (!sound)
        return false;
    // The file may have been loaded just now: the saved volume, pan and pitch reach it here, as
    // their observers had no sound to reach before.
    sound->volume = soundProperty.volume.value;
    if (!sound->IsPositional())
        sound->pan = soundProperty.pan.value;
    // Placed before it starts: a sound played in the call that added it is heard from its place
    // from the first sample, not from wherever the device puts an unplaced one until the next frame.
    if (!cachedGroup && owner)
        cachedGroup = static_cast<TransformGroup*>(owner->FindComponent(EngineNames::TransformGroup, 0));
    FollowPlacement();
    // The ear too, where the call left it: one enabled or moved just before is heard from there.
    if (auto* ear = dynamic_cast<Listener*>(Resource::SoundDeviceAL::Instance().GetActiveListener()))
        ear->FollowPlacement();
    if (!sound->Play(soundProperty.repeat.value))
        return false;
    sound->SetPitch(soundProperty.pitch.value);
    sound->ApplySourceParameters();
    return true;
}

bool Sound::RunCommand(const char* command) {
    // A null command becomes empty text, which matches no operation and ends in the log line
    // below.
    const std::string text = command ? command : "";
    SoundFile* sound = GetSoundFile();
    if (text == "Play")
        return Play();
    // Stop without a sound counts as done and answers true, while Pause and Resume answer false.
    if (text == "Stop") {
        if (sound)
            sound->Stop(SoundFile::kAllSlots);
        return true;
    }
    if (text == "Pause")
        return sound ? sound->Pause() : false;
    if (text == "Resume")
        return sound ? sound->Resume() : false;
    const SoundCommand parsed = ParseSoundCommand(text.c_str());
    // The number is a percentage: "SetVolume(50)" stores 0.5, which the next Play copies into the
    // player.
    if (parsed.name.size() <= kMaxCommandName && parsed.name == "SetVolume") {
        // Straight into the value: no observer runs, a playing sound keeps its volume.
        soundProperty.volume.value = float(parsed.value) / 100.0f;
    } else {
        Debugger::Log("ERROR: Undefined operation: %s", parsed.name.c_str());
    }
    return true;
}

bool Sound::Update() {
    SoundFile* sound = GetSoundFile();
    // The call that finds the group only remembers it; following starts with the next Update. This
    // part runs before the pause test, so a paused sound still moves with its group.
    if (!cachedGroup) {
        if (owner)
            cachedGroup = static_cast<TransformGroup*>(owner->FindComponent(EngineNames::TransformGroup, 0));
    } else {
        FollowPlacement();
    }
    if (!sound || sound->IsPaused())
        return false;
    bool finished = false;
    // StopFinished stands left of the || so that it runs for each slot; the other way round, the
    // first finished slot would keep the later ones from being checked.
    for (int slot = 0; slot < SoundFile::kSlotCount; ++slot)
        finished = sound->StopFinished(slot) || finished;
    // Several slots that finish in the same Update send a single message.
    if (finished && soundProperty.GetEventTarget()) {
        const Component::EventArguments zeros{};
        Component::MessageDelivery::Instance().Send(soundProperty.GetEventTarget(), "OnSoundEnd", &zeros);
    }
    return true;
}

bool Sound::FollowPlacement() {
    SoundFile* sound = GetSoundFile();
    if (!cachedGroup || !sound)
        return false;
    const Math3D::Vector3 p = cachedGroup->GetPosition();
    return sound->SetPosition(p.x, p.y, p.z);
}

// Only lets go of the old file. Loading waits for Play, so changing both path and effect costs one
// load, not two.
bool Sound::OnSourceChanged(void* context, Component::TypeBase*) {
    static_cast<Sound*>(context)->ReleaseSound();
    return true;
}

// False only says that no sound was there to change; Play passes the stored value when it starts
// one.
bool Sound::OnRepeatChanged(void* context, Component::TypeBase*) {
    Sound* self = static_cast<Sound*>(context);
    SoundFile* sound = self->GetSoundFile();
    return sound ? sound->SetLooping(self->soundProperty.repeat.value) : false;
}

bool Sound::OnVolumeChanged(void* context, Component::TypeBase*) {
    Sound* self = static_cast<Sound*>(context);
    // A reference, so the clamped number is written back to the property: 1.7 becomes 1.0 and -0.2
    // becomes 0, with or without a sound.
    float& volume = self->soundProperty.volume.value;
    volume = std::min(1.0f, std::max(0.0f, volume));
    SoundFile* sound = self->GetSoundFile();
    if (!sound)
        return false;
    sound->volume = volume;
    sound->ApplySourceParameters();
    return true;
}

bool Sound::OnPitchChanged(void* context, Component::TypeBase*) {
    Sound* self = static_cast<Sound*>(context);
    float& pitch = self->soundProperty.pitch.value;
    // Only the lower end is limited; a high pitch passes unchanged.
    if (pitch < 0.0f)
        pitch = 0.0f;
    SoundFile* sound = self->GetSoundFile();
    return sound ? sound->SetPitch(pitch) : false;
}

bool Sound::OnPanChanged(void* context, Component::TypeBase*) {
    Sound* self = static_cast<Sound*>(context);
    float& pan = self->soundProperty.pan.value;
    pan = std::min(1.0f, std::max(-1.0f, pan));
    SoundFile* sound = self->GetSoundFile();
    // The pan is clamped to -1 to 1 in the property first; a positional sound then ignores it, as
    // it does in Play.
    if (!sound || sound->IsPositional())
        return false;
    sound->pan = pan;
    sound->ApplySourceParameters();
    return true;
}

}  // namespace Scene
}  // namespace Tovra
