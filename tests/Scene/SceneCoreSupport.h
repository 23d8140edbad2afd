#pragma once
// Small scene stand-ins for the scene-core tests: a World that only keeps the two lists the scene
// components join, a light that only answers its range, and a drawable with a fixed local box.
#include <cmath>
#include <memory>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/DrawableComponent.h"
#include "Scene/LightRangeSource.h"
#include "Scene/TransformGroup.h"
#include "Scene/WorldMembershipHost.h"
#include "SceneTestShapes.h"

namespace SceneCoreTest {

using namespace Tovra;
using Component::Container;
using Geometry::BoundingBox;
using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector3;
using Scene::DrawableComponent;
using Scene::TransformGroup;

// Stands in for the World in slot 1 of the root container.
class StubWorld : public Component::ContainerComponent, public Scene::WorldMembershipHost {
public:
    StubWorld() {
        slotIndex = 1;
        allowMultiple = false;
    }
    Scene::AnimatableMembership* GetUpdateMembers() override { return &updateMembers; }
    Scene::TransformGroupMembership* GetBillboardGroups() override { return &billboardGroups; }
    bool Updates(Scene::AnimatableComponent* c) const { return updateMembers.members.IndexOf(c) >= 0; }
    bool HasBillboard(TransformGroup* g) const { return billboardGroups.members.IndexOf(g) >= 0; }

    Scene::AnimatableMembership updateMembers;
    Scene::TransformGroupMembership billboardGroups;
};

// Stands in for a light in slot 3: only its range matters to the groups.
class StubLight : public DrawableComponent, public Scene::LightRangeSource {
public:
    explicit StubLight(int lightRange) : range(lightRange) {
        slotIndex = 3;
        allowMultiple = false;
    }
    int GetLightRange() const override { return range; }
    // Only compared, never used as a light: the groups just carry the pointer.
    Scene::Light* GetLight() override { return reinterpret_cast<Scene::Light*>(this); }
    int range;
};

using SceneTestShapes::BoxDrawable;
using SceneTestShapes::GroupOf;

// A scene root (its own root) with a group in slot 0 and, when asked, a stub World in slot 1.
struct TestScene {
    explicit TestScene(bool withWorld = true) : root(new Container) {
        root->SetRootContainer(root.get());
        rootGroup = new TransformGroup;
        root->AddComponent(rootGroup);
        if (withWorld) {
            world = new StubWorld;
            root->AddComponent(world);
        }
    }
    // Children go before the root's own components, so members leave the World before it goes.
    ~TestScene() = default;

    // A child container of parent, with its own group unless told otherwise.
    Container* Child(Container* parent, bool withGroup = true) {
        Container* c = new Container;
        parent->AppendChild(c);
        if (withGroup) {
            c->AddComponent(new TransformGroup);
        }
        return c;
    }

    std::unique_ptr<Container> root;
    TransformGroup* rootGroup = nullptr;
    StubWorld* world = nullptr;
};

inline BasicType::InternString Name(const char* text) {
    return BasicType::InternString(text);
}

inline void SetShow(Container* c, bool show) {
    c->GetInstance().show.value = show;
}

#define EXPECT_VEC3_NEAR(expected, actual, tolerance) \
    do {                                              \
        const Vector3 e_ = (expected), a_ = (actual); \
        EXPECT_NEAR(e_.x, a_.x, tolerance) << "x";    \
        EXPECT_NEAR(e_.y, a_.y, tolerance) << "y";    \
        EXPECT_NEAR(e_.z, a_.z, tolerance) << "z";    \
    } while (0)

}  // namespace SceneCoreTest
