/*
 * Advances values and velocities in one-millisecond rounds, so the result depends on the elapsed
 * time and hardly on how frames divide it, with SpringLerp looping over the rounds and
 * SpringDampen using a closed form.
 */
#include "Sources/GuiSpring.h"

#include <algorithm>
#include <cmath>

namespace Tovra {
namespace Gui {

int SpringRounds(float deltaTime) {
    return static_cast<int>(std::round(std::min(deltaTime, 1.0f) * 1000.0f));
}

float SpringLerp(float strength, float deltaTime) {
    const int rounds = SpringRounds(deltaTime);
    const float s = strength * 0.001f;
    float factor = 0.0f;
    for (int i = 0; i < rounds; ++i) {
        // After all rounds this equals 1 - (1 - s)^rounds: strength 10 over 16 ms gives about
        // 0.149.
        factor = factor * (1.0f - s) + s;
    }
    return factor;
}

float SpringLerp(float from, float to, float strength, float deltaTime) {
    const int rounds = SpringRounds(deltaTime);
    const float s = strength * 0.001f;
    float value = from;
    for (int i = 0; i < rounds; ++i) {
        value = value * (1.0f - s) + to * s;
    }
    return value;
}

Math3D::Vector3 SpringDampen(Math3D::Vector3& velocity, float strength, float deltaTime) {
    // A negative time step counts as no rounds, leaving the velocity unchanged and the distance
    // zero.
    const int rounds = std::max(SpringRounds(deltaTime), 0);
    const double d = 1.0 - static_cast<double>(strength) * 0.001;
    const double k = std::pow(d, rounds);
    // Integrating d^t over the rounds gives (k - 1) / ln d; strength must stay below 1000 for a
    // finite logarithm.
    const double logD = std::log(d);
    // Strength 0 damps nothing: the covered distance tends to the rounds themselves.
    const double travel = (logD != 0.0 ? (k - 1.0) / logD : static_cast<double>(rounds)) * 0.06;
    const Math3D::Vector3 old = velocity;
    const Math3D::Vector3 displacement(static_cast<float>(old.x * travel), static_cast<float>(old.y * travel),
                                       static_cast<float>(old.z * travel));
    velocity = Math3D::Vector3(static_cast<float>(old.x * k), static_cast<float>(old.y * k),
                               static_cast<float>(old.z * k));
    return displacement;
}

}  // namespace Gui
}  // namespace Tovra
