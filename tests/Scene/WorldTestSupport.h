#pragma once
// Scenes with a real World for the world, light, camera and draw-list tests: a root container
// that is its own root, a transform group in slot 0 and the World in slot 1.
#include <memory>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/Camera.h"
#include "Scene/DrawableComponent.h"
#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/EngineNames.h"
#include "foundation/NodeArena.h"
#include "foundation/Vector3.h"
#include "SceneTestShapes.h"

namespace WorldTest {

using Tovra::Component::Container;
using Tovra::Geometry::BoundingBox;
using Tovra::Math3D::Vector3;
using Tovra::Scene::Camera;
using Tovra::Scene::DrawableComponent;
using Tovra::Scene::Light;
using Tovra::Scene::TransformGroup;
using Tovra::Scene::World;

using SceneTestShapes::BoxDrawable;
using SceneTestShapes::GroupOf;

inline void Place(Container* c, float x, float y, float z) {
    GroupOf(c)->SetLocalPosition(x, y, z);
}

// Scene objects made while it lives come from a load's arena, a chunk mapped apart from the heap
// (above it on Linux), one after the other; objects made outside it come from the heap. Making the
// first of two objects in it and the second outside puts the second at the lower address, and the
// other way round at the higher one: two address orders for one making order.
struct MadeInArena {
    MadeInArena() {
        Tovra::Memory::NodeArenaScope::ExpectNodes(Tovra::Memory::NodeArenaScope::kSmallestLoad);
    }
    Tovra::Memory::NodeArenaScope scope;
};

struct WorldScene {
    WorldScene() {
        Tovra::Scene::RegisterWorldModule();
        Tovra::Scene::RegisterWorldCreators();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        rootGroup = static_cast<TransformGroup*>(root->CreateComponent(Tovra::EngineNames::TransformGroup));
        world = static_cast<World*>(root->CreateComponent(Tovra::EngineNames::World));
    }
    ~WorldScene() {
        // Children go first, so that members leave the World while it exists.
        if (root)
            root->RemoveAllChildren();
    }

    // A child container of parent with its own group.
    Container* Child(Container* parent = nullptr) {
        Container* c = new Container;
        (parent ? parent : root.get())->AppendChild(c);
        c->CreateComponent(Tovra::EngineNames::TransformGroup);
        return c;
    }

    Light* AddLight(Container* c, int type, int range = Tovra::Scene::TypeLightRange::Local) {
        Light* light = static_cast<Light*>(c->CreateComponent(Tovra::EngineNames::Light));
        light->light.lightType.value = type;
        light->light.lightRange.value = range;
        light->OnLoaded();
        return light;
    }

    Camera* AddCamera(Container* c) {
        Camera* camera = static_cast<Camera*>(c->CreateComponent(Tovra::EngineNames::Camera));
        camera->OnLoaded();
        return camera;
    }

    std::unique_ptr<Container> root;
    TransformGroup* rootGroup = nullptr;
    World* world = nullptr;
};

}  // namespace WorldTest
