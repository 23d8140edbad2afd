#pragma once
// What a particle system asks of its renderer, in the order of the renderer's table. The renderer is
// a component of the system's container; the system only points at it.
#include "Sources/ParticleSystem/EFxParticle.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {
class Camera;
}
namespace Particle {

class ParticleSystemRenderer {
public:
    virtual ~ParticleSystemRenderer() = default;
    virtual const char* GetTypeName() const = 0;
    // Every frame after the step; the list is read, never changed.
    virtual void UpdateGeometry(const ParticleList& active, bool cullEach) = 0;
    virtual void SetQueueGroup(unsigned group) = 0;
    virtual void SetCamera(Scene::Camera* camera) = 0;
    virtual void OnAttached(Component::Container* container, bool flag) = 0;
    virtual void OnParticleRotated() = 0;
    virtual void OnParticleResized() = 0;
    virtual void OnParticleQuota(unsigned quota) = 0;
    virtual void OnDefaultDimensions(float width, float height) = 0;
    virtual void OnParticleEmitted(EFxParticle& particle) = 0;
    virtual void OnParticleExpired(EFxParticle& particle) = 0;
    virtual void OnParticlesMoved(const ParticleList& active) = 0;
    virtual void OnParticlesCleared() = 0;
    // Stored in the particle; may be null.
    virtual void* CreateParticleVisual() = 0;
    virtual void DestroyParticleVisual(void* visual) = 0;
    virtual void SetLocalSpace(bool localSpace) = 0;
    // 0 sorts by view direction, 1 by distance, anything else keeps the order.
    virtual int GetSortMode() = 0;
    // The camera of the last draw, or null.
    virtual Scene::Camera* GetCamera() = 0;
};

}  // namespace Particle
}  // namespace Tovra
