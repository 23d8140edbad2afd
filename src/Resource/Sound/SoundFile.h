#pragma once
// One decoded sound in OpenAL buffers, played on up to ten sources at once: positional (one mono
// source per playback) or as a head-relative stereo pair balanced by pan.
#include <cstdint>
#include <memory>
#include <vector>

#include "Resource/Sound/WavHeader.h"
#include "foundation/String.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Resource {

class SoundFile {
public:
    static constexpr int kSlotCount = 10;
    // Slot number meaning "every slot" (Stop, StopFinished) or "the current slot" (IsPlaying).
    static constexpr int kAllSlots = 10;

    explicit SoundFile(const char* fullPath);
    virtual ~SoundFile();
    // A player of decoded's buffers with slots, place, pan and volume of its own, so that users of
    // one pooled file never move, stop or report each other's playbacks. decoded keeps the buffers
    // and must outlive the player.
    static std::unique_ptr<SoundFile> PlayerOf(const SoundFile& decoded);
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Fills the header and the interleaved 16-bit samples; this class reads WAV.
    virtual void Decode();

    bool Load(bool positional);
    void Unload();
    bool Play(bool loop);
    bool Stop(int slot);
    bool Pause();
    bool Resume();
    bool SetPitch(float pitch);
    bool SetLooping(bool loop);
    bool SetProgress(float fraction);
    bool IsPlaying(int slot) const;
    bool StopFinished(int slot);
    // A scene position (left-handed); OpenAL gets it with z negated. Later playbacks start there.
    bool SetPosition(float x, float y, float z);
    void ApplySourceParameters();

    const WavHeader& GetHeader() const { return header; }
    // The decoded samples until Load has uploaded them.
    const std::vector<int16_t>& GetSamples() const { return samples; }
    const BasicType::String& GetPath() const { return path; }
    bool IsPositional() const { return positional; }
    bool IsPaused() const { return paused; }
    int GetCurrentSlot() const { return currentSlot; }
    uint32_t GetBuffer() const { return buffer; }
    uint32_t GetRightBuffer() const { return rightBuffer; }
    uint32_t GetSource(int slot) const { return slot >= 0 && slot < kSlotCount ? sources[slot] : 0; }
    uint32_t GetRightSource(int slot) const {
        return slot >= 0 && slot < kSlotCount ? rightSources[slot] : 0;
    }

    float pan = 0.0f;
    float volume = 1.0f;
    float rolloffFactor = 1.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 3.4028235e38f;

protected:
    // False when the file lies outside the registered folders: such a file is never opened.
    bool MayRead() const;

    WavHeader header;
    std::vector<int16_t> samples;  // interleaved after Decode; the left or only channel after Load

private:
    void StopSlot(int slot);
    // A stopped source of the buffer in place of the old one; Play starts it once it is set up.
    uint32_t MakeSource(uint32_t& source, uint32_t fromBuffer, bool loop);

    uint32_t buffer = 0;
    uint32_t sources[kSlotCount] = {};
    bool paused = false;
    int currentSlot = 0;
    BasicType::String path;
    bool positional = false;
    std::vector<int16_t> rightSamples;
    uint32_t rightBuffer = 0;
    uint32_t rightSources[kSlotCount] = {};
    float place[3] = {};    // OpenAL coordinates of the last SetPosition
    bool borrowed = false;  // a player: the buffers and the device registration are another's
};

// The sound class for the path's extension ("wav", "mp3", "ogg"); null for any other.
SoundFile* CreateSoundFile(const FileIO::Path& path);

}  // namespace Resource
}  // namespace Tovra
