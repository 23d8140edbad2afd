// The particle-system component: the ready-made particle object, what each setting's change does,
// the renderer's configuration order, the camera sort and the registration through the GUI module.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ContainerSetList.h"
#include "Component/Property.h"
#include "ParticleTestSupport.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/ParticleSystem/EFxParticleAffector.h"
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleContainerSet.h"
#include "foundation/InternString.h"
#include "foundation/Random.h"
#include "foundation/RuntimeContext.h"

using namespace Tovra;
using BasicType::InternString;
using Component::Container;
using Math3D::Vector3;
using Particle::EFxParticleSystem;

namespace {

// Tests the particle system component from outside: a test writes a property's value, raises its
// changed event by hand, and checks what the handlers did to the emitter, the affectors, the pool
// or the renderer. Some tests use a bare system on the stack and call OnLoaded themselves; others
// take the ready-made child that the creator adds to a World scene. A change of value and its
// effect can be separate steps: the particle count is checked on notification, but the pool grows
// later, in ConfigurePoolAndRenderer or an update. Where renderer calls matter, a recording
// renderer is set before the first configuration, so that it sees the whole sequence.
class ParticleSystemTest : public ::testing::Test {
protected:
    // Reset comes before the init so that each test registers into fresh globals, whatever ran
    // earlier in the process. TearDown resets again, so nothing registered here reaches the next
    // fixture.
    void SetUp() override {
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
    }
    void TearDown() override { Gui::EGuiGlobals::Reset(); }

    // Gives null both when the creator makes no child and when the child lacks the component, so
    // callers assert on the result. The scene's tree holds the child: the pointer must not be used
    // after RemoveAllChildren.
    EFxParticleSystem* MadeByCreator(WorldTest::WorldScene& scene) {
        Container* child = Particle::CreateParticleContainer(scene.root.get());
        return child != nullptr ? Gui::GetComponent<EFxParticleSystem>(child) : nullptr;
    }
};

// Needed because the tests assign the value field directly, which by itself runs no handler. Write
// the new value first, then call this. A handler may write back through the same object: a
// particle count of 500 reads 200 afterwards.
template <class Value>
void NotifyParticleValue(Value& value) {
    value.changed.Invoke(&value);
}

// Keeps the list's order, so comparing the result checks the order in which the affectors were
// made as well as which ones exist.
std::vector<std::string> AffectorNames(const EFxParticleSystem& system) {
    std::vector<std::string> names;
    for (Particle::EFxParticleAffector* affector : system.affectors) {
        names.push_back(affector->GetTypeName());
    }
    return names;
}

}  // namespace

TEST_F(ParticleSystemTest, CreatorMakesTheParticleChildWithItsPresets) {
    WorldTest::WorldScene scene;
    Container* child = Particle::CreateParticleContainer(scene.root.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParentContainer(), scene.root.get());
    EXPECT_EQ(Gui::ContainerName(child), "Particle");
    // Fatal on a mismatch, because the lookups below use indices 0 to 2 and dereference what they
    // get.
    ASSERT_EQ(child->GetComponentCount(), 3);
    EXPECT_STREQ(child->GetComponent(0)->GetClassName().GetText(), "TransformGroup");
    EXPECT_STREQ(child->GetComponent(1)->GetClassName().GetText(), "ContainerComponent");
    EXPECT_STREQ(child->GetComponent(2)->GetClassName().GetText(), "EFxParticleSystem");
    auto* system = dynamic_cast<EFxParticleSystem*>(child->GetComponent(2));
    ASSERT_NE(system, nullptr);

    EXPECT_EQ(system->defaultGroup.particleCount.value, 200);
    EXPECT_FLOAT_EQ(system->defaultGroup.defaultWidth.value, 0.1f);
    EXPECT_FLOAT_EQ(system->defaultGroup.defaultHeight.value, 0.1f);
    EXPECT_TRUE(system->defaultGroup.sorted.value);
    const Particle::EFxParticleSystemPropertyEmitter& emitterValues = system->emitterGroup;
    EXPECT_EQ(emitterValues.minSpeed.value, 1.0f);
    EXPECT_EQ(emitterValues.maxSpeed.value, 2.0f);
    EXPECT_EQ(emitterValues.rate.value, 30.0f);
    EXPECT_EQ(emitterValues.angle.value, 0.5f);

    ASSERT_EQ(system->emitters.size(), 1u);
    auto* box = dynamic_cast<Particle::EFxBoxEmitter*>(system->GetEmitter());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTypeIndex(), 1);
    EXPECT_EQ(box->GetSystem(), system);
    // Applied with the preset direction and size: the half-axes span a 0.1 cube about (0, 1, 0).
    EXPECT_EQ(system->emitterGroup.direction.value, Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(system->emitterGroup.vectorUp.value, Vector3(0.0f, 0.0f, 1.0f));
    // Left is up × direction: (0, 0, 1) × (0, 1, 0) = (-1, 0, 0). Each axis is then scaled by half
    // the size, 0.1 / 2 = 0.05, which gives -0.05 in x here.
    EXPECT_EQ(box->GetLeftAxis(), Vector3(-0.05f, 0.0f, 0.0f));
    EXPECT_EQ(box->GetUpAxis(), Vector3(0.0f, 0.0f, 0.05f));
    EXPECT_EQ(box->GetDirectionAxis(), Vector3(0.0f, 0.05f, 0.0f));

    EXPECT_EQ(AffectorNames(*system),
              (std::vector<std::string>{"ColorFader", "LinearForce", "Rotator", "Scaler"}));
    for (Particle::EFxParticleAffector* affector : system->affectors) {
        EXPECT_TRUE(affector->IsEnabled()) << affector->GetTypeName();
        EXPECT_EQ(affector->GetSystem(), system);
    }
    // Applied, not yet stepped: no particle and no renderer.
    EXPECT_TRUE(system->particlePool.empty());
    EXPECT_EQ(system->GetRenderer(), nullptr);
    // Creation alone enrols the system with the world's update members; no update has to run
    // first.
    EXPECT_EQ(system->updateMember.membership, scene.world->GetUpdateMembers());
}

TEST_F(ParticleSystemTest, ParticleCountIsHeldTo200AndThePoolOnlyGrows) {
    EFxParticleSystem system;
    system.OnLoaded();
    struct CountCase {
        int set;
        int kept;
    };
    // A count outside 0 to 200 ends at 200 even when it is negative: -1 gives 200, not 0. Zero
    // itself is a legal count and is kept.
    const CountCase cases[] = {{500, 200}, {-1, 200}, {201, 200}, {200, 200}, {150, 150}, {0, 0}};
    for (const CountCase& c : cases) {
        system.defaultGroup.particleCount.value = c.set;
        NotifyParticleValue(system.defaultGroup.particleCount);
        EXPECT_EQ(system.defaultGroup.particleCount.value, c.kept) << c.set;
    }

    system.defaultGroup.particleCount.value = 10;
    NotifyParticleValue(system.defaultGroup.particleCount);
    // This call allocates the particles. The counts notified above, up to 200, made none, so the
    // pool holds exactly the 10 asked for last.
    system.ConfigurePoolAndRenderer();
    ASSERT_EQ(system.particlePool.size(), 10u);
    // One particle taken: the rest of the first ten stay ahead of the new ones.
    system.activeParticles.push_back(system.freeParticles.front());
    // The front particle is added to the active list before it is popped here, since front() must
    // be read while it is still there. Each pool particle has to be in exactly one of the two
    // lists for the sum at the end to come out at 200.
    system.freeParticles.pop_front();

    system.defaultGroup.particleCount.value = 30;
    NotifyParticleValue(system.defaultGroup.particleCount);
    // The notification stores the new count without touching the pool; the 20 further particles
    // appear only with the next configuration.
    EXPECT_EQ(system.particlePool.size(), 10u);
    system.ConfigurePoolAndRenderer();
    ASSERT_EQ(system.particlePool.size(), 30u);
    // Pool index 0 is the active particle, so the free list should read 1 to 29 in pool order: the
    // nine left over from the first ten, then the twenty new ones appended behind them.
    std::vector<Particle::EFxParticle*> expectedFree(system.particlePool.begin() + 1,
                                                     system.particlePool.end());
    EXPECT_EQ(std::vector<Particle::EFxParticle*>(system.freeParticles.begin(), system.freeParticles.end()),
              expectedFree);

    system.defaultGroup.particleCount.value = 200;
    NotifyParticleValue(system.defaultGroup.particleCount);
    system.ConfigurePoolAndRenderer();
    EXPECT_EQ(system.particlePool.size(), 200u);
    system.defaultGroup.particleCount.value = 50;
    NotifyParticleValue(system.defaultGroup.particleCount);
    system.ConfigurePoolAndRenderer();
    EXPECT_EQ(system.defaultGroup.particleCount.value, 50);
    // Lowering the count to 50 frees nothing. The pool stays at its largest size so far, with 199
    // particles free and the one taken above still active.
    EXPECT_EQ(system.particlePool.size(), 200u);
    EXPECT_EQ(system.freeParticles.size() + system.activeParticles.size(), 200u);
}

TEST_F(ParticleSystemTest, AffectorsAreMadeOnceInTheOrderTheyAreFirstSwitchedOn) {
    EFxParticleSystem system;
    system.OnLoaded();
    EXPECT_TRUE(system.affectors.empty());
    Particle::EFxParticleSystemPropertyAffector& group = system.affectorGroup;

    group.rotationEnabled.value = true;
    NotifyParticleValue(group.rotationEnabled);
    group.colorFaderEnabled.value = true;
    NotifyParticleValue(group.colorFaderEnabled);
    // On, off, on again: switching off disables the affector but leaves it in the list, and the
    // second switch-on must find that same object instead of adding a fourth.
    const bool scaleSwitches[] = {true, false, true};
    Particle::EFxParticleAffector* scaler = nullptr;
    for (bool on : scaleSwitches) {
        group.scaleEnabled.value = on;
        NotifyParticleValue(group.scaleEnabled);
        ASSERT_EQ(system.affectors.size(), 3u);
        // Remembers the scaler on the first pass, so that the later passes compare addresses and
        // would notice a replacement of the same kind.
        if (scaler == nullptr) {
            scaler = system.affectors[2];
        }
        EXPECT_EQ(system.affectors[2], scaler);
        EXPECT_EQ(scaler->IsEnabled(), on);
    }
    EXPECT_EQ(AffectorNames(system), (std::vector<std::string>{"Rotator", "ColorFader", "Scaler"}));
    EXPECT_NE(dynamic_cast<Particle::EFxScaleAffector*>(scaler), nullptr);

    // An affector's switch is its kind's key, written without notification.
    system.affectors[0]->SetEnabled(false);
    EXPECT_FALSE(group.rotationEnabled.value);
    // Applying the whole group with the rotator now off and the other two on must neither drop the
    // disabled one nor make duplicates.
    group.Apply();
    EXPECT_EQ(system.affectors.size(), 3u);
}

TEST_F(ParticleSystemTest, CreateAffectorKnowsTheNineKindsOnly) {
    EFxParticleSystem system;
    const char* const kinds[] = {"ColorFader",        "ColorFader2",    "ColorImage",
                                 "ColorInterpolator", "DeflectorPlane", "DirectionRandomiser",
                                 "LinearForce",       "Rotator",        "Scaler"};
    for (const char* kind : kinds) {
        // The caller owns the returned affector. It is freed at the end of each pass, while the
        // system whose keys its switch writes is still alive.
        std::unique_ptr<Particle::EFxParticleAffector> made(system.CreateAffector(kind));
        ASSERT_NE(made, nullptr) << kind;
        EXPECT_EQ(made->GetTypeName(), kind);
        made->SetEnabled(true);
        // ColorImage is inert: no key switches it on.
        EXPECT_EQ(made->IsEnabled(), std::string(kind) != "ColorImage") << kind;
    }
    std::unique_ptr<Particle::EFxParticleAffector> image(system.CreateAffector("ColorImage"));
    EXPECT_NE(dynamic_cast<Particle::EFxColorImageAffector*>(image.get()), nullptr);
    // Names must match exactly: a lower-case f or a trailing space is enough to get null. With
    // null there is nothing to free, so these results need no owner.
    EXPECT_EQ(system.CreateAffector("Colorfader"), nullptr);
    EXPECT_EQ(system.CreateAffector("ColorFader "), nullptr);
    EXPECT_EQ(system.CreateAffector(""), nullptr);
}

TEST_F(ParticleSystemTest, EmitterTypeKeepsReplacesOrDropsTheEmitter) {
    WorldTest::WorldScene scene;
    Container* holder = scene.Child();
    auto* system = static_cast<EFxParticleSystem*>(holder->CreateComponent(EngineNames::EFxParticleSystem));
    ASSERT_NE(system, nullptr);
    system->OnLoaded();
    Particle::EFxParticleSystemPropertyEmitter& group = system->emitterGroup;
    ASSERT_NE(dynamic_cast<Particle::EFxPointEmitter*>(system->GetEmitter()), nullptr);

    // The same type keeps the emitter with its state.
    Particle::EFxParticleEmitter* point = system->GetEmitter();
    // The emitted flag serves as a marker: it survives if the emitter is kept and reads false on a
    // newly made one, as the type cases below check.
    point->SetEmitted(true);
    NotifyParticleValue(group.type);
    EXPECT_EQ(system->GetEmitter(), point);
    EXPECT_TRUE(point->IsEmitted());

    struct TypeCase {
        int type;
        int index;
    };
    // Each type differs from the one before it, starting from the point emitter of type 0, so
    // every step is a real replacement. The last case returns to 0 and must give a fresh point
    // emitter, not the marked one.
    const TypeCase cases[] = {{2, 2}, {3, 3}, {1, 1}, {0, 0}};
    for (const TypeCase& c : cases) {
        group.type.value = c.type;
        NotifyParticleValue(group.type);
        ASSERT_EQ(system->emitters.size(), 1u);
        EXPECT_EQ(system->GetEmitter()->GetTypeIndex(), c.index);
        EXPECT_FALSE(system->GetEmitter()->IsEmitted());
    }

    // A type without an emitter: every emitter handler and every update does nothing.
    group.type.value = 7;
    NotifyParticleValue(group.type);
    EXPECT_TRUE(system->emitters.empty());
    // An unknown type is kept as written, unlike a particle count out of range, which is replaced.
    // The system simply has no emitter until a known type is set.
    EXPECT_EQ(group.type.value, 7);
    group.Apply();
    group.areaSize.value = Vector3(2.0f, 2.0f, 2.0f);
    NotifyParticleValue(group.areaSize);
    // Written without a notification: the update reads the count itself, so the pool still grows
    // to 20.
    system->defaultGroup.particleCount.value = 20;
    for (int frame = 0; frame < 3; ++frame) {
        scene.world->Update();
        system->Update();
    }
    EXPECT_TRUE(system->emitters.empty());
    // The steps ran: the pool grew, and with no emitter every particle stayed free.
    EXPECT_EQ(system->particlePool.size(), 20u);
    EXPECT_EQ(system->freeParticles.size(), 20u);
    EXPECT_TRUE(system->activeParticles.empty());
    EXPECT_FALSE(system->IsRendererSetupPending());
    EXPECT_NE(system->GetRenderer(), nullptr)
        << "the container's billboard renderer, made by the first update";
}

TEST_F(ParticleSystemTest, EmitterHandlersPassTheCurrentValues) {
    EFxParticleSystem system;
    system.OnLoaded();
    Particle::EFxParticleSystemPropertyEmitter& group = system.emitterGroup;
    Particle::EFxParticleEmitter* emitter = system.GetEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetDirection(), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(emitter->GetUpVector(), Vector3(0.0f, 1.0f, 0.0f));

    // VectorUp hands the emitter the current Direction, which it normalises and takes its up
    // vector from; the VectorUp just written is not kept.
    group.direction.value = Vector3(0.0f, 0.0f, 2.0f);
    group.vectorUp.value = Vector3(1.0f, 0.0f, 0.0f);
    NotifyParticleValue(group.vectorUp);
    // The direction (0, 0, 2) has length 2 and is written back to the group as (0, 0, 1). A
    // handler can therefore change values other than the one that was notified.
    EXPECT_EQ(group.direction.value, Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(group.vectorUp.value, Vector3(0.0f, -1.0f, 0.0f));

    // Each duration and delay bound restarts the timers of the current state.
    group.durationMin.value = 1.5f;
    group.durationMax.value = 1.5f;
    NotifyParticleValue(group.durationMax);
    EXPECT_EQ(emitter->GetRemainingDuration(), 1.5f);
    group.repeatDelayMin.value = 3.0f;
    group.repeatDelayMax.value = 4.0f;
    // Seeding twice with the same number lets the test see the draw in advance: r is the first
    // value after the seed, and the second seeding makes the handler receive the same one. Any
    // other draw between the second seeding and the delay's own would break the match.
    Random::Seed(9);
    const float r = Random::Unit();
    Random::Seed(9);
    group.enabled.value = false;
    NotifyParticleValue(group.enabled);
    EXPECT_FALSE(emitter->IsEnabled());
    // The delay runs from the maximum down to the minimum: 4 + (3 - 4) × r = 4 - r. A draw of 0.25
    // would leave 3.75.
    EXPECT_FLOAT_EQ(emitter->GetRemainingRepeatDelay(), 4.0f - r);
    EXPECT_EQ(emitter->GetRemainingDuration(), 1.5f);

    // A point emitter has no area; a box takes the size at once.
    NotifyParticleValue(group.areaSize);
    group.type.value = 1;
    NotifyParticleValue(group.type);
    auto* box = dynamic_cast<Particle::EFxAreaEmitter*>(system.GetEmitter());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLeftAxis(), Vector3());
    // Each component is halved onto its own axis: 1 gives 0.5 along left, 2 gives 1 along up, and
    // 4 gives 2 along the direction.
    group.areaSize.value = Vector3(1.0f, 2.0f, 4.0f);
    NotifyParticleValue(group.areaSize);
    // Direction (0, 0, 1), up (0, -1, 0): left is up × direction = (-1, 0, 0).
    EXPECT_EQ(box->GetLeftAxis(), Vector3(-0.5f, 0.0f, 0.0f));
    EXPECT_EQ(box->GetUpAxis(), Vector3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(box->GetDirectionAxis(), Vector3(0.0f, 0.0f, 2.0f));
}

TEST_F(ParticleSystemTest, FirstCameraConfiguresTheRendererInOrder) {
    // Declared outside the inner block because it must outlive the scene: the system calls the
    // renderer once more while it is being destroyed, to return its visuals.
    ParticleTest::RecordingRenderer recorder;
    {
        WorldTest::WorldScene scene;
        EFxParticleSystem* system = MadeByCreator(scene);
        ASSERT_NE(system, nullptr);
        recorder.camera = scene.AddCamera(scene.Child());
        // The camera and the container have to be set before the update, since the recorder
        // compares against them at the moment of each call and writes "other" on a mismatch.
        recorder.expectedContainer = system->owner;
        system->SetRendererForTesting(&recorder);
        system->Update();
        // The first six entries are one-time configuration, and the last three repeat on each
        // update, as the second one below shows. The 200 separate visual calls are folded into one
        // entry. UpdateGeometry gets no active particles and cullEach false.
        const std::vector<std::string> expected = {
            "OnParticleQuota(200)",
            "OnAttached(container,0)",
            "OnDefaultDimensions",
            "CreateParticleVisual x200",
            "SetQueueGroup(0)",
            "SetLocalSpace(1)",
            "SetCamera",
            "OnParticlesMoved",
            "UpdateGeometry(0,0)",
        };
        EXPECT_EQ(recorder.Folded(), expected);
        ASSERT_EQ(recorder.dimensions.size(), 1u);
        EXPECT_FLOAT_EQ(recorder.dimensions[0].first, 0.1f);
        EXPECT_FLOAT_EQ(recorder.dimensions[0].second, 0.1f);
        EXPECT_TRUE(system->IsRendererConfigured());
        ASSERT_EQ(system->particlePool.size(), 200u);
        // Visuals are handed out in pool order, one per particle. The recorder has 256 of them, so
        // 200 requests never wrap round and each particle's address is distinct.
        EXPECT_EQ(system->particlePool[5]->visualData, &recorder.visuals[5]);

        recorder.calls.clear();
        system->Update();
        EXPECT_EQ(recorder.Folded(),
                  (std::vector<std::string>{"SetCamera", "OnParticlesMoved", "UpdateGeometry(0,0)"}));

        // Width and height changes reach a configured renderer with the other value.
        recorder.calls.clear();
        system->defaultGroup.defaultWidth.value = 0.4f;
        NotifyParticleValue(system->defaultGroup.defaultWidth);
        // The setter reaches the renderer by itself, whereas the width written directly above
        // needs its notification. With the call from configuration this makes three recorded
        // dimensions.
        system->SetDefaultHeight(0.2f);
        ASSERT_EQ(recorder.dimensions.size(), 3u);
        EXPECT_FLOAT_EQ(recorder.dimensions[1].first, 0.4f);
        EXPECT_FLOAT_EQ(recorder.dimensions[1].second, 0.1f);
        EXPECT_FLOAT_EQ(recorder.dimensions[2].first, 0.4f);
        EXPECT_FLOAT_EQ(recorder.dimensions[2].second, 0.2f);
        // Both records are emptied first, so that what remains after the block comes from the
        // system's destruction alone.
        recorder.calls.clear();
        recorder.destroyed.clear();
        scene.root->RemoveAllChildren();
    }
    // The system's end gives every visual back; the renderer itself is not the system's.
    EXPECT_EQ(recorder.Folded(), (std::vector<std::string>{"DestroyParticleVisual x200"}));
    ASSERT_EQ(recorder.destroyed.size(), 200u);
    EXPECT_EQ(recorder.destroyed[199], &recorder.visuals[199]);
}

TEST_F(ParticleSystemTest, WithoutARendererValuesAreOnlyStored) {
    EFxParticleSystem system;
    system.OnLoaded();
    // For each value the last call wins: the width goes from 0.3 to 0.5, the height from 0.6 to
    // 0.7.
    system.SetDefaultWidth(0.3f);
    system.SetDefaultDimensions(0.5f, 0.6f);
    system.SetDefaultHeight(0.7f);
    system.SetCullEach(true);
    system.SetLocalSpace(false);
    EXPECT_FLOAT_EQ(system.GetDefaultWidth(), 0.5f);
    EXPECT_FLOAT_EQ(system.GetDefaultHeight(), 0.7f);
    EXPECT_TRUE(system.GetCullEach());
    EXPECT_FALSE(system.defaultGroup.localSpace.value);
    // With no renderer to pass these on to, the calls must simply return.
    system.NotifyParticleResized();
    system.NotifyParticleRotated();
    system.SubmitParticles();
    system.UpdateFrame();
    EXPECT_FLOAT_EQ(system.GetBoundingRadius(), 1.0f);
    EXPECT_FALSE(system.GetTypeText().IsNotEmpty());
    // The frame without a renderer creates none: only the billboard renderer name is known.
    EXPECT_EQ(system.CreateRenderer("Other", nullptr), nullptr);
}

TEST_F(ParticleSystemTest, CameraSortIsStableAndFollowsTheRendererMode) {
    // Declared before the scene and therefore destroyed after it, so the system never holds a dead
    // renderer.
    ParticleTest::RecordingRenderer recorder;
    WorldTest::WorldScene scene;
    EFxParticleSystem* system = MadeByCreator(scene);
    ASSERT_NE(system, nullptr);
    Container* eye = scene.Child();
    Scene::Camera* camera = scene.AddCamera(eye);
    WorldTest::Place(eye, 0.0f, 0.0f, 10.0f);
    system->SetRendererForTesting(&recorder);
    system->defaultGroup.particleCount.value = 4;
    system->ConfigurePoolAndRenderer();
    // Distances from (0, 0, 10): 10, 5, 10, 15; the two at 10 keep their order.
    const Vector3 places[] = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -5.0f}};
    for (int i = 0; i < 4; ++i) {
        system->particlePool[i]->position = places[i];
        system->activeParticles.push_back(system->particlePool[i]);
    }
    // Turns the active list into pool indices. Place i was given to pool particle i, so the
    // numbers can be read against the distances above.
    auto order = [&] {
        std::vector<int> out;
        for (Particle::EFxParticle* particle : system->activeParticles) {
            for (int i = 0; i < 4; ++i) {
                if (system->particlePool[i] == particle) {
                    out.push_back(i);
                }
            }
        }
        return out;
    };
    // Mode 2 leaves the list as it was filled, although the distances are not in order.
    recorder.sortMode = 2;
    system->SortParticles(camera);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3}));
    // Mode 1 sorts by distance from the camera, farthest first: 15 (index 3), the two at 10 (0
    // before 2, as they stood), then 5 (index 1).
    recorder.sortMode = 1;
    system->SortParticles(camera);
    EXPECT_EQ(order(), (std::vector<int>{3, 0, 2, 1}));

    // Mode 0 orders by depth along the view direction, farthest first.
    const Vector3 view = camera->GetTransformGroup()->GetDirection();
    recorder.sortMode = 0;
    system->SortParticles(camera);
    std::vector<float> depths;
    for (Particle::EFxParticle* particle : system->activeParticles) {
        // The dot product leaves out the camera's position. That would shift all depths by the
        // same amount and so cannot change their order.
        depths.push_back(particle->position.x * view.x + particle->position.y * view.y +
                         particle->position.z * view.z);
    }
    // Read from the back the depths must not decrease, which means farthest first from the front;
    // equal depths are allowed.
    EXPECT_TRUE(std::is_sorted(depths.rbegin(), depths.rend()));

    // Without a parent container nothing is sorted.
    EFxParticleSystem loose;
    loose.SetRendererForTesting(&recorder);
    loose.SortParticles(camera);
    scene.root->RemoveAllChildren();
}

TEST_F(ParticleSystemTest, RegisteredByNameInItsGroupWithOneCreator) {
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    const RuntimeClass::RuntimeContructorRecord* record = registry->GetTable()->Find("EFxParticleSystem");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->category.GetText(), "EFParticle");
    std::unique_ptr<Component::ComponentBase> made(registry->CreateObject(InternString("EFxParticleSystem")));
    ASSERT_NE(dynamic_cast<EFxParticleSystem*>(made.get()), nullptr);
    // Checks the whole chain of kinds twice, through the object and through the class's static
    // query, since the two must agree.
    for (const char* name :
         {"EFxParticleSystem", "AnimatableComponent", "ContainerComponent", "ComponentBase"}) {
        EXPECT_TRUE(made->IsKindOf(InternString(name))) << name;
        EXPECT_TRUE(EFxParticleSystem::IsKindOfClass(InternString(name))) << name;
    }
    EXPECT_FALSE(made->IsKindOf(InternString("DrawableComponent")));
    ASSERT_EQ(made->GetOwnPropertyGroupCount(), 4);
    const char* const groupNames[] = {"EFxParticleSystemDefault", "EFxAffectorSystem", "EFxEmitterSystem"};
    const int keyCounts[] = {12, 35, 18};
    // The index is shifted by one: the object has four groups of its own, and the group at 0 is
    // counted above but not examined here.
    for (int i = 0; i < 3; ++i) {
        Component::PropertyGroup* group = made->GetOwnPropertyGroup(i + 1);
        EXPECT_STREQ(group->name.GetText(), groupNames[i]);
        EXPECT_EQ(group->key, -1);
        EXPECT_EQ(group->owner, made.get());
        EXPECT_EQ(group->GetPropertyCount(), keyCounts[i]);
        for (int p = 0; p < group->GetPropertyCount(); ++p) {
            // Exactly one handler per property: with none a change would go unnoticed, with two
            // its effect would run twice.
            EXPECT_EQ(group->GetProperty(p)->value->changed.GetCount(), 1)
                << group->GetProperty(p)->name.GetText();
        }
    }

    // Searches all groups, not just "etc", so a creator registered under another group is counted
    // too and fails the group-name check.
    auto creatorsInEtc = [] {
        int found = 0;
        Component::ContainerSetGroupTable* table = Component::ContainerSetList::Instance().GetGroups();
        for (int g = 0; g < table->GetCount(); ++g) {
            Component::ContainerSetGroupRecord* group = (*table)[g];
            for (int c = 0; c < group->creators->GetCount(); ++c) {
                if ((*group->creators)[c]->displayName == InternString("EFxParticleSystem")) {
                    EXPECT_STREQ(group->groupName.GetText(), "etc");
                    EXPECT_EQ((*group->creators)[c]->creator, &Particle::CreateParticleContainer);
                    ++found;
                }
            }
        }
        return found;
    };
    EXPECT_EQ(creatorsInEtc(), 1);
    // The module's init in SetUp has already registered the creator, so this second call must find
    // it there and add nothing.
    Particle::RegisterParticleSystemContainerSet();
    EXPECT_EQ(creatorsInEtc(), 1);
}
