// Fuzz target: the simulated headset's settings from the environment, one value a line in the
// order VISTALEAF_HMD_HEAD, VISTALEAF_HMD_TURN, VISTALEAF_HMD_PRESS, VISTALEAF_HMD.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hmd/HmdSimulation.h"
#include "platform/hmd/HmdSimulationSettings.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* const names[] = {"VISTALEAF_HMD_HEAD", "VISTALEAF_HMD_TURN", "VISTALEAF_HMD_PRESS",
                                 "VISTALEAF_HMD"};
    std::vector<std::string> values;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (values.size() < 4 && start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // An environment value ends at its first zero byte.
        values.push_back(std::string(text.c_str() + start, strnlen(text.c_str() + start, end - start)));
        start = end + 1;
    }
    Hmd::Simulation simulation;
    std::vector<std::string> problems;
    Hmd::ApplySimulationSettings(
        [&](const char* name) -> const char* {
            for (size_t i = 0; i < values.size(); ++i) {
                if (std::strcmp(name, names[i]) == 0)
                    return values[i].c_str();
            }
            return nullptr;
        },
        simulation, problems);
    return 0;
}
