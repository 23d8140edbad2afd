// The engine functions of the sound and the listener, made from their declaration lists.
#include <AL/al.h>

#include "Object/Sound/Listener.h"
#include "Object/Sound/Sound.h"
#include "Resource/Sound/SoundFile.h"
#include "foundation/Path.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Playback {

namespace {

// The first source of the latest start, 0 without one.
uint32_t LatestSource(const Resource::SoundFile& file) {
    const int slot = file.GetCurrentSlot();
    return slot >= 0 && slot < Resource::SoundFile::kSlotCount ? file.GetSource(slot) : 0;
}

}  // namespace

int32_t Stop(Scene::Sound& sound) {
    Resource::SoundFile* file = sound.GetSoundFile();
    return file != nullptr && file->Stop(Resource::SoundFile::kAllSlots) ? 1 : 0;
}

int32_t Pause(Scene::Sound& sound) {
    Resource::SoundFile* file = sound.GetSoundFile();
    return file != nullptr && file->Pause() ? 1 : 0;
}

int32_t Resume(Scene::Sound& sound) {
    Resource::SoundFile* file = sound.GetSoundFile();
    return file != nullptr && file->Resume() ? 1 : 0;
}

int32_t IsPlaying(Scene::Sound& sound) {
    const Resource::SoundFile* file = sound.GetSoundFile();
    const uint32_t source = file != nullptr ? LatestSource(*file) : 0;
    if (source == 0) {
        return 0;
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? 1 : 0;
}

int32_t SetProgress(Scene::Sound& sound, float fraction) {
    Resource::SoundFile* file = sound.GetSoundFile();
    return file != nullptr && file->SetProgress(fraction) ? 1 : 0;
}

float Progress(Scene::Sound& sound) {
    const Resource::SoundFile* file = sound.GetSoundFile();
    const uint32_t source = file != nullptr ? LatestSource(*file) : 0;
    if (source == 0) {
        return 0.0f;
    }
    ALint offset = 0;
    alGetSourcei(source, AL_BYTE_OFFSET, &offset);
    // An empty file would divide by zero: nothing of it has played.
    const uint32_t size = file->GetHeader().dataSize;
    return size != 0 ? static_cast<float>(static_cast<double>(offset) / static_cast<double>(size)) : 0.0f;
}

int32_t Load(Scene::Sound& sound, const char16_t* path, int32_t positional) {
    // One path object for the life of the process, parsed anew by every call.
    static FileIO::Path loadPath;
    loadPath.SetText(Utf8(path).GetText());
    return sound.LoadSoundFile(loadPath, static_cast<uint8_t>(positional) != 0) ? 1 : 0;
}

}  // namespace Playback

extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListSound.inc"
#include "script/QXApiListListener.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
