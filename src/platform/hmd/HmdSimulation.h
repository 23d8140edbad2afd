#pragma once
// The simulated headset behind the runtime's calls: a fixed description,
// scripted poses and input (a fixed default otherwise), switches for each
// failure and status, and a record of what the program asked of it.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/hmd/HmdTypes.h"

namespace Tovra {
namespace Hmd {

struct Simulation {
    bool runtimeAvailable = true;  // Initialize fails without it
    bool headsetConnected = true;  // Create fails without it
    // Calls the runtime library lacks, by name without prefix ("SubmitFrame").
    std::set<std::string> missingCalls;
    Sizei resolution{2160, 1200};
    // Eye texture pixels per tangent unit at pixel density 1.
    float pixelsPerTangent = 600.0f;
    FovPort defaultEyeFov[2] = {{1.33f, 1.33f, 1.06f, 1.09f}, {1.33f, 1.33f, 1.09f, 1.06f}};
    Vector3f eyeOffset[2] = {{-0.032f, 0, 0}, {0.032f, 0, 0}};
    uint64_t adapterLuid = 0;  // 0: the first adapter of the GPU layer's system
    int chainLength = 3;
    // The next this many chain (mirror) creations fail.
    int failingChainCreations = 0;
    int failingMirrorCreations = 0;
    SessionStatus status{true, true, false, false, false};
    // Results of the coming submissions, first in first out; Success once empty.
    std::deque<Result> submitResults;
    TrackingState tracking;
    InputState input;
    double frameSeconds = 1.0 / 90.0;
};

struct VibrationCall {
    int controllerType = 0;
    float frequency = 0;
    float amplitude = 0;
};

struct SimulationRecord {
    int initializeCalls = 0;
    int sessionsCreated = 0;
    int liveChains = 0;
    int liveMirrors = 0;
    int recenterCalls = 0;
    int trackingOrigin = -1;
    std::vector<VibrationCall> vibrations;
    std::vector<int64_t> submittedFrameIndices;  // successful submissions only
    LayerEyeFov lastLayer;
};

Simulation& GetSimulation();
SimulationRecord& GetRecord();
// Back to the fixed default headset, with an empty record.
void ResetSimulation();

}  // namespace Hmd
}  // namespace Tovra
