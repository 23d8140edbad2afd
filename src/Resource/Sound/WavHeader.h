#pragma once
// The RIFF/WAVE header of a sound, as read from a WAV file or made up for a decoded stream.
#include <cstdint>

namespace Tovra {
namespace Resource {

struct WavHeader {
    char riffId[4] = {0, 0, 0, 0};
    int32_t riffSize = 0;
    char waveId[4] = {0, 0, 0, 0};
    char fmtId[4] = {0, 0, 0, 0};
    int32_t fmtSize = 0;
    int16_t audioFormat = 0;
    int16_t channels = 0;
    uint32_t sampleRate = 0;
    int32_t byteRate = 0;
    int16_t blockAlign = 0;
    int16_t bitsPerSample = 0;
    char dataId[4] = {0, 0, 0, 0};
    uint32_t dataSize = 0;

    // The header of 16-bit PCM data of the given size, as the decoders synthesise it.
    static WavHeader Pcm16(int channels, uint32_t sampleRate, uint32_t dataSize);
};

}  // namespace Resource
}  // namespace Tovra
