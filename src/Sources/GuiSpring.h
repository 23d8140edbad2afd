#pragma once
// Frame-rate independent smoothing: one round per whole millisecond of the time step, at most
// 1000 (a step above one second counts as one second).
#include "foundation/Vector3.h"

namespace Tovra {
namespace Gui {

// The whole milliseconds of a time step: round(min(deltaTime, 1) * 1000).
int SpringRounds(float deltaTime);
// The blend factor after the step's rounds: f := f * (1 - s) + s from 0, s = strength / 1000.
float SpringLerp(float strength, float deltaTime);
// From towards to: v := v * (1 - s) + to * s per round.
float SpringLerp(float from, float to, float strength, float deltaTime);
// Damps the velocity by (1 - strength / 1000) per round and answers the distance it covered.
Math3D::Vector3 SpringDampen(Math3D::Vector3& velocity, float strength, float deltaTime);

}  // namespace Gui
}  // namespace Tovra
