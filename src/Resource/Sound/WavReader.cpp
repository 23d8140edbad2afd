/*
 * Parses a WAV image front to back with a bounds-checked cursor, passes its data bytes to
 * ConvertPcmTo16 and then adapts the header to the 16-bit result. The order of the reads in
 * ReadWav is the order of the fields in the file, so they cannot be rearranged. A failed read or a
 * mismatched id ends the parse at once and leaves the header partly filled.
 */
#include "Resource/Sound/WavReader.h"

#include <cstring>

#include "Resource/Sound/SoundPcm.h"

namespace Tovra {
namespace Resource {

namespace {

class ByteReader {
public:
    ByteReader(const uint8_t* b, size_t n) : bytes(b), size(n) {}
    bool Id(char (&out)[4]) { return Take(out, 4); }
    template <class T>
    bool Value(T& out) {
        uint8_t raw[sizeof(T)];
        if (!Take(raw, sizeof(T)))
            return false;
        uint64_t v = 0;
        // Assembled from the lowest byte up, whatever the byte order of the host: 44 AC 00 00
        // gives 44100.
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= uint64_t(raw[i]) << (8 * i);
        out = static_cast<T>(v);
        return true;
    }
    bool Skip(size_t n) {
        if (n > size - offset)
            return false;
        offset += n;
        return true;
    }
    size_t Offset() const { return offset; }
    size_t Left() const { return size - offset; }

private:
    bool Take(void* out, size_t n) {
        // The offset never passes the size, so this subtraction cannot wrap, while offset + n
        // could for a huge n.
        if (n > size - offset)
            return false;
        std::memcpy(out, bytes + offset, n);
        offset += n;
        return true;
    }
    const uint8_t* bytes;
    size_t size;
    size_t offset = 0;
};

bool IsId(const char (&id)[4], const char* text) {
    return std::memcmp(id, text, 4) == 0;
}

}  // namespace

bool ReadWav(const uint8_t* bytes, size_t size, WavHeader& h, std::vector<int16_t>& samples) {
    samples.clear();
    if (!bytes)
        return false;
    ByteReader in(bytes, size);
    if (!in.Id(h.riffId) || !IsId(h.riffId, "RIFF") || !in.Value(h.riffSize) || !in.Id(h.waveId) ||
        !IsId(h.waveId, "WAVE"))
        return false;
    if (!in.Id(h.fmtId) || !in.Value(h.fmtSize) || !in.Value(h.audioFormat) || !in.Value(h.channels) ||
        !in.Value(h.sampleRate) || !in.Value(h.byteRate) || !in.Value(h.blockAlign) ||
        !in.Value(h.bitsPerSample))
        return false;
    // A fmtSize below 16 would wrap in the subtraction below, and zero channels would divide by
    // zero when the samples are cut to whole frames.
    if (!IsId(h.fmtId, "fmt ") || h.audioFormat != 1 || h.fmtSize < 16 || h.channels < 1)
        return false;
    // The 16 format bytes are already read; an 18-byte fmt chunk has 2 more to skip.
    if (!in.Skip(size_t(h.fmtSize) - 16) || !in.Id(h.dataId) || !in.Value(h.dataSize) ||
        !IsId(h.dataId, "data"))
        return false;
    const size_t present = h.dataSize < in.Left() ? size_t(h.dataSize) : in.Left();
    if (!ConvertPcmTo16(bytes + in.Offset(), present, h.bitsPerSample, samples))
        return false;
    // Whole frames only, so that every channel has as many samples as the others.
    samples.resize(samples.size() - samples.size() % size_t(h.channels));
    // Only the fields that depend on the sample depth change; riffSize and fmtSize keep the file's
    // values. For 24-bit stereo at 44100, blockAlign goes from 6 to 4 and byteRate from 264600 to
    // 176400.
    h.bitsPerSample = 16;
    h.blockAlign = static_cast<int16_t>(h.channels * 2);
    h.byteRate = static_cast<int32_t>(h.sampleRate * uint32_t(h.blockAlign));
    h.dataSize = static_cast<uint32_t>(samples.size() * 2);
    return !samples.empty();
}

WavHeader WavHeader::Pcm16(int channels, uint32_t sampleRate, uint32_t dataSize) {
    WavHeader h;
    std::memcpy(h.riffId, "RIFF", 4);
    // 36 is the 44-byte header without riffId and riffSize: 1000 data bytes give 1036.
    h.riffSize = static_cast<int32_t>(dataSize + 36);
    std::memcpy(h.waveId, "WAVE", 4);
    std::memcpy(h.fmtId, "fmt ", 4);
    h.fmtSize = 16;
    h.audioFormat = 1;
    h.channels = static_cast<int16_t>(channels);
    h.sampleRate = sampleRate;
    h.byteRate = static_cast<int32_t>(2 * sampleRate * uint32_t(channels));
    h.blockAlign = static_cast<int16_t>(channels * 2);
    h.bitsPerSample = 16;
    std::memcpy(h.dataId, "data", 4);
    h.dataSize = dataSize;
    return h;
}

}  // namespace Resource
}  // namespace Tovra
