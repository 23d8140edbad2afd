/*
 * Gives the runtime registry each scene class's Create function and IsKindOfClass test under its
 * engine name, and separately has the camera and light classes register their own creators. The
 * two functions do not call each other, and each keeps its own flag, so running one does not mark
 * the other as done.
 */
#include "Scene/WorldModule.h"

#include "Component/ComponentModule.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/EngineNames.h"
#include "foundation/RuntimeContext.h"

namespace Tovra {
namespace Scene {

void RegisterWorldModule() {
    static bool registered = false;
    if (registered)
        return;
    // Set before the work below, so a call that arrives while the registrations are still running
    // returns at once instead of starting them again.
    registered = true;
    Component::RegisterComponentModule();
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    const BasicType::InternString etc("etc");
    const BasicType::InternString reserved("Reserved");
    // A class registered earlier under the same name keeps its first registration.
    registry->RegisterConstructor(EngineNames::Camera, &Camera::Create, &Camera::IsKindOfClass, etc);
    registry->RegisterConstructor(EngineNames::World, &World::Create, &World::IsKindOfClass, reserved);
    registry->RegisterConstructor(EngineNames::TransformGroup, &TransformGroup::Create,
                                  &TransformGroup::IsKindOfClass, reserved);
    registry->RegisterConstructor(EngineNames::Light, &Light::Create, &Light::IsKindOfClass, etc);
}

void RegisterWorldCreators() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Camera::RegisterCreator();
    Light::RegisterDirectionalLightCreator();
    Light::RegisterSpotLightCreator();
    Light::RegisterPointLightCreator();
}

}  // namespace Scene
}  // namespace Tovra
