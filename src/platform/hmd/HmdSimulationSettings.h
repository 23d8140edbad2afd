#pragma once
// What a user sets of the simulated headset before a run, from environment variables read at
// start: the head's position and turn, controller presses, and a headset that is missing, has no
// runtime or loses its display.
#include <functional>
#include <string>
#include <vector>

namespace Tovra {
namespace Hmd {

struct Simulation;

// The value of a variable, or null when it is not set.
using SettingLookup = std::function<const char*(const char* name)>;

// Applies every variable the lookup answers to the simulation. A value that cannot be used
// leaves its setting as it was and adds one line to problems, naming the variable and the value.
void ApplySimulationSettings(const SettingLookup& lookup, Simulation& simulation,
                             std::vector<std::string>& problems);

// The same from the process's environment.
void ApplySimulationSettingsFromEnvironment(Simulation& simulation, std::vector<std::string>& problems);

}  // namespace Hmd
}  // namespace Tovra
