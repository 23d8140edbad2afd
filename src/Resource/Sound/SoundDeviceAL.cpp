/*
 * Keeps one OpenAL device and context alive for as long as a listener, sound or video sound is
 * registered. The three registration lists act as the use count: the Add methods open the device
 * while the lists are still empty, and the Remove methods close it once they are empty again.
 * Listener state belongs to the context, so it can only be set while the device is open, and it
 * comes from the one active listener.
 */
#include "Resource/Sound/SoundDeviceAL.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>

#include "Resource/Sound/SoundListenerSettings.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Resource {

namespace {
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;

template <class T>
bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
bool Unlist(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
}  // namespace

const char* SoundDeviceAL::deviceNameForTests = nullptr;

SoundDeviceAL& SoundDeviceAL::Instance() {
    static SoundDeviceAL instance;
    return instance;
}

SoundDeviceAL::~SoundDeviceAL() {
    // The lists are emptied without telling their members, and Close then runs whatever was still
    // registered.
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
        // OpenAL does not destroy a context that is still current, nor close a device that still
        // has contexts, which fixes the order of these steps.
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
    // A device is opened only while all three lists are empty. After a failed open, the users that
    // registered anyway block another attempt until the last of them has left.
    if (!Unused())
        return false;
    Close();
    device = alcOpenDevice(deviceNameForTests);
    if (!device) {
        openFailure = "could not be opened";
        return false;
    }
    context = alcCreateContext(device, nullptr);
    if (!context) {
        openFailure = "gave no context to play in";
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    alcMakeContextCurrent(context);
    openFailure.clear();
    ++openCount;
    return true;
}

void SoundDeviceAL::TellSilentPlay() {
    if (silenceTold)
        return;
    // Set before anything is logged and never reset, so later silent plays return at once.
    silenceTold = true;
    const char* name =
        deviceNameForTests ? deviceNameForTests : alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    // The drivers a user picked are the likeliest reason.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    const std::string picked = drivers && *drivers ? std::string(" (ALSOFT_DRIVERS=") + drivers + ")" : "";
    Debugger::Log("No sound plays in this run: the audio device \"%s\" %s%s.",
                  name && *name ? name : "default", openFailure.empty() ? "is not open" : openFailure.c_str(),
                  picked.c_str());
}

bool SoundDeviceAL::SetListenerPose(const float position[3], const float orientation[6]) {
    if (!IsOpen())
        return false;
    // The scene is left-handed (+x right while looking along +z), OpenAL right-handed: z flips.
    const float facing[6] = {orientation[0], orientation[1], -orientation[2],
                             orientation[3], orientation[4], -orientation[5]};
    alListener3f(AL_POSITION, position[0], position[1], -position[2]);
    alListenerfv(AL_ORIENTATION, facing);
    return true;
}

int SoundDeviceAL::DistanceModelOf(int value) {
    // The OpenAL model constants follow 0xD000 in sequence: 2 gives 0xD002,
    // AL_INVERSE_DISTANCE_CLAMPED.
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
        // One listener at most stays enabled: activating one disables the other registered ones
        // before its values are applied.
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
    // Must come before push_back, because OpenDevice refuses once a list has an entry. The user is
    // registered even when the open fails.
    OpenDevice();
    listeners.push_back(listener);
    return true;
}

template <class T>
bool SoundDeviceAL::AddUser(std::vector<T*>& list, T* user) {
    if (!user || Contains(list, user))
        return false;
    // A device that was opened while nothing was registered is kept here, whereas AddListener
    // closes and reopens it.
    if (!IsOpen())
        OpenDevice();
    list.push_back(user);
    return true;
}

bool SoundDeviceAL::AddSound(SoundFile* sound) {
    return AddUser(sounds, sound);
}

bool SoundDeviceAL::RemoveListener(SoundListenerSettings* listener) {
    if (!Unlist(listeners, listener))
        return false;
    // The lists do not own their entries, so the pointer is dropped here before the listener can
    // go away.
    if (active == listener)
        active = nullptr;
    if (Unused())
        Close();
    return true;
}

bool SoundDeviceAL::RemoveSound(SoundFile* sound) {
    if (!Unlist(sounds, sound))
        return false;
    if (Unused())
        Close();
    return true;
}

bool SoundDeviceAL::AddVideoSound(VideoSound* sound) {
    return AddUser(videoSounds, sound);
}

bool SoundDeviceAL::RemoveVideoSound(VideoSound* sound) {
    if (!Unlist(videoSounds, sound))
        return false;
    if (Unused())
        Close();
    return true;
}

}  // namespace Resource
}  // namespace Tovra
