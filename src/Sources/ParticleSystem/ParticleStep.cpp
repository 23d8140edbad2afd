// The particle step: aging, affectors, motion, emission within the free list, and the boxes. It
// draws no random number itself and, once the pool is full, allocates nothing: particles move
// between the two lists by relinking their nodes. The boxes take the particles' extent as the
// motion pass and the births meet them, so the list is walked once.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Sources/ParticleSystem/EFxParticleAffector.h"
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleSystemRenderer.h"

namespace Tovra {
namespace Particle {

using Math3D::Vector3;

namespace {

constexpr float kLargestFloat = 3.4028235e38f;

// The per-emitter requests of one step, shared by every system: all of them step on the UI thread,
// and the array keeps its size from step to step.
std::vector<unsigned>& EmissionRequests() {
    static std::vector<unsigned> requests;
    return requests;
}

void GrowToContain(Geometry::BoundingBox& box, const Geometry::BoundingBox& other) {
    box.min = Vector3(std::min(box.min.x, other.min.x), std::min(box.min.y, other.min.y),
                      std::min(box.min.z, other.min.z));
    box.max = Vector3(std::max(box.max.x, other.max.x), std::max(box.max.y, other.max.y),
                      std::max(box.max.z, other.max.z));
}

// The main component of a container, when it is a transform group.
Scene::TransformGroup* MainGroupOf(Component::Container* container) {
    return container != nullptr ? dynamic_cast<Scene::TransformGroup*>(container->GetComponentBySlot(0))
                                : nullptr;
}

}  // namespace

void EFxParticleSystem::Step(float step) {
    if (owner == nullptr) {
        return;
    }
    ConfigurePoolAndRenderer();
    worldBirths = 0;
    InitialiseEmitters();
    Expire(step);
    TriggerAffectors(step);
    ApplyMotion(step);
    TriggerEmitters(step);
    StoreBounds();
}

void EFxParticleSystem::InitialiseEmitters() {
    if (emittersInitialised) {
        return;
    }
    for (EFxParticleEmitter* emitter : emitters) {
        emitter->SetEmitted(false);
    }
    emittersInitialised = true;
}

void EFxParticleSystem::Expire(float step) {
    auto it = activeParticles.begin();
    while (it != activeParticles.end()) {
        auto next = std::next(it);
        EFxParticle* particle = *it;
        if (step > particle->timeToLive) {
            if (renderer != nullptr) {
                renderer->OnParticleExpired(*particle);
            }
            freeParticles.splice(freeParticles.end(), activeParticles, it);
        } else {
            particle->timeToLive -= step;
        }
        it = next;
    }
}

void EFxParticleSystem::TriggerAffectors(float step) {
    for (EFxParticleAffector* affector : affectors) {
        if (affector->IsEnabled()) {
            affector->AffectParticles(*this, step);
        }
    }
}

void EFxParticleSystem::ApplyMotion(float step) {
    Extent moved = EmptyExtent();
    for (EFxParticle* particle : activeParticles) {
        const Vector3& velocity = particle->direction;
        particle->position.AddAssign(Vector3(velocity.x * step, velocity.y * step, velocity.z * step));
        moved.Take(*particle);
    }
    extent = moved;
    if (renderer != nullptr) {
        renderer->OnParticlesMoved(activeParticles);
    }
}

void EFxParticleSystem::TriggerEmitters(float step) {
    // Without an emitter (a Type outside 0 to 3) the loops run over nothing.
    std::vector<unsigned>& requests = EmissionRequests();
    if (requests.size() < emitters.size()) {
        requests.resize(emitters.size());
    }
    unsigned total = 0;
    for (size_t i = 0; i < emitters.size(); ++i) {
        requests[i] = 0;
        if (!emitters[i]->IsEmitted()) {
            requests[i] = emitters[i]->GetEmissionCount(step);
            total += requests[i];
        }
    }
    const unsigned freeCount = static_cast<unsigned>(freeParticles.size());
    if (total > freeCount) {
        // In 32-bit floats and truncated, so the cut requests never exceed the free list and may
        // fall short of it: 41 × (1/41) is 0.99999994, which emits nothing.
        const float ratio = static_cast<float>(freeCount) / static_cast<float>(total);
        for (size_t i = 0; i < emitters.size(); ++i) {
            const float cut = static_cast<float>(requests[i]) * ratio;
            requests[i] = static_cast<unsigned>(cut);
        }
    }
    for (size_t i = 0; i < emitters.size(); ++i) {
        if (!emitters[i]->IsEmitted()) {
            EmitParticles(emitters[i], requests[i], step);
        }
    }
}

void EFxParticleSystem::EmitParticles(EFxParticleEmitter* emitter, unsigned count, float step) {
    if (count == 0) {
        return;
    }
    Scene::TransformGroup* reference = MainGroupOf(owner != nullptr ? owner->GetParentContainer() : nullptr);
    if (reference == nullptr) {
        return;
    }
    // A particle in world space is born where the system is drawn: through the holder's own world
    // matrix, which the renderer then leaves out. Drawn through it once more, or mapped through
    // the parent's placement alone, it would be placed twice or without the holder's offset.
    Scene::TransformGroup* placement = MainGroupOf(owner);
    if (placement == nullptr) {
        placement = reference;
    }
    const float sub = step / static_cast<float>(count);
    float offset = 0.0f;
    for (unsigned n = 0; n < count; ++n) {
        EFxParticle* particle = CreateParticle();
        if (particle == nullptr) {
            return;
        }
        emitter->InitParticle(*particle);
        if (!defaultGroup.localSpace.value) {
            particle->position.TransformCoord(placement->worldMatrix);
            particle->direction.TransformNormal(placement->worldMatrix);
            birthInverse = placement->inverseWorldMatrix;
            ++worldBirths;
        }
        const Vector3& velocity = particle->direction;
        particle->position.AddAssign(Vector3(velocity.x * offset, velocity.y * offset, velocity.z * offset));
        for (EFxParticleAffector* affector : affectors) {
            affector->InitParticle(*particle);
        }
        offset += sub;
        if (renderer != nullptr) {
            renderer->OnParticleEmitted(*particle);
        }
        extent.Take(*particle);
    }
}

bool EFxParticleSystem::FollowPlacement() {
    // The World steps its members before the scripts run: a holder that a script moved since has
    // this frame's births placed again, from where it was to where it is drawn now.
    const unsigned births = worldBirths;
    worldBirths = 0;
    if (births == 0 || owner == nullptr) {
        return false;
    }
    Scene::TransformGroup* placement = MainGroupOf(owner);
    if (placement == nullptr) {
        placement = MainGroupOf(owner->GetParentContainer());
    }
    if (placement == nullptr ||
        std::memcmp(&birthInverse, &placement->inverseWorldMatrix, sizeof(birthInverse)) == 0) {
        return false;
    }
    auto it = activeParticles.end();
    for (unsigned n = 0; n < births && it != activeParticles.begin(); ++n) {
        EFxParticle* particle = *--it;
        particle->position.TransformCoord(birthInverse);
        particle->position.TransformCoord(placement->worldMatrix);
        particle->direction.TransformNormal(birthInverse);
        particle->direction.TransformNormal(placement->worldMatrix);
    }
    UpdateBounds();
    SubmitParticles();
    return true;
}

EFxParticle* EFxParticleSystem::CreateParticle() {
    if (freeParticles.empty()) {
        return nullptr;
    }
    activeParticles.splice(activeParticles.end(), freeParticles, freeParticles.begin());
    EFxParticle* particle = activeParticles.back();
    particle->owner = this;
    return particle;
}

EFxParticleSystem::Extent EFxParticleSystem::EmptyExtent() const {
    Extent empty;
    empty.low = Vector3(kLargestFloat, kLargestFloat, kLargestFloat);
    empty.high = Vector3(-kLargestFloat, -kLargestFloat, -kLargestFloat);
    empty.defaultHalf = std::max(defaultGroup.defaultHeight.value, defaultGroup.defaultWidth.value) * 0.5f;
    return empty;
}

void EFxParticleSystem::UpdateBounds() {
    extent = EmptyExtent();
    for (const EFxParticle* particle : activeParticles) {
        extent.Take(*particle);
    }
    StoreBounds();
}

void EFxParticleSystem::StoreBounds() {
    if (owner == nullptr) {
        return;
    }
    if (activeParticles.empty()) {
        workingBox.Reset();
    } else {
        workingBox.min = extent.low;
        workingBox.max = extent.high;
    }
    // Neither box carries a matrix, so the bounding box takes the other box in as it stands. A
    // container without a transform group places the particles nowhere else: no mapping then.
    Scene::TransformGroup* placement = MainGroupOf(owner);
    if (defaultGroup.localSpace.value) {
        GrowToContain(boundingBox, workingBox);
        if (placement != nullptr) {
            workingBox.TransformBy(placement->worldMatrix);
        }
    } else {
        // The particles are in world space already: the working box is their extent as it stands.
        Geometry::BoundingBox local(workingBox);
        if (placement != nullptr) {
            local.TransformBy(placement->inverseWorldMatrix);
        }
        GrowToContain(boundingBox, local);
    }
}

}  // namespace Particle
}  // namespace Tovra
