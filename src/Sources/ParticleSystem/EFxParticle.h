#pragma once
// One particle: a plain record that the pool owns and the active and free lists point at.
#include <list>

#include "foundation/Color.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Particle {

class EFxParticleSystem;

struct EFxParticle {
    EFxParticleSystem* owner = nullptr;
    // What the renderer made for this particle; opaque to the system.
    void* visualData = nullptr;
    bool ownDimensions = false;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;
    Math3D::Vector3 position;
    Math3D::Vector3 direction;
    Math3D::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float timeToLive = 10.0f;
    float totalTimeToLive = 10.0f;
    float rotationSpeed = 0.0f;
    int particleType = 0;  // 0 visual, 1 emitter
};

// Moving a particle between the lists moves one node and allocates nothing.
typedef std::list<EFxParticle*> ParticleList;

}  // namespace Particle
}  // namespace Tovra
