/*
 * Writes the configuration that sends the mixed sound to a wave file, walks that file's RIFF
 * chunks into samples, and reduces these to the mean square of each side per window.
 */
#include "support/HeardWave.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace TestSupport {

bool ReadHeard(const std::string& file, Heard& out) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Little-endian, without a bounds check of its own: the bytes 0x44 0xAC give 0xAC44, which is
    // 44100.
    auto u16 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0)
        return false;
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        // A data chunk whose stated size runs past the end of the file is read as far as the bytes
        // go.
        const size_t end = std::min(b.size(), body + size_t(size));
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            out.channels = int(u16(body + 2));
            out.rate = int(u32(body + 4));
            // Stays 0 until a format chunk is met, so samples are taken only from data that
            // follows a 16-bit format. They are appended to whatever out already holds.
            bits = int(u16(body + 14));
        } else if (std::memcmp(&b[at], "data", 4) == 0 && bits == 16) {
            for (size_t i = body; i + 1 < end; i += 2)
                out.samples.push_back(int16_t(u16(i)));
        }
        // Chunks start at even offsets: a body of 5 bytes at 20 is followed by a pad byte, and the
        // next chunk is at 26.
        at = body + size + (size & 1);
    }
    return out.channels > 0 && out.rate > 0 && !out.samples.empty();
}

bool WriteWaveWriterConfig(const std::string& config, const std::string& wave) {
    std::ofstream out(config);
    out << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
        << "[wave]\nfile = " << wave << "\n";
    return bool(out);
}

std::vector<SideLevels> WindowLevels(const Heard& h, int milliseconds) {
    std::vector<SideLevels> windows;
    const size_t step = size_t(h.channels);
    // At 44100 Hz, 10 milliseconds are 441 frames, or 882 samples in stereo.
    const size_t frames = size_t(h.rate) * size_t(milliseconds) / 1000;
    if (step == 0 || frames == 0)
        return windows;
    // A mono recording has its one channel counted on both sides.
    const size_t second = step > 1 ? 1 : 0;
    for (size_t start = 0; start + frames * step <= h.samples.size(); start += frames * step) {
        SideLevels w;
        for (size_t i = start; i < start + frames * step; i += step) {
            w.left += double(h.samples[i]) * h.samples[i];
            w.right += double(h.samples[i + second]) * h.samples[i + second];
        }
        w.left /= double(frames);
        w.right /= double(frames);
        windows.push_back(w);
    }
    return windows;
}

}  // namespace TestSupport
