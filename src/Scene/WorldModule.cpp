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
    registered = true;
    Component::RegisterComponentModule();
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    const BasicType::InternString category("etc");
    // A class registered earlier under the same name keeps its first registration.
    registry->RegisterConstructor(EngineNames::TransformGroup, &TransformGroup::Create,
                                  &TransformGroup::IsKindOfClass, category);
    registry->RegisterConstructor(EngineNames::World, &World::Create, &World::IsKindOfClass, category);
    registry->RegisterConstructor(EngineNames::Light, &Light::Create, &Light::IsKindOfClass, category);
    registry->RegisterConstructor(EngineNames::Camera, &Camera::Create, &Camera::IsKindOfClass, category);
    Camera::RegisterCreator();
    Light::RegisterPointLightCreator();
    Light::RegisterSpotLightCreator();
    Light::RegisterDirectionalLightCreator();
}

}  // namespace Scene
}  // namespace Tovra
