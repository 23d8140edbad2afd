#include "platform/hmd/HmdSimulation.h"

namespace Tovra {
namespace Hmd {

namespace {

Simulation MakeDefaultSimulation() {
    Simulation simulation;
    // Standing at the eye-level origin, looking ahead, both hands in view below.
    const uint32_t tracked = StatusFlag::OrientationTracked | StatusFlag::PositionTracked;
    simulation.tracking.statusFlags = tracked;
    simulation.tracking.handPoses[0].position = {-0.2f, -0.3f, -0.3f};
    simulation.tracking.handPoses[1].position = {0.2f, -0.3f, -0.3f};
    simulation.tracking.handStatusFlags[0] = tracked;
    simulation.tracking.handStatusFlags[1] = tracked;
    simulation.input.controllerType = ControllerType::Touch;
    return simulation;
}

Simulation& CurrentSimulation() {
    static Simulation simulation = MakeDefaultSimulation();
    return simulation;
}

SimulationRecord& CurrentRecord() {
    static SimulationRecord record;
    return record;
}

}  // namespace

Simulation& GetSimulation() {
    return CurrentSimulation();
}

SimulationRecord& GetRecord() {
    return CurrentRecord();
}

void ResetSimulation() {
    CurrentSimulation() = MakeDefaultSimulation();
    CurrentRecord() = SimulationRecord();
}

}  // namespace Hmd
}  // namespace Tovra
