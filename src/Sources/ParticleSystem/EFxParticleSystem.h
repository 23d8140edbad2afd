#pragma once
// The scene component that owns one particle effect: a pool of particles split into an active and
// a free list, one emitter, the affectors switched on so far, and a renderer component of the same
// container it points at. Every setting lives in its three property groups; the World updates it
// once per frame.
#include <cstdint>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "Scene/AnimatableComponent.h"
#include "Sources/ParticleSystem/EFxParticle.h"
#include "Sources/ParticleSystem/EFxParticleSystemProperty.h"
#include "foundation/Matrix.h"
#include "foundation/String.h"

namespace Tovra {
namespace Scene {
class Camera;
}
namespace Particle {

class EFxParticleAffector;
class EFxParticleEmitter;
class ParticleSystemRenderer;

class EFxParticleSystem : public Scene::AnimatableComponent {
public:
    static constexpr int kRecordVersion = 1;
    // ParticleCount never goes above this.
    static constexpr uint32_t kMaxParticles = 200;

    EFxParticleSystem();
    // Emitters, affectors, the renderer's visuals, then the particles; the renderer component stays.
    ~EFxParticleSystem() override;

    // The component record, then u16 version 1.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Joins the update list of the scene's World (else the GUI World) while its object and every
    // object above it are on, and hands the GUI that World's first World in its tree.
    bool OnAttached() override;
    // Sets the renderer up on the first call, then runs the frame.
    bool Update() override;
    // After the scripts: the last step's world-space births follow a holder they moved.
    bool FollowPlacement() override;

    virtual void AttachHook();
    virtual void SetDefaultRenderer();
    // The GUI World's frame delta: camera hand-off, the particle step, submission.
    virtual void UpdateFrame();
    virtual void SetDefaultDimensions(float width, float height);
    virtual void SetDefaultWidth(float width);
    virtual void SetDefaultHeight(float height);
    virtual void SetCullEach(bool cullEach);
    virtual float GetDefaultWidth();
    virtual float GetDefaultHeight();
    virtual bool GetCullEach();
    virtual Geometry::BoundingBox GetBoundingBox();
    virtual Geometry::BoundingBox GetParticleBounds();
    virtual Geometry::BoundingBox& GetBoundingBoxRef();
    virtual float GetBoundingRadius();
    virtual BasicType::String GetTypeText();
    virtual void EmptyHook(int a, int b);
    virtual void SubmitParticles();
    // Sorts for the camera when Sorted is on; configures the renderer once and gives it the camera.
    virtual void NotifyCamera(Scene::Camera* camera);
    virtual void NotifyParticleResized();
    virtual void NotifyParticleRotated();

    // Adopts the container's billboard renderer component, else makes one of that name (only
    // "EFxBillboardParticleRenderer" is known); an empty name drops the renderer.
    void SetRenderer(const char* name);
    ParticleSystemRenderer* CreateRenderer(const char* name, Component::Container* container);
    // Grows the pool to ParticleCount and configures the renderer once.
    void ConfigurePoolAndRenderer();
    // The pool only grows; new particles are not yet on a list.
    void IncreasePool(uint32_t size);
    void CreateVisualData(size_t first, size_t end);
    void DestroyVisualData(size_t count);
    // Back to front for the camera, stable, in the space the particles live in (with LocalSpace on
    // the holder's own group's, which it then needs); a holder without a parent container is left.
    void SortParticles(Scene::Camera* camera);
    void SetLocalSpace(bool localSpace);
    // One step of the particles: aging, affectors, motion, emission, bounds, in that order.
    void Step(float step);
    // The parts of the step in the order Step runs them.
    void InitialiseEmitters();
    // Moves the particles whose time is up to the back of the free list; ages the rest.
    void Expire(float step);
    void TriggerAffectors(float step);
    void ApplyMotion(float step);
    // Asks each emitter for its count and cuts the counts to the free list.
    void TriggerEmitters(float step);
    // Needs the reference group (the main component of the owner container's parent); the k-th
    // particle of the batch has already travelled k × step / count seconds.
    void EmitParticles(EFxParticleEmitter* emitter, unsigned count, float step);
    // The working box from scratch; the bounding box only grows.
    void UpdateBounds();
    // The working box from the extent the step gathered; the bounding box only grows.
    void StoreBounds();
    // The first free particle, moved to the back of the active list; null when none is free.
    EFxParticle* CreateParticle();

    EFxParticleEmitter* CreateEmitter(int type);
    // Null for a name that is no affector kind.
    EFxParticleAffector* CreateAffector(const char* name);
    // Makes the kind's affector the first time it is switched on; never removes one.
    void ToggleAffector(const char* name, bool enabled);

    // Installs a renderer the system does not own, unconfigured, in place of the first Update's
    // set-up; for tests.
    void SetRendererForTesting(ParticleSystemRenderer* testRenderer);

    EFxParticleEmitter* GetEmitter() const { return emitters.empty() ? nullptr : emitters.front(); }
    ParticleSystemRenderer* GetRenderer() const { return renderer; }
    bool IsRendererConfigured() const { return rendererConfigured; }
    bool IsRendererSetupPending() const { return rendererSetupPending; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    ParticleList activeParticles;
    ParticleList freeParticles;
    std::vector<EFxParticle*> particlePool;
    std::vector<EFxParticleEmitter*> emitters;
    Geometry::BoundingBox boundingBox;
    Geometry::BoundingBox workingBox;
    bool rendererConfigured = false;
    bool emittersInitialised = false;
    bool rendererSetupPending = true;
    // The world-space births of the last step (the back of the active list) and the holder's
    // inverse world matrix they were placed through.
    unsigned worldBirths = 0;
    Math3D::Matrix birthInverse;
    std::vector<EFxParticleAffector*> affectors;
    ParticleSystemRenderer* renderer = nullptr;
    EFxParticleSystemPropertyDefault defaultGroup;
    EFxParticleSystemPropertyAffector affectorGroup;
    EFxParticleSystemPropertyEmitter emitterGroup;

private:
    // The particles' extent with their half sides: each particle's larger side, or the default's.
    struct Extent {
        Math3D::Vector3 low;
        Math3D::Vector3 high;
        float defaultHalf = 0.0f;
        void Take(const EFxParticle& particle) {
            const float half =
                particle.ownDimensions
                    ? (particle.height > particle.width ? particle.height : particle.width) * 0.5f
                    : defaultHalf;
            const Math3D::Vector3& p = particle.position;
            low = Math3D::Vector3(p.x - half < low.x ? p.x - half : low.x,
                                  p.y - half < low.y ? p.y - half : low.y,
                                  p.z - half < low.z ? p.z - half : low.z);
            high = Math3D::Vector3(high.x < p.x + half ? p.x + half : high.x,
                                   high.y < p.y + half ? p.y + half : high.y,
                                   high.z < p.z + half ? p.z + half : high.z);
        }
    };
    // An empty extent with the default half of the current sizes.
    Extent EmptyExtent() const;
    // Gathered by the step's motion pass and births.
    Extent extent;

    static bool NoChange(void* system, Component::TypeBase* value);
    static bool OnParticleCountChanged(void* system, Component::TypeBase* value);
    static bool OnDefaultWidthChanged(void* system, Component::TypeBase* value);
    static bool OnDefaultHeightChanged(void* system, Component::TypeBase* value);
    static bool OnLocalSpaceChanged(void* system, Component::TypeBase* value);
    static bool OnAffectorEnabledChanged(void* system, Component::TypeBase* value);
    static bool OnEmitterTypeChanged(void* system, Component::TypeBase* value);
    static bool OnEmitterEnabledChanged(void* system, Component::TypeBase* value);
    static bool OnEmitterDirectionChanged(void* system, Component::TypeBase* value);
    static bool OnDurationMinChanged(void* system, Component::TypeBase* value);
    static bool OnDurationMaxChanged(void* system, Component::TypeBase* value);
    static bool OnRepeatDelayMinChanged(void* system, Component::TypeBase* value);
    static bool OnRepeatDelayMaxChanged(void* system, Component::TypeBase* value);
    static bool OnAreaSizeChanged(void* system, Component::TypeBase* value);
};

}  // namespace Particle
}  // namespace Tovra
