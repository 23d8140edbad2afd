#pragma once
// The one OpenAL device and context of the process: opened by the first listener or sound that
// registers (or a playing video's sound), closed when the last one leaves. The active listener's
// gain and distance model are the ones applied.
#include <string>
#include <vector>

namespace Tovra {
namespace Resource {

class SoundFile;
class SoundListenerSettings;
class VideoSound;

class SoundDeviceAL {
public:
    static SoundDeviceAL& Instance();
    virtual ~SoundDeviceAL();

    // Opens the default device while nothing is registered; false otherwise or on failure.
    bool OpenDevice();
    // Null re-applies the active listener.
    bool ActivateListener(SoundListenerSettings* listener);
    bool AddListener(SoundListenerSettings* listener);
    bool RemoveListener(SoundListenerSettings* listener);
    bool AddSound(SoundFile* sound);
    bool RemoveSound(SoundFile* sound);
    // A playing video's sound keeps the device open like a sound does.
    bool AddVideoSound(VideoSound* sound);
    bool RemoveVideoSound(VideoSound* sound);
    // Gain and distance model of the active listener, when it is enabled and the device is open.
    void ApplyActiveListener();

    // Places the OpenAL listener (orientation: forward then up); nothing while the device is closed.
    // Scene coordinates (left-handed); OpenAL gets them with z negated.
    static bool SetListenerPose(const float position[3], const float orientation[6]);

    // Both the device and its context exist.
    static bool IsOpen();
    // A sound asked to play while no device is open: the first one in a run says why, in one line.
    void TellSilentPlay();
    SoundListenerSettings* GetActiveListener() const { return active; }
    int GetListenerCount() const { return static_cast<int>(listeners.size()); }
    int GetSoundCount() const { return static_cast<int>(sounds.size()); }
    // How often a device was opened in this process.
    int GetOpenCount() const { return openCount; }
    // The OpenAL distance model of a DistanceModel value: 0 none, m > 0 0xD000 | m.
    static int DistanceModelOf(int value);

    // Tests: the device name to open instead of the default (a name no driver knows fails).
    static const char* deviceNameForTests;

private:
    SoundDeviceAL() = default;
    void Close();
    // Registers a sound or a video's sound; the first user opens the device.
    template <class T>
    bool AddUser(std::vector<T*>& list, T* user);
    bool Unused() const { return listeners.empty() && sounds.empty() && videoSounds.empty(); }
    static void ApplyListener(const SoundListenerSettings& listener);

    SoundListenerSettings* active = nullptr;
    std::vector<SoundListenerSettings*> listeners;
    std::vector<SoundFile*> sounds;
    std::vector<VideoSound*> videoSounds;
    int openCount = 0;
    std::string openFailure;  // why the last open failed; empty while none did
    bool silenceTold = false;
};

}  // namespace Resource
}  // namespace Tovra
