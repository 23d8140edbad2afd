#include "Resource/Sound/SoundDeviceAL.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "Resource/Sound/SoundListenerSettings.h"

namespace Tovra {
namespace Resource {

namespace {
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;

template <class T>
bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

const char* SoundDeviceAL::deviceNameForTests = nullptr;

SoundDeviceAL& SoundDeviceAL::Instance() {
    static SoundDeviceAL instance;
    return instance;
}

SoundDeviceAL::~SoundDeviceAL() {
    listeners.clear();
    sounds.clear();
    videoSounds.clear();
    Close();
}

bool SoundDeviceAL::IsOpen() {
    return device != nullptr && context != nullptr;
}

void SoundDeviceAL::Close() {
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        alcCloseDevice(device);
        device = nullptr;
    }
    active = nullptr;
}

bool SoundDeviceAL::OpenDevice() {
    if (!Unused())
        return false;
    Close();
    device = alcOpenDevice(deviceNameForTests);
    if (!device)
        return false;
    context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    alcMakeContextCurrent(context);
    ++openCount;
    return true;
}

bool SoundDeviceAL::SetListenerPose(const float position[3], const float orientation[6]) {
    if (!IsOpen())
        return false;
    alListener3f(AL_POSITION, position[0], position[1], position[2]);
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

int SoundDeviceAL::DistanceModelOf(int value) {
    return value == 0 ? AL_NONE : (0xD000 | value);
}

void SoundDeviceAL::ApplyListener(const SoundListenerSettings& listener) {
    alListenerf(AL_GAIN, listener.GetListenerGain());
    alDistanceModel(DistanceModelOf(listener.GetDistanceModel()));
}

bool SoundDeviceAL::ActivateListener(SoundListenerSettings* listener) {
    if (!IsOpen())
        return false;
    if (listener) {
        if (!listener->IsListenerEnabled())
            return false;
        for (SoundListenerSettings* other : listeners) {
            if (other != listener)
                other->DisableListener();
        }
        active = listener;
    } else if (!active || !active->IsListenerEnabled()) {
        return false;
    }
    ApplyListener(*active);
    return true;
}

void SoundDeviceAL::ApplyActiveListener() {
    if (IsOpen() && active && active->IsListenerEnabled())
        ApplyListener(*active);
}

bool SoundDeviceAL::AddListener(SoundListenerSettings* listener) {
    if (!listener || Contains(listeners, listener))
        return false;
    OpenDevice();
    listeners.push_back(listener);
    return true;
}

bool SoundDeviceAL::AddSound(SoundFile* sound) {
    if (!sound || Contains(sounds, sound))
        return false;
    if (!IsOpen())
        OpenDevice();
    sounds.push_back(sound);
    return true;
}

bool SoundDeviceAL::RemoveListener(SoundListenerSettings* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end())
        return false;
    listeners.erase(it);
    if (active == listener)
        active = nullptr;
    if (Unused())
        Close();
    return true;
}

bool SoundDeviceAL::RemoveSound(SoundFile* sound) {
    auto it = std::find(sounds.begin(), sounds.end(), sound);
    if (it == sounds.end())
        return false;
    sounds.erase(it);
    if (Unused())
        Close();
    return true;
}

bool SoundDeviceAL::AddVideoSound(VideoSound* sound) {
    if (!sound || Contains(videoSounds, sound))
        return false;
    if (!IsOpen())
        OpenDevice();
    videoSounds.push_back(sound);
    return true;
}

bool SoundDeviceAL::RemoveVideoSound(VideoSound* sound) {
    auto it = std::find(videoSounds.begin(), videoSounds.end(), sound);
    if (it == videoSounds.end())
        return false;
    videoSounds.erase(it);
    if (Unused())
        Close();
    return true;
}

}  // namespace Resource
}  // namespace Tovra
