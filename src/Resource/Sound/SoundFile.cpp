/*
 * Turns a decoded file into mono OpenAL buffers and plays them through a ring of source slots.
 * Load registers with the device, decodes, and uploads either one mixed buffer or a left and right
 * pair; Play then builds fresh sources on those buffers in the next slot. The positional flag
 * chosen at Load decides which of the two layouts the playback methods expect. Players made by
 * PlayerOf share the buffers but have slots and settings of their own, and they neither delete the
 * buffers nor register with the device.
 */
#include "Resource/Sound/SoundFile.h"

#include <AL/al.h>

#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/SoundPcm.h"
#include "Resource/Sound/WavReader.h"
#include "Resource/TexImage/FileImageStream.h"
#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

namespace {

void DeleteBuffer(uint32_t& buffer) {
    if (buffer) {
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
        buffer = 0;
    }
}

void FillBuffer(uint32_t& buffer, std::vector<int16_t>& data, uint32_t rate) {
    // Stays 0 when no buffer can be generated, and Play refuses a buffer of 0.
    ALuint name = 0;
    alGenBuffers(1, &name);
    buffer = name;
    if (buffer)
        alBufferData(buffer, AL_FORMAT_MONO16, data.data(), ALsizei(data.size() * 2), ALsizei(rate));
    // alBufferData has copied the samples, so the swap gives their memory back; clear() would keep
    // the capacity.
    std::vector<int16_t>().swap(data);
}

void DeleteSource(uint32_t& source) {
    if (source) {
        ALuint name = source;
        alSourceStop(name);
        alDeleteSources(1, &name);
        source = 0;
    }
}

}  // namespace

SoundFile::SoundFile(const char* fullPath) : path(fullPath ? fullPath : "") {}

SoundFile::~SoundFile() {
    Unload();
}

std::unique_ptr<SoundFile> SoundFile::PlayerOf(const SoundFile& decoded) {
    std::unique_ptr<SoundFile> player(new SoundFile(decoded.path.GetText()));
    player->header = decoded.header;
    player->positional = decoded.positional;
    // Only the buffer names are copied. The borrowed flag makes Unload forget them instead of
    // deleting them.
    player->buffer = decoded.buffer;
    player->rightBuffer = decoded.rightBuffer;
    player->borrowed = true;
    return player;
}

bool SoundFile::MayRead() const {
    return IsInsideRegisteredFolders(FileIO::Path(path.GetText()));
}

void SoundFile::Decode() {
    if (!MayRead())
        return;
    std::vector<uint8_t> bytes;
    if (!TexImage::ReadWholeFile(FileIO::Path(path.GetText()), bytes))
        return;
    ReadWav(bytes.data(), bytes.size(), header, samples);
}

bool SoundFile::Load(bool positionalMode) {
    // Registering comes first because it may open the device, and the buffers below need a current
    // context. A failed decode leaves the sound registered until Unload.
    SoundDeviceAL::Instance().AddSound(this);
    // Decode may return early without touching the samples, so old ones must be gone for the
    // emptiness test below to detect the failure.
    std::vector<int16_t>().swap(samples);
    std::vector<int16_t>().swap(rightSamples);
    Decode();
    positional = positionalMode;
    const int channels = header.channels;
    if (samples.empty() || channels < 1) {
        std::vector<int16_t>().swap(samples);
        return false;
    }
    if (positional) {
        samples = MixToMono(samples, channels);
        DeleteBuffer(buffer);
    } else {
        std::vector<int16_t> interleaved;
        interleaved.swap(samples);
        SplitStereo(interleaved, channels, samples, rightSamples);
        DeleteBuffer(buffer);
        FillBuffer(buffer, samples, header.sampleRate);
        DeleteBuffer(rightBuffer);
    }
    // The size is taken before FillBuffer empties the vector. For a pair, the left samples are
    // already uploaded and gone, so the right side is measured. From here on the header describes
    // one mono buffer: 44100 samples give 88200 bytes.
    header.dataSize = static_cast<uint32_t>((positional ? samples.size() : rightSamples.size()) * 2);
    header.channels = 1;
    header.blockAlign = 2;
    FillBuffer(positional ? buffer : rightBuffer, positional ? samples : rightSamples, header.sampleRate);
    return true;
}

void SoundFile::Unload() {
    std::vector<int16_t>().swap(samples);
    std::vector<int16_t>().swap(rightSamples);
    // Sources go before buffers, since OpenAL refuses to delete a buffer that is still attached to
    // a source.
    for (int i = 0; i < kSlotCount; ++i)
        StopSlot(i);
    if (borrowed) {
        buffer = rightBuffer = 0;
        return;
    }
    DeleteBuffer(buffer);
    DeleteBuffer(rightBuffer);
    // Comes last because it may close the device, and the deletions above need its context.
    SoundDeviceAL::Instance().RemoveSound(this);
}

uint32_t SoundFile::MakeSource(uint32_t& source, uint32_t fromBuffer, bool loop) {
    // The slot's previous playback is cut off here, so with ten slots the eleventh Play replaces
    // the first.
    DeleteSource(source);
    ALuint name = 0;
    alGenSources(1, &name);
    source = name;
    if (source) {
        alSourcei(source, AL_BUFFER, ALint(fromBuffer));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    return source;
}

bool SoundFile::Play(bool loop) {
    if (!SoundDeviceAL::IsOpen()) {
        SoundDeviceAL::Instance().TellSilentPlay();
        return false;
    }
    if (!buffer || (!positional && !rightBuffer))
        return false;
    // The pause flag covers the whole sound, so a new playback first lifts it; otherwise
    // StopFinished would go on ignoring every slot.
    Resume();
    // The slot advances before use: the first playback takes slot 1, and slot 9 is followed by 0.
    currentSlot = currentSlot + 1 == kSlotCount ? 0 : currentSlot + 1;
    const uint32_t left = MakeSource(sources[currentSlot], buffer, loop);
    const uint32_t right = positional ? 0 : MakeSource(rightSources[currentSlot], rightBuffer, loop);
    if (positional) {
        if (left)
            alSource3f(left, AL_POSITION, place[0], place[1], place[2]);
    } else {
        const uint32_t pair[2] = {left, right};
        for (int side = 0; side < 2; ++side) {
            if (!pair[side])
                continue;
            // Relative to the listener, the pair sits one unit to the left and right of the head,
            // so moving the listener does not change it.
            alSourcei(pair[side], AL_SOURCE_RELATIVE, 1);
            alSourcef(pair[side], AL_MAX_DISTANCE, 0.0f);
            alSource3f(pair[side], AL_POSITION, side == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
        }
    }
    ApplySourceParameters();
    // Started only now, placed and at their gains: the device mixes nothing of them before.
    ALuint started[2] = {};
    ALsizei count = 0;
    for (uint32_t source : {left, right}) {
        if (source)
            started[count++] = source;
    }
    // One call starts both sides together, which keeps the stereo pair in step.
    if (count)
        alSourcePlayv(count, started);
    return true;
}

void SoundFile::ApplySourceParameters() {
    for (int i = 0; i < kSlotCount; ++i) {
        if (positional) {
            for (uint32_t source : {sources[i], rightSources[i]}) {
                if (!source)
                    continue;
                alSourcef(source, AL_GAIN, volume);
                alSourcef(source, AL_ROLLOFF_FACTOR, rolloffFactor);
                alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
                alSourcef(source, AL_MAX_DISTANCE, maxDistance);
            }
        } else {
            // Pan runs from -1 (left only) to 1 (right only); beyond that one gain would be
            // negative, which OpenAL rejects. Pan 0.5 at volume 0.8 gives 0.2 on the left and 0.6
            // on the right.
            if (sources[i])
                alSourcef(sources[i], AL_GAIN, float((1.0 - double(pan)) * 0.5 * double(volume)));
            if (rightSources[i])
                alSourcef(rightSources[i], AL_GAIN, float((1.0 + double(pan)) * 0.5 * double(volume)));
        }
    }
    SoundDeviceAL::Instance().ApplyActiveListener();
}

void SoundFile::StopSlot(int slot) {
    DeleteSource(sources[slot]);
    DeleteSource(rightSources[slot]);
}

bool SoundFile::Stop(int slot) {
    if (slot >= 0 && slot < kSlotCount) {
        // Any other slot number stops nothing, and the result is still true.
        StopSlot(slot);
    } else if (slot == kAllSlots) {
        for (int i = 0; i < kSlotCount; ++i)
            StopSlot(i);
    }
    return true;
}

bool SoundFile::Pause() {
    if (paused)
        return false;
    paused = true;
    for (int i = 0; i < kSlotCount; ++i) {
        for (uint32_t source : {sources[i], rightSources[i]}) {
            if (source)
                alSourcePause(source);
        }
    }
    return true;
}

bool SoundFile::Resume() {
    if (!paused)
        return false;
    for (int i = 0; i < kSlotCount; ++i) {
        for (uint32_t source : {sources[i], rightSources[i]}) {
            if (source)
                alSourcePlay(source);
        }
    }
    paused = false;
    return true;
}

// Reaches only sources that exist now; a later Play makes new ones at the default pitch.
bool SoundFile::SetPitch(float pitch) {
    for (int i = 0; i < kSlotCount; ++i) {
        for (uint32_t source : {sources[i], rightSources[i]}) {
            if (source)
                alSourcef(source, AL_PITCH, pitch);
        }
    }
    return true;
}

bool SoundFile::SetLooping(bool loop) {
    for (int i = 0; i < kSlotCount; ++i) {
        for (uint32_t source : {sources[i], rightSources[i]}) {
            if (!source)
                continue;
            // A running sound is paused around the change and started again; a paused one only
            // gets the new flag and stays paused.
            if (!paused)
                alSourcePause(source);
            alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            if (!paused)
                alSourcePlay(source);
        }
    }
    return true;
}

bool SoundFile::SetProgress(float fraction) {
    const uint32_t left = sources[currentSlot];
    const uint32_t right = rightSources[currentSlot];
    if (!left || (!positional && !right))
        return false;
    // The header's size is that of one mono buffer, so the same offset fits both sides: 0.5 of
    // 88200 bytes is 44100. OpenAL rejects offsets outside the buffer, so the fraction must not be
    // negative or exceed 1.
    const ALint offset = ALint(float(header.dataSize) * fraction);
    alSourcei(left, AL_BYTE_OFFSET, offset);
    if (!positional)
        alSourcei(right, AL_BYTE_OFFSET, offset);
    return true;
}

bool SoundFile::IsPlaying(int slot) const {
    if (slot == kAllSlots)
        slot = currentSlot;
    if (slot < 0 || slot >= kSlotCount || !sources[slot])
        return false;
    // The left or only source answers for the slot. A paused source counts as not playing.
    ALint state = 0;
    alGetSourcei(sources[slot], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool SoundFile::StopFinished(int slot) {
    // Paused sources would look finished to IsPlaying and be deleted, so nothing is collected
    // during a pause.
    if (paused || slot < 0 || slot > kAllSlots)
        return false;
    if (slot == kAllSlots) {
        bool any = false;
        // The call stands before the "or", so every slot is visited even after one was found
        // finished.
        for (int i = 0; i < kSlotCount; ++i)
            any = StopFinished(i) || any;
        return any;
    }
    if (!sources[slot] || IsPlaying(slot))
        return false;
    Stop(slot);
    return true;
}

bool SoundFile::SetPosition(float x, float y, float z) {
    if (!positional)
        return false;
    // Kept for later playbacks too: Play puts each new positional source at this place.
    place[0] = x;
    place[1] = y;
    place[2] = -z;  // scene (left-handed) to OpenAL
    for (int i = 0; i < kSlotCount; ++i) {
        if (sources[i])
            alSource3f(sources[i], AL_POSITION, place[0], place[1], place[2]);
    }
    return true;
}

}  // namespace Resource
}  // namespace Tovra
