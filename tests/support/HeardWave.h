#pragma once
// What OpenAL's wave-file writer recorded: its configuration file and the recording read back.
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// The interleaved 16-bit samples and the layout of a RIFF/WAVE file as the wave writer leaves it.
struct Heard {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

bool ReadHeard(const std::string& file, Heard& out);

// Writes config, an OpenAL configuration that mixes into wave (stereo, 16-bit, 44.1 kHz).
// OpenAL reads it once per process, from ALSOFT_CONF, with ALSOFT_DRIVERS=wave.
bool WriteWaveWriterConfig(const std::string& config, const std::string& wave);

// Mean square of each channel of a stereo recording over one window.
struct SideLevels {
    double left = 0.0;
    double right = 0.0;
};

// The recording's windows of that many milliseconds in order (a shorter rest left out).
std::vector<SideLevels> WindowLevels(const Heard& h, int milliseconds);

}  // namespace TestSupport
