/*
 * Carries a particle effect's settings to its parts and drives them once per frame. A changed
 * property reaches a static handler, which passes the value on to the emitter, an affector or the
 * renderer. Update enters the frame through UpdateFrame: camera hand-off first, then the particle
 * step, then submission of the active list. The pool owns the particles, while the active and free
 * lists only point at them. The renderer may be null, and rendererConfigured tells whether the
 * present one has already received its quota, settings and visuals; replacing the renderer must
 * clear that flag.
 */
#include "Sources/ParticleSystem/EFxParticleSystem.h"

#include <cstring>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "Sources/ParticleSystem/EFxParticleAffector.h"
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/ParticleRendererLink.h"
#include "Sources/ParticleSystem/ParticleSystemRenderer.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Particle {

using BasicType::InternString;
using Component::TypeBase;
using Math3D::Vector3;

namespace {

constexpr int kParticleSystemLoadLine = 286;
constexpr const char* kParticleSystemSource = "Sources\\ParticleSystem\\EFxParticleSystem";

float DotOf(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Orders points as the true distance would, without a square root: (0,0,0) and (1,2,2) give 1 + 4
// + 4 = 9.
float SquaredDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// The groups have already written their default values when this body runs, so those writes reach
// no handler. Each handler is registered with this as its context, which the static handlers cast
// back from void*.
EFxParticleSystem::EFxParticleSystem() {
    defaultGroup.owner = this;
    affectorGroup.owner = this;
    emitterGroup.owner = this;
    AddPropertyGroup(&defaultGroup);
    AddPropertyGroup(&affectorGroup);
    AddPropertyGroup(&emitterGroup);
// Each key list is a run of VL_PARTICLE_KEY entries, so the macro defined just before the include
// decides what an entry does. Here only the member and handler columns are used.
#define VL_PARTICLE_KEY(member, key, Type, init, handler, applied) \
    defaultGroup.member.changed.Add(this, &handler);
#include "Sources/ParticleSystem/ParticleDefaultKeys.inc"
#undef VL_PARTICLE_KEY
#define VL_PARTICLE_KEY(member, key, Type, init, handler, applied) \
    affectorGroup.member.changed.Add(this, &handler);
#include "Sources/ParticleSystem/ParticleAffectorKeys.inc"
#undef VL_PARTICLE_KEY
#define VL_PARTICLE_KEY(member, key, Type, init, handler, applied) \
    emitterGroup.member.changed.Add(this, &handler);
#include "Sources/ParticleSystem/ParticleEmitterKeys.inc"
#undef VL_PARTICLE_KEY
}

// The order matters: visuals are returned while both the renderer pointer and the particles that
// hold them still exist, and the particles go last.
EFxParticleSystem::~EFxParticleSystem() {
    for (EFxParticleEmitter* emitter : emitters) {
        delete emitter;
    }
    emitters.clear();
    for (EFxParticleAffector* affector : affectors) {
        delete affector;
    }
    affectors.clear();
    if (renderer != nullptr) {
        DestroyVisualData(particlePool.size());
    }
    // Both lists hold plain pointers to pool particles, so they are emptied before the pool
    // deletes what they point at.
    activeParticles.clear();
    freeParticles.clear();
    for (EFxParticle* particle : particlePool) {
        delete particle;
    }
    particlePool.clear();
    renderer = nullptr;
}

// Static so that a class name can be tested without an instance; names other than this class's own
// are passed on to the base class.
bool EFxParticleSystem::IsKindOfClass(InternString className) {
    return className == EngineNames::EFxParticleSystem || AnimatableComponent::IsKindOfClass(className);
}

bool EFxParticleSystem::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString EFxParticleSystem::GetClassName() const {
    return EngineNames::EFxParticleSystem;
}

Component::ComponentBase* EFxParticleSystem::Create() {
    return new EFxParticleSystem;
}

// The base record goes first and the version after it. Load reads in the same order, so a change
// to one needs the matching change in the other.
bool EFxParticleSystem::Save(FileIO::Archive& ar) {
    if (!ComponentBase::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return true;
}

// A failed base record or a failed version read ends the load at once; otherwise the result is
// that of CheckVersion.
bool EFxParticleSystem::Load(FileIO::Archive& ar) {
    if (!ComponentBase::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version)) {
        return false;
    }
    return ar.CheckVersion(version, kRecordVersion, kParticleSystemLoadLine, kParticleSystemSource);
}

bool EFxParticleSystem::OnAttached() {
    AttachHook();
    OnEnable();
    Scene::World* world = nullptr;
    // The World is looked for in slot 1 of the root container. An empty slot or a component of
    // another type gives null from the cast, and the GUI's World is used instead.
    Component::Container* root = owner != nullptr ? owner->GetRootContainer() : nullptr;
    if (root != nullptr) {
        world = dynamic_cast<Scene::World*>(root->GetComponentBySlot(1));
    }
    if (world == nullptr) {
        world = Gui::EGuiGlobals::GetWorld();
    }
    // Having no World is not a failure: the system is attached but its update membership stays as
    // it was.
    if (world == nullptr) {
        return true;
    }
    // Join leaves another World's list first and adds nothing twice. Under an object that is off
    // the system waits: switching the whole chain on joins it.
    if (owner->IsEnabledInTree()) {
        updateMember.Join(world->GetUpdateMembers());
    } else {
        updateMember.Leave();
    }
    // UpdateFrame later takes its frame time from the World set here.
    Gui::EGuiGlobals::SetWorld(Gui::FindWorldInHierarchy(world->owner));
    return true;
}

// Skipped frames also return true. While the system or its object is off, rendererSetupPending
// stays set, so the renderer set-up waits for the first frame that really runs.
bool EFxParticleSystem::Update() {
    if (!IsEnabled() || owner == nullptr || !owner->GetInstance().enabled.value) {
        return true;
    }
    if (rendererSetupPending) {
        SetDefaultRenderer();
        // Cleared even if no renderer could be made, so the set-up is tried once and not on every
        // frame.
        rendererSetupPending = false;
    }
    UpdateFrame();
    return true;
}

void EFxParticleSystem::AttachHook() {}

void EFxParticleSystem::SetDefaultRenderer() {
    SetRenderer("EFxBillboardParticleRenderer");
}

// The camera hand-off comes before the step because it may configure the pool, which puts the
// first particles on the free list. Its sort therefore sees positions as they stand before this
// frame's motion. Without a World the step is 0 seconds.
void EFxParticleSystem::UpdateFrame() {
    Scene::World* world = Gui::EGuiGlobals::GetWorld();
    const float step = world != nullptr ? static_cast<float>(world->GetFrameTimer().GetFrameTime()) : 0.0f;
    // Without a renderer (none could be made) the frame only steps.
    if (renderer != nullptr) {
        if (Scene::Camera* camera = renderer->GetCamera()) {
            NotifyCamera(camera);
        }
    }
    Step(step);
    SubmitParticles();
}

// Writes the stored values directly and raises no change event, so the change handlers can call
// the setters below without calling themselves again.
void EFxParticleSystem::SetDefaultDimensions(float width, float height) {
    defaultGroup.defaultWidth.value = width;
    defaultGroup.defaultHeight.value = height;
    if (renderer != nullptr) {
        renderer->OnDefaultDimensions(width, height);
    }
}

// The renderer takes both sizes together, so the stored height goes along with the new width.
void EFxParticleSystem::SetDefaultWidth(float width) {
    defaultGroup.defaultWidth.value = width;
    if (renderer != nullptr) {
        renderer->OnDefaultDimensions(width, defaultGroup.defaultHeight.value);
    }
}

void EFxParticleSystem::SetDefaultHeight(float height) {
    defaultGroup.defaultHeight.value = height;
    if (renderer != nullptr) {
        renderer->OnDefaultDimensions(defaultGroup.defaultWidth.value, height);
    }
}

// Only stored: SubmitParticles hands the current value to the renderer with each submission.
void EFxParticleSystem::SetCullEach(bool cullEach) {
    defaultGroup.cullEach.value = cullEach;
}

float EFxParticleSystem::GetDefaultWidth() {
    return defaultGroup.defaultWidth.value;
}

float EFxParticleSystem::GetDefaultHeight() {
    return defaultGroup.defaultHeight.value;
}

bool EFxParticleSystem::GetCullEach() {
    return defaultGroup.cullEach.value;
}

Geometry::BoundingBox EFxParticleSystem::GetBoundingBox() {
    return boundingBox;
}

Geometry::BoundingBox EFxParticleSystem::GetParticleBounds() {
    return workingBox;
}

// Gives out the member itself, so a caller can alter the accumulated box; the two getters above
// return copies.
Geometry::BoundingBox& EFxParticleSystem::GetBoundingBoxRef() {
    return boundingBox;
}

// A fixed value, not derived from either bounding box.
float EFxParticleSystem::GetBoundingRadius() {
    return 1.0f;
}

BasicType::String EFxParticleSystem::GetTypeText() {
    return BasicType::String();
}

void EFxParticleSystem::EmptyHook(int, int) {}

// The active list is passed in its present order, so whatever order the last sort and the step
// left is the order the renderer receives.
void EFxParticleSystem::SubmitParticles() {
    if (renderer != nullptr) {
        renderer->UpdateGeometry(activeParticles, defaultGroup.cullEach.value);
    }
}

// Sorting needs only the renderer's sort mode and so may run before configuration. SetCamera comes
// last, so a new renderer has its quota, settings and visuals before it is given a camera.
void EFxParticleSystem::NotifyCamera(Scene::Camera* camera) {
    if (defaultGroup.sorted.value) {
        SortParticles(camera);
    }
    if (renderer != nullptr) {
        if (!rendererConfigured) {
            ConfigurePoolAndRenderer();
        }
        renderer->SetCamera(camera);
    }
}

void EFxParticleSystem::NotifyParticleResized() {
    if (renderer != nullptr) {
        renderer->OnParticleResized();
    }
}

void EFxParticleSystem::NotifyParticleRotated() {
    if (renderer != nullptr) {
        renderer->OnParticleRotated();
    }
}

// The container is searched before the name is looked at, so a renderer component already present
// is adopted whatever name was passed.
void EFxParticleSystem::SetRenderer(const char* name) {
    if (owner != nullptr) {
        for (int i = 0; i < owner->GetComponentCount(); ++i) {
            Component::ContainerComponent* component = owner->GetComponent(i);
            if (IsParticleRendererComponent(component)) {
                renderer = AttachRendererComponent(component, this);
                // Makes the next NotifyCamera run the full configuration for the adopted renderer.
                rendererConfigured = false;
                return;
            }
        }
    }
    // The visuals must be destroyed before the pointer is cleared, because DestroyVisualData does
    // nothing without a renderer.
    if (renderer != nullptr) {
        DestroyVisualData(particlePool.size());
        renderer = nullptr;
    }
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    renderer = CreateRenderer(name, owner);
    rendererConfigured = false;
}

// The container is tested first, so a null one returns before strcmp runs. The name itself must
// not be null; SetRenderer filters that out. The component is created through the container, and
// this system keeps only the pointer that AttachRendererComponent returns.
ParticleSystemRenderer* EFxParticleSystem::CreateRenderer(const char* name, Component::Container* container) {
    if (container == nullptr || std::strcmp(name, "EFxBillboardParticleRenderer") != 0) {
        return nullptr;
    }
    Component::ContainerComponent* component =
        container->CreateComponent(EngineNames::EFxBillboardParticleRenderer);
    if (component == nullptr) {
        return nullptr;
    }
    return AttachRendererComponent(component, this);
}

// Clearing rendererSetupPending keeps the next Update from calling SetDefaultRenderer over the
// installed renderer.
void EFxParticleSystem::SetRendererForTesting(ParticleSystemRenderer* testRenderer) {
    renderer = testRenderer;
    rendererConfigured = false;
    rendererSetupPending = false;
}

// Two separate jobs: growing the pool to ParticleCount, and setting up a renderer that is not yet
// configured. Calling it again with nothing to grow and a configured renderer changes nothing.
void EFxParticleSystem::ConfigurePoolAndRenderer() {
    // ParticleCount passes its change handler on every notified path; a value written straight into
    // the group is held to the same ceiling so that it can never size the pool beyond it.
    uint32_t quota = static_cast<uint32_t>(defaultGroup.particleCount.value);
    // The cast to unsigned makes a negative count huge, so -1 ends up at the ceiling of 200 just
    // as 500 does.
    if (quota > kMaxParticles) {
        quota = kMaxParticles;
    }
    // With 50 particles in the pool and a quota of 120, IncreasePool makes 70 more and indices 50
    // to 119 join the free list. A quota below the pool size removes nothing.
    if (particlePool.size() < quota) {
        const size_t first = particlePool.size();
        IncreasePool(quota);
        for (size_t i = first; i < particlePool.size(); ++i) {
            freeParticles.push_back(particlePool[i]);
        }
        // Only a renderer that is already configured is told here; an unconfigured one gets the
        // pool size in the block below.
        if (renderer != nullptr && rendererConfigured) {
            renderer->OnParticleQuota(quota);
        }
    }
    // IncreasePool makes no visuals while rendererConfigured is false, so they are made here for
    // the whole pool, from index 0. The flag is set last; setting it before the pool grows would
    // give the new particles visuals twice.
    if (renderer != nullptr && !rendererConfigured) {
        renderer->OnParticleQuota(static_cast<unsigned>(particlePool.size()));
        renderer->OnAttached(owner, false);
        renderer->OnDefaultDimensions(defaultGroup.defaultWidth.value, defaultGroup.defaultHeight.value);
        CreateVisualData(0, particlePool.size());
        renderer->SetQueueGroup(0);
        renderer->SetLocalSpace(defaultGroup.localSpace.value);
        rendererConfigured = true;
    }
}

// The argument is the wanted total, not the number to add; a total at or below the present size
// does nothing. The caller must put the new particles on the free list, or they can never be born.
void EFxParticleSystem::IncreasePool(uint32_t size) {
    const size_t first = particlePool.size();
    if (size <= first) {
        return;
    }
    particlePool.reserve(size);
    for (size_t i = first; i < size; ++i) {
        particlePool.push_back(new EFxParticle);
    }
    // Covers growth after the renderer's set-up: only the new particles, from the old size on, get
    // visuals.
    if (rendererConfigured) {
        CreateVisualData(first, particlePool.size());
    }
}

// Works on the half-open range from first up to but not including end, cut to the pool size. It
// overwrites visualData without destroying what was there, so the range must hold particles that
// have no visual yet.
void EFxParticleSystem::CreateVisualData(size_t first, size_t end) {
    if (renderer == nullptr) {
        return;
    }
    for (size_t i = first; i < end && i < particlePool.size(); ++i) {
        particlePool[i]->visualData = renderer->CreateParticleVisual();
    }
}

// Counts from the start of the pool and is cut to its size. The pointers are cleared so that no
// particle keeps a visual its renderer has already destroyed.
void EFxParticleSystem::DestroyVisualData(size_t count) {
    if (renderer == nullptr) {
        return;
    }
    for (size_t i = 0; i < count && i < particlePool.size(); ++i) {
        renderer->DestroyParticleVisual(particlePool[i]->visualData);
        particlePool[i]->visualData = nullptr;
    }
}

void EFxParticleSystem::SortParticles(Scene::Camera* camera) {
    // A detached holder (no parent container) is drawn by no camera: left as it is.
    if (owner == nullptr || owner->GetParentContainer() == nullptr || renderer == nullptr ||
        camera == nullptr) {
        return;
    }
    // The camera is taken into the space the particles live in: the holder's own group's with
    // LocalSpace on (they are drawn through its world matrix), the world's otherwise.
    const bool localSpace = defaultGroup.localSpace.value;
    // Stays null in world space, and the code below uses that as the sign that no conversion is
    // needed. With LocalSpace on, a missing group in slot 0 ends the sort.
    auto* holder = localSpace ? dynamic_cast<Scene::TransformGroup*>(owner->GetComponentBySlot(0)) : nullptr;
    Scene::TransformGroup* cameraGroup = camera->GetTransformGroup();
    if (cameraGroup == nullptr || (localSpace && holder == nullptr)) {
        return;
    }
    const int mode = renderer->GetSortMode();
    if (mode == 0) {
        // Mode 0 sorts by depth along the view direction. Looking along (0,0,1), particles at z =
        // 5 and z = 2 get the keys -5 and -2, so the farther one comes first. The direction's
        // length scales all keys alike and does not affect the order.
        Vector3 view = cameraGroup->GetDirection();
        if (holder != nullptr) {
            // Into the holder's own space (its group's WorldToLocal maps into its parent's).
            view.TransformNormal(holder->inverseWorldMatrix);
        }
        const Vector3 away(-view.x, -view.y, -view.z);
        // std::list::sort is a stable merge sort: equal keys keep their order.
        activeParticles.sort([&away](const EFxParticle* a, const EFxParticle* b) {
            return DotOf(a->position, away) < DotOf(b->position, away);
        });
    } else if (mode == 1) {
        // Mode 1 sorts by distance from the eye, which is a point and so is transformed with
        // translation. Distances 3 and 2 give the keys -9 and -4, which again puts the farther
        // particle first. Other modes leave the list untouched.
        Vector3 eye = cameraGroup->GetPosition();
        if (holder != nullptr) {
            eye.TransformCoord(holder->inverseWorldMatrix);
        }
        activeParticles.sort([&eye](const EFxParticle* a, const EFxParticle* b) {
            return -SquaredDistance(eye, a->position) < -SquaredDistance(eye, b->position);
        });
    }
}

// SortParticles reads the flag from the group, so the next sort already works in the new space.
// Positions of living particles are not converted here.
void EFxParticleSystem::SetLocalSpace(bool localSpace) {
    defaultGroup.localSpace.value = localSpace;
    if (renderer != nullptr) {
        renderer->SetLocalSpace(localSpace);
    }
}

// The caller owns the returned emitter and must add it to emitters for the system to use and
// delete it. An unknown type gives null.
EFxParticleEmitter* EFxParticleSystem::CreateEmitter(int type) {
    switch (type) {
        case EFxParticleEmitter::Point:
            return new EFxPointEmitter(this);
        case EFxParticleEmitter::Box:
            return new EFxBoxEmitter(this);
        case EFxParticleEmitter::Cylinder:
            return new EFxCylinderEmitter(this);
        case EFxParticleEmitter::Ellipsoid:
            return new EFxEllipsoidEmitter(this);
        default:
            return nullptr;
    }
}

EFxParticleAffector* EFxParticleSystem::CreateAffector(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
// Each entry of the affector list expands to one name test that returns on a match, so a new kind
// becomes creatable by adding it to that list. The caller owns the new object.
#define VL_PARTICLE_AFFECTOR(Class, typeName, enabledKey) \
    if (std::strcmp(name, typeName) == 0) {               \
        return new Class(this);                           \
    }
#include "Sources/ParticleSystem/ParticleAffectorList.inc"
#undef VL_PARTICLE_AFFECTOR
    return nullptr;
}

// A switched-off affector stays in the vector and is found again by type name, so switching it
// back on reuses the same object. Switching off a kind that was never made does nothing. New ones
// go to the back, so the vector keeps the order of first activation.
void EFxParticleSystem::ToggleAffector(const char* name, bool enabled) {
    EFxParticleAffector* found = nullptr;
    for (EFxParticleAffector* affector : affectors) {
        if (affector->GetTypeName() == name) {
            found = affector;
            break;
        }
    }
    if (enabled) {
        if (found == nullptr) {
            found = CreateAffector(name);
            if (found == nullptr) {
                return;
            }
            found->SetEnabled(true);
            affectors.push_back(found);
        }
        found->SetEnabled(enabled);
    } else if (found != nullptr) {
        found->SetEnabled(false);
    }
}

// Accepts the new value without passing it on; code that needs it has to read it from the group.
bool EFxParticleSystem::NoChange(void*, TypeBase*) {
    return true;
}

// Compared as unsigned, so negative counts are caught too: both 500 and -1 become 200. The pool is
// not resized here; that is left to ConfigurePoolAndRenderer.
bool EFxParticleSystem::OnParticleCountChanged(void* context, TypeBase*) {
    Component::TypeInt& count = static_cast<EFxParticleSystem*>(context)->defaultGroup.particleCount;
    if (static_cast<uint32_t>(count.value) > kMaxParticles) {
        count.value = static_cast<int>(kMaxParticles);
    }
    return true;
}

// The new value is already in the group when the handler runs; the setter stores it once more and
// informs the renderer.
bool EFxParticleSystem::OnDefaultWidthChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    self->SetDefaultWidth(self->defaultGroup.defaultWidth.value);
    return true;
}

bool EFxParticleSystem::OnDefaultHeightChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    self->SetDefaultHeight(self->defaultGroup.defaultHeight.value);
    return true;
}

// Goes through SetLocalSpace so that the renderer, if there is one, hears of the change at once.
bool EFxParticleSystem::OnLocalSpaceChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    self->SetLocalSpace(self->defaultGroup.localSpace.value);
    return true;
}

// One handler serves the eight Enabled keys: the changed value names its kind.
bool EFxParticleSystem::OnAffectorEnabledChanged(void* context, TypeBase* value) {
    auto* self = static_cast<EFxParticleSystem*>(context);
// Each list entry compares the address of the changed value with its own Enabled member, and the
// first match toggles that kind. An entry may have a null key, which is tested before it is used.
// The braces give each expansion its own key variable.
#define VL_PARTICLE_AFFECTOR(Class, typeName, enabledKey)                     \
    {                                                                         \
        const AffectorEnabledKey key = enabledKey;                            \
        if (key != nullptr && value == &(self->affectorGroup.*key)) {         \
            self->ToggleAffector(typeName, (self->affectorGroup.*key).value); \
            return true;                                                      \
        }                                                                     \
    }
#include "Sources/ParticleSystem/ParticleAffectorList.inc"
#undef VL_PARTICLE_AFFECTOR
    return true;
}

// A Type outside 0..3 leaves the system without an emitter; the emitter handlers and the step then
// do nothing.
bool EFxParticleSystem::OnEmitterTypeChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    const int type = self->emitterGroup.type.value;
    EFxParticleEmitter* current = self->GetEmitter();
    // Setting the same type again keeps the existing emitter and its running state instead of
    // replacing it.
    if (current != nullptr && current->GetTypeIndex() == type) {
        return true;
    }
    if (current != nullptr) {
        // GetEmitter returns the front element, so erasing the first slot removes the pointer just
        // deleted.
        delete current;
        self->emitters.erase(self->emitters.begin());
    }
    // As unsigned, a negative type fails this test as well, so CreateEmitter is called only with
    // types it knows and no null enters the vector.
    if (static_cast<uint32_t>(type) <= EFxParticleEmitter::Ellipsoid) {
        self->emitters.push_back(self->CreateEmitter(type));
    }
    return true;
}

// Without an emitter the value simply stays in the group and the change still counts as accepted.
// The emitter handlers below work the same way.
bool EFxParticleSystem::OnEmitterEnabledChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    if (EFxParticleEmitter* emitter = self->GetEmitter()) {
        emitter->SetEnabled(self->emitterGroup.enabled.value);
    }
    return true;
}

// Direction and VectorUp alike: the emitter derives its up vector from the direction.
bool EFxParticleSystem::OnEmitterDirectionChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    if (EFxParticleEmitter* emitter = self->GetEmitter()) {
        emitter->SetDirection(self->emitterGroup.direction.value);
    }
    return true;
}

// Reads the value from the group rather than from the TypeBase argument, so the handler needs no
// cast to the value's concrete type.
bool EFxParticleSystem::OnDurationMinChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    if (EFxParticleEmitter* emitter = self->GetEmitter()) {
        emitter->SetMinDuration(self->emitterGroup.durationMin.value);
    }
    return true;
}

bool EFxParticleSystem::OnDurationMaxChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    if (EFxParticleEmitter* emitter = self->GetEmitter()) {
        emitter->SetMaxDuration(self->emitterGroup.durationMax.value);
    }
    return true;
}

// Minimum and maximum are handed over separately, so between two changes the emitter can hold a
// new minimum beside the old maximum.
bool EFxParticleSystem::OnRepeatDelayMinChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    if (EFxParticleEmitter* emitter = self->GetEmitter()) {
        emitter->SetMinRepeatDelay(self->emitterGroup.repeatDelayMin.value);
    }
    return true;
}

bool EFxParticleSystem::OnRepeatDelayMaxChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    if (EFxParticleEmitter* emitter = self->GetEmitter()) {
        emitter->SetMaxRepeatDelay(self->emitterGroup.repeatDelayMax.value);
    }
    return true;
}

bool EFxParticleSystem::OnAreaSizeChanged(void* context, TypeBase*) {
    auto* self = static_cast<EFxParticleSystem*>(context);
    // The cast gives null both when there is no emitter and when the emitter has no area, so a
    // size change is then only stored.
    if (auto* area = dynamic_cast<EFxAreaEmitter*>(self->GetEmitter())) {
        area->UpdateAreaAxes();
    }
    return true;
}

}  // namespace Particle
}  // namespace Tovra
