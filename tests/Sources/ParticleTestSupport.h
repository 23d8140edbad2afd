#pragma once
// A particle renderer that records the calls a system makes, in order, as text; the getters answer
// the camera and sort mode the test sets and are not recorded. A scene that holds a system under a
// World, for the tests that step it.
#include <string>
#include <vector>

#include "Scene/WorldTestSupport.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleSystemRenderer.h"
#include "foundation/EngineNames.h"

namespace ParticleTest {

using Tovra::Particle::EFxParticle;
using Tovra::Particle::ParticleList;

class RecordingRenderer : public Tovra::Particle::ParticleSystemRenderer {
public:
    const char* GetTypeName() const override { return "Recording"; }
    void UpdateGeometry(const ParticleList& active, bool cullEach) override {
        Record("UpdateGeometry(" + std::to_string(active.size()) + "," + std::to_string(cullEach) + ")");
    }
    void SetQueueGroup(unsigned group) override { Record("SetQueueGroup(" + std::to_string(group) + ")"); }
    void SetCamera(Tovra::Scene::Camera* shown) override {
        Record(shown == camera ? "SetCamera" : "SetCamera(other)");
    }
    void OnAttached(Tovra::Component::Container* container, bool flag) override {
        Record(std::string("OnAttached(") + (container == expectedContainer ? "container" : "other") + "," +
               std::to_string(flag) + ")");
    }
    void OnParticleRotated() override { Record("OnParticleRotated"); }
    void OnParticleResized() override { Record("OnParticleResized"); }
    void OnParticleQuota(unsigned quota) override {
        Record("OnParticleQuota(" + std::to_string(quota) + ")");
    }
    void OnDefaultDimensions(float width, float height) override {
        dimensions.push_back({width, height});
        Record("OnDefaultDimensions");
    }
    void OnParticleEmitted(EFxParticle&) override { Record("OnParticleEmitted"); }
    void OnParticleExpired(EFxParticle&) override { Record("OnParticleExpired"); }
    void OnParticlesMoved(const ParticleList&) override { Record("OnParticlesMoved"); }
    void OnParticlesCleared() override { Record("OnParticlesCleared"); }
    void* CreateParticleVisual() override {
        Record("CreateParticleVisual");
        return &visuals[made++ % kVisuals];
    }
    void DestroyParticleVisual(void* visual) override {
        destroyed.push_back(visual);
        Record("DestroyParticleVisual");
    }
    void SetLocalSpace(bool localSpace) override {
        Record("SetLocalSpace(" + std::to_string(localSpace) + ")");
    }
    int GetSortMode() override { return sortMode; }
    Tovra::Scene::Camera* GetCamera() override { return camera; }

    // The calls with runs of one name folded into "name x count".
    std::vector<std::string> Folded() const {
        std::vector<std::string> out;
        size_t i = 0;
        while (i < calls.size()) {
            size_t j = i;
            while (j < calls.size() && calls[j] == calls[i]) {
                ++j;
            }
            out.push_back(j - i > 1 ? calls[i] + " x" + std::to_string(j - i) : calls[i]);
            i = j;
        }
        return out;
    }

    static constexpr int kVisuals = 256;
    std::vector<std::string> calls;
    std::vector<std::pair<float, float>> dimensions;
    std::vector<void*> destroyed;
    char visuals[kVisuals] = {};
    int made = 0;
    int sortMode = 2;
    Tovra::Scene::Camera* camera = nullptr;
    Tovra::Component::Container* expectedContainer = nullptr;

private:
    void Record(const std::string& call) { calls.push_back(call); }
};

// A system in the container "holder" under "reference" (whose transform group is the system's
// reference group) under "outer", under a World's root; its groups are applied with the emitter
// type and pool size given, every other value at its class default.
struct ParticleScene {
    explicit ParticleScene(int emitterType = 0, int particleCount = 200) {
        Tovra::Gui::EGuiGlobals::Reset();
        Tovra::Gui::EGuiModuleInit();
        outer = scene.Child();
        reference = scene.Child(outer);
        holder = scene.Child(reference);
        system = static_cast<Tovra::Particle::EFxParticleSystem*>(
            holder->CreateComponent(Tovra::EngineNames::EFxParticleSystem));
        system->defaultGroup.particleCount.value = particleCount;
        system->emitterGroup.type.value = emitterType;
        system->OnLoaded();
        emitter = system->GetEmitter();
    }
    ~ParticleScene() {
        scene.root->RemoveAllChildren();
        Tovra::Gui::EGuiGlobals::Reset();
    }

    // Pool indices of the active particles in list order.
    std::vector<int> ActiveOrder() const {
        std::vector<int> order;
        for (EFxParticle* particle : system->activeParticles) {
            order.push_back(PoolIndex(particle));
        }
        return order;
    }
    std::vector<int> FreeOrder() const {
        std::vector<int> order;
        for (EFxParticle* particle : system->freeParticles) {
            order.push_back(PoolIndex(particle));
        }
        return order;
    }
    int PoolIndex(const EFxParticle* particle) const {
        for (size_t i = 0; i < system->particlePool.size(); ++i) {
            if (system->particlePool[i] == particle) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::vector<EFxParticle*> Active() const {
        return std::vector<EFxParticle*>(system->activeParticles.begin(), system->activeParticles.end());
    }

    WorldTest::WorldScene scene;
    Tovra::Component::Container* outer = nullptr;
    Tovra::Component::Container* reference = nullptr;
    Tovra::Component::Container* holder = nullptr;
    Tovra::Particle::EFxParticleSystem* system = nullptr;
    Tovra::Particle::EFxParticleEmitter* emitter = nullptr;
};

}  // namespace ParticleTest
