#include <gtest/gtest.h>

#include <memory>

#include "Scene/SceneValueTypes.h"
#include "render/Context.h"

using namespace Tovra;

// Class default tables keep clones of these values until exit, after every
// render context is gone, so the values must not point at one.
TEST(SceneValueTypesTest, ValuesMadeUnderAContextOutliveIt) {
    Context::Context::DestroyAll();
    Context::Context::Create();
    std::unique_ptr<Component::TypeBase> values[] = {
        std::unique_ptr<Component::TypeBase>(new Scene::TypeFogType),
        std::unique_ptr<Component::TypeBase>(new Scene::TypeLightType),
        std::unique_ptr<Component::TypeBase>(new Scene::TypeLightRange),
        std::unique_ptr<Component::TypeBase>(new Scene::TypeLightFallOff),
        std::unique_ptr<Component::TypeBase>(new Scene::TypeBackgroundType),
    };
    Context::Context::DestroyAll();
    for (const auto& value : values)
        EXPECT_EQ(nullptr, dynamic_cast<Context::ContextObject*>(value.get())->GetContext());
}
