/*
 * Cycles OpenAL buffers through one source: Queue takes back the buffers already played, refills
 * those or makes new ones, appends them and restarts the source if needed. One list names every
 * buffer for deletion, the other those free for refilling. ReclaimPlayedBuffers leaves the check
 * for a source and an open device to its caller.
 */
#include "Resource/Sound/VideoSound.h"

#include <AL/al.h>

#include "Resource/Sound/SoundDeviceAL.h"

namespace Tovra {
namespace Resource {

namespace {
// A piece larger than this is split over several buffers: no single allocation grows with the
// file's sound.
constexpr size_t kFramesPerBuffer = 16384;
}  // namespace

VideoSound::VideoSound() {
    SoundDeviceAL::Instance().AddVideoSound(this);
    if (SoundDeviceAL::IsOpen()) {
        // Clears an older error, so that the check below sees only the result of alGenSources. A
        // source that stays 0 makes Queue and IsPlaying return false.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            source = 0;
    }
}

VideoSound::~VideoSound() {
    if (source != 0 && SoundDeviceAL::IsOpen()) {
        // OpenAL refuses to delete a buffer still attached to a source, so the source is stopped,
        // emptied and deleted before its buffers.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        if (!buffers.empty())
            alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
    }
    SoundDeviceAL::Instance().RemoveVideoSound(this);
}

bool VideoSound::IsPlaying() const {
    if (source == 0 || !SoundDeviceAL::IsOpen())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void VideoSound::ReclaimPlayedBuffers() {
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    // Only processed buffers may be unqueued, so the count OpenAL reported bounds the loop.
    while (played-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (buffer != 0)
            idle.push_back(buffer);
    }
}

bool VideoSound::Queue(const int16_t* samples, size_t frames, int channels, int rate) {
    if (source == 0 || !SoundDeviceAL::IsOpen() || !samples || (channels != 1 && channels != 2) || rate <= 0)
        return false;
    ReclaimPlayedBuffers();
    const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    while (frames > 0) {
        // 40000 frames go out as pieces of 16384, 16384 and 7232.
        const size_t piece = frames < kFramesPerBuffer ? frames : kFramesPerBuffer;
        ALuint buffer = 0;
        if (!idle.empty()) {
            buffer = idle.back();
            idle.pop_back();
        } else {
            alGetError();
            alGenBuffers(1, &buffer);
            // Pieces queued earlier in the same call stay queued and counted when this returns
            // false.
            if (alGetError() != AL_NO_ERROR)
                return false;
            buffers.push_back(buffer);
        }
        alBufferData(buffer, format, samples, ALsizei(piece * size_t(channels) * sizeof(int16_t)), rate);
        alSourceQueueBuffers(source, 1, &buffer);
        queuedFrames += piece;
        samples += piece * size_t(channels);
        frames -= piece;
    }
    // A source that played everything it had stops; new samples start it again.
    if (!IsPlaying())
        alSourcePlay(source);
    return true;
}

}  // namespace Resource
}  // namespace Tovra
