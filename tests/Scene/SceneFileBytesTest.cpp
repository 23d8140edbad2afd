#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Component/ComponentModule.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/SceneTestSupport.h"
#include "SceneCoreSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/RuntimeContext.h"

namespace {

namespace FileIO = Tovra::FileIO;
namespace Component = Tovra::Component;
namespace RuntimeClass = Tovra::RuntimeClass;
using SceneCoreTest::GroupOf;
using SceneCoreTest::Name;
using Tovra::Component::ComponentBase;
using Tovra::Component::Container;
using Tovra::Component::LinkableManager;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;
using Tovra::Scene::TransformGroup;

const int kSceneFileBytesNodes = 120;

uint64_t SceneFileBytesHash(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

// Fixed ids, so that the file's bytes do not depend on the clock.
void SceneFileBytesNumber(Container& node, uint64_t& next) {
    LinkableManager<ComponentBase>::Instance().SetId(&node, next++);
    for (int i = 0; i < node.GetComponentCount(); ++i) {
        LinkableManager<ComponentBase>::Instance().SetId(node.GetComponent(i), next++);
    }
    for (int i = 0; i < node.GetChildCount(); ++i) {
        SceneFileBytesNumber(*node.GetChild(i), next);
    }
}

// Many transform groups with a mix of default and changed values, some with children.
std::unique_ptr<Container> SceneFileBytesScene() {
    std::unique_ptr<Container> root(new Container);
    root->SetRootContainer(root.get());
    root->Rename("root");
    for (int i = 0; i < kSceneFileBytesNodes; ++i) {
        Container* node = new Container;
        root->AppendChild(node);
        char name[32];
        std::snprintf(name, sizeof name, "node%d", i);
        node->Rename(name);
        auto* group = new TransformGroup;
        node->AddComponent(group);
        group->transform.position.value = Vector3(static_cast<float>(i), -0.5f * i, 3.0f);
        if (i % 3 == 0) {
            group->transform.rotation.value = Quaternion(0.0f, 0.6f, 0.0f, 0.8f);
        }
        if (i % 4 == 0) {
            group->transform.scale.value = Vector3(2.0f, 2.0f, 0.5f);
        }
        if (i % 5 == 0) {
            node->GetInstance().show.value = false;
        }
        if (i % 7 == 0) {
            node->GetInstance().layer.value = 4;
        }
        if (i % 11 == 0) {
            Container* inner = new Container;
            node->AppendChild(inner);
            inner->Rename("inner");
            inner->AddComponent(new TransformGroup);
        }
    }
    uint64_t next = 5000;
    SceneFileBytesNumber(*root, next);
    return root;
}

class SceneFileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Component::RegisterComponentModule();
        RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            Name("TransformGroup"), &TransformGroup::Create, &TransformGroup::IsKindOfClass,
            Name("Reserved"));
    }
};

}  // namespace

// The bytes of a scene of many objects as the engine has always written them: a change to how objects
// are built or loaded must not change the file.
TEST_F(SceneFileBytesTest, ManyTransformGroupsSaveTheKnownBytes) {
    std::unique_ptr<Container> scene = SceneFileBytesScene();
    const std::vector<uint8_t> bytes = SceneTest::SaveToBytes(*scene);
    EXPECT_EQ(bytes.size(), 68860u);
    EXPECT_EQ(SceneFileBytesHash(bytes), 17940160304611888958ull);
}

// A loaded scene whose properties nobody asked for has the stored values and saves the known bytes (its
// world matrices are computed by the load), and so does that file loaded once more.
TEST_F(SceneFileBytesTest, LoadedSceneSavesTheSameBytes) {
    std::unique_ptr<Container> scene = SceneFileBytesScene();
    const std::vector<uint8_t> bytes = SceneTest::SaveToBytes(*scene);
    scene.reset();

    std::unique_ptr<Container> loaded(new Container);
    loaded->SetRootContainer(loaded.get());
    ASSERT_TRUE(SceneTest::LoadFromBytes(*loaded, bytes));
    ASSERT_EQ(loaded->GetChildCount(), kSceneFileBytesNodes);
    Container* fifteenth = loaded->GetChild(15);
    EXPECT_STREQ(fifteenth->GetName().GetText(), "node15");
    EXPECT_FALSE(fifteenth->GetInstance().show.value);
    TransformGroup* group = GroupOf(fifteenth);
    ASSERT_NE(group, nullptr);
    EXPECT_VEC3_NEAR(Vector3(15.0f, -7.5f, 3.0f), group->transform.position.value, 0.0f);
    EXPECT_FLOAT_EQ(group->transform.rotation.value.y, 0.6f);
    EXPECT_FLOAT_EQ(group->transform.scale.value.x, 1.0f);
    EXPECT_EQ(loaded->GetChild(22)->GetChildCount(), 1);

    const std::vector<uint8_t> saved = SceneTest::SaveToBytes(*loaded);
    EXPECT_EQ(saved.size(), 68860u);
    EXPECT_EQ(SceneFileBytesHash(saved), 6988236163957411202ull);
    loaded.reset();  // its ids are free again: the second load keeps them
    std::unique_ptr<Container> again(new Container);
    again->SetRootContainer(again.get());
    ASSERT_TRUE(SceneTest::LoadFromBytes(*again, saved));
    EXPECT_EQ(SceneTest::SaveToBytes(*again), saved);
}

// The groups of a loaded object list every declared property in declaration order, ahead of any added
// later, and a property found by name reaches the loaded value.
TEST_F(SceneFileBytesTest, LoadedGroupsListTheirPropertiesInDeclarationOrder) {
    Component::TypeInt extra;
    std::unique_ptr<Container> scene = SceneFileBytesScene();
    const std::vector<uint8_t> bytes = SceneTest::SaveToBytes(*scene);
    std::unique_ptr<Container> loaded(new Container);
    loaded->SetRootContainer(loaded.get());
    ASSERT_TRUE(SceneTest::LoadFromBytes(*loaded, bytes));
    Container* node = loaded->GetChild(7);
    TransformGroup* group = GroupOf(node);
    ASSERT_NE(group, nullptr);

    const char* const transformNames[] = {"Show",     "Position",   "Scale",    "Rotation",
                                          "SortType", "FixedOrder", "CullType", "BillboardType"};
    ASSERT_EQ(group->transform.GetPropertyCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(group->transform.GetProperty(i)->name.GetText(), transformNames[i]);
    }
    Component::Property* position = group->transform.FindProperty("Position");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->value, &group->transform.position);

    Component::PropertyInstance& instance = node->GetInstance();
    instance.AddProperty(new Component::Property("Extra", "", "", &extra, 0, 0, ""));
    const char* const instanceNames[] = {"Name",     "Enabled",  "Show",  "Locked",
                                         "Expanded", "Selected", "Layer", "Extra"};
    ASSERT_EQ(instance.GetPropertyCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(instance.GetProperty(i)->name.GetText(), instanceNames[i]);
    }
    EXPECT_EQ(instance.GetProperty(4)->attributeFlag, 1);
    EXPECT_EQ(instance.FindProperty("Layer")->value, &instance.layer);
    EXPECT_EQ(static_cast<Component::TypeInt*>(instance.FindProperty("Layer")->value)->value, 4);
}
