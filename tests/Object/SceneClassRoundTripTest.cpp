// Every class the engine registers, saved in a scene and loaded into a fresh root: the engine must
// read back every file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "Component/TypeEnumerator.h"
#include "Object/ObjectGpuFixture.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "RegisteredComponentClasses.h"
#include "app/GuiHooks.h"
#include "app/RegisterEngine.h"
#include "foundation/Archive.h"
#include "foundation/InternString.h"
#include "foundation/MemFile.h"
#include "foundation/RuntimeContext.h"
#include "foundation/String.h"
#include "support/FuzzSeedOut.h"
#include "support/StoredIds.h"

using namespace Tovra;
using BasicType::InternString;
using Component::Container;
using Component::ContainerComponent;
using ObjectTest::ObjectGpuTest;

namespace {

std::vector<uint8_t> SaveBytes(Container& root) {
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    root.Save(ar);
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

bool LoadBytes(Container& root, const std::vector<uint8_t>& bytes) {
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    return root.Load(ar);
}

Container* NamedChild(Container* parent, const std::string& name) {
    Container* child = parent->CreateChild(InternString("Container"));
    child->Rename(name.c_str());
    return child;
}

Container* ChildNamed(Container& parent, const char* name) {
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        if (std::strcmp(parent.GetChild(i)->GetName().GetText(), name) == 0) {
            return parent.GetChild(i);
        }
    }
    return nullptr;
}

void ExpectSameValues(Component::ComponentBase& was, Component::ComponentBase& now) {
    ASSERT_EQ(now.GetOwnPropertyGroupCount(), was.GetOwnPropertyGroupCount());
    for (int g = 0; g < was.GetOwnPropertyGroupCount(); ++g) {
        Component::PropertyGroup* a = was.GetOwnPropertyGroup(g);
        Component::PropertyGroup* b = now.GetOwnPropertyGroup(g);
        ASSERT_EQ(b->GetPropertyCount(), a->GetPropertyCount());
        for (int p = 0; p < a->GetPropertyCount(); ++p) {
            Component::TypeBase* before = a->GetProperty(p)->value;
            Component::TypeBase* after = b->GetProperty(p)->value;
            if (before == nullptr || after == nullptr) {
                continue;
            }
            BasicType::String textBefore, textAfter;
            before->ToString(textBefore);
            after->ToString(textAfter);
            EXPECT_STREQ(textAfter.GetText(), textBefore.GetText())
                << was.GetClassName().GetText() << " " << a->name.GetText() << "."
                << a->GetProperty(p)->name.GetText();
        }
    }
}

// A value other than the one it holds, told apart by n: the first of these texts that changes its
// text form (numbers and vectors, a bool, a word).
bool GiveOtherValue(Component::TypeBase& value, int n) {
    BasicType::String before;
    value.ToString(before);
    const std::string number = std::to_string(n + 1);
    const std::string texts[] = {number + ".5," + number + ".25," + number + ".75,0.5", number, "true",
                                 "value " + number};
    for (const std::string& text : texts) {
        value.FromString(text.c_str());
        BasicType::String after;
        value.ToString(after);
        if (std::strcmp(after.GetText(), before.GetText()) != 0) {
            return true;
        }
    }
    return false;
}

std::string Text(Component::TypeBase& value) {
    BasicType::String text;
    value.ToString(text);
    return text.GetText();
}

// Moves a value off what it holds: an enumerated one (bools too) to another named value, a
// number, vector or colour by half or one in each channel. Texts, paths and records stay.
void ChangeValue(Component::TypeBase& value) {
    const std::string before = Text(value);
    if (Component::TypeEnumerator* table = value.GetEnumerator()) {
        for (int candidate = 0; candidate < 64 && Text(value) == before; ++candidate) {
            const InternString name = table->NameOf(candidate);
            if (name.GetText()[0] != 0) {
                value.FromString(name.GetText());
            }
        }
        return;
    }
    float channels[4];
    value.GetAsAnimation(channels);
    for (float step : {0.5f, 1.0f, -0.5f}) {
        float moved[4];
        for (int i = 0; i < 4; ++i) {
            moved[i] = channels[i] + step;
        }
        value.SetFromAnimation(moved, 15);
        if (Text(value) != before) {
            return;
        }
    }
}

// The device classes' repeated groups (bodies, bones, parts, persons): each takes numbered values
// of its own below, so that a group loaded into its neighbour shows.
bool IsDeviceReadings(const Component::PropertyGroup& group) {
    for (const char* name : {"Neuron", "KinectAvatar", "KinectSkeleton", "Gesture"}) {
        if (std::strcmp(group.name.GetText(), name) == 0) {
            return true;
        }
    }
    return false;
}

// Every property of each own group whose name another own group shares (the bodies, bones, parts
// and persons of the device classes) gets a value of its own, numbered by the group's place among
// the groups of that name. Answers how many groups took values.
int GiveRepeatedGroupsValues(Component::ComponentBase& component) {
    int given = 0;
    for (int g = 0; g < component.GetOwnPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component.GetOwnPropertyGroup(g);
        int place = 0;
        int named = 0;
        for (int other = 0; other < component.GetOwnPropertyGroupCount(); ++other) {
            if (component.GetOwnPropertyGroup(other)->name == group->name) {
                place += other < g ? 1 : 0;
                ++named;
            }
        }
        if (named < 2) {
            continue;
        }
        bool took = false;
        for (int p = 0; p < group->GetPropertyCount(); ++p) {
            if (Component::TypeBase* value = group->GetProperty(p)->value) {
                took = GiveOtherValue(*value, place * 10 + p) || took;
            }
        }
        given += took ? 1 : 0;
    }
    return given;
}

void ChangeEveryValue(Component::ComponentBase& component) {
    // The curve editor root stores no component record, so nothing of its values.
    if (std::strcmp(component.GetClassName().GetText(), "CurveEditorRoot") == 0) {
        return;
    }
    for (int g = 0; g < component.GetOwnPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component.GetOwnPropertyGroup(g);
        if (IsDeviceReadings(*group)) {
            continue;
        }
        for (int p = 0; p < group->GetPropertyCount(); ++p) {
            if (Component::TypeBase* value = group->GetProperty(p)->value) {
                ChangeValue(*value);
            }
        }
    }
}

// The class names of every component under the container, its own included.
void CollectClasses(Container& container, std::set<std::string>& classes) {
    for (int c = 0; c < container.GetComponentCount(); ++c) {
        classes.insert(container.GetComponent(c)->GetClassName().GetText());
    }
    for (int i = 0; i < container.GetChildCount(); ++i) {
        CollectClasses(*container.GetChild(i), classes);
    }
}

using ObjectTest::RegisteredComponentClasses;

class SceneClassRoundTripTest : public ObjectGpuTest {
protected:
    void SetUp() override {
        ObjectGpuTest::SetUp();
        Tool::RegisterEngine();
        // The GUI and particle classes join the round trip as they are registered.
        Tool::GuiHooks::ModuleInit();
    }
};

TEST_F(SceneClassRoundTripTest, RigidMeshAnswersToItsOwnClassName) {
    Scene::RigidMesh mesh;
    EXPECT_STREQ(mesh.GetClassName().GetText(), "RigidMesh");
    EXPECT_TRUE(mesh.IsKindOf(InternString("RigidMesh")));
    EXPECT_TRUE(mesh.IsKindOf(InternString("AnimatableComponent")));
    EXPECT_TRUE(Scene::RigidMesh::IsKindOfClass(InternString("RigidMesh")));
}

TEST_F(SceneClassRoundTripTest, EveryRegisteredClassSavesAndReloads) {
    const std::vector<std::string> classes = RegisteredComponentClasses();
    ASSERT_GE(classes.size(), 8u);  // the scene graph's four, the three shapes and RigidMesh
    std::unique_ptr<Container> scene(new Container);
    scene->SetRootContainer(scene.get());
    NamedChild(scene.get(), "first");
    for (const std::string& name : classes) {
        Container* holder = NamedChild(scene.get(), "holds " + name);
        ContainerComponent* component = holder->CreateComponent(InternString(name.c_str()));
        ASSERT_NE(component, nullptr) << name;
        ChangeEveryValue(*component);
    }
    // A plain mesh between two siblings, with a value of its own.
    Container* plain = NamedChild(scene.get(), "plain mesh");
    auto* mesh = static_cast<Scene::RigidMesh*>(plain->CreateComponent(InternString("RigidMesh")));
    mesh->meshProperty.drawer.GetDefaultMaterial().material.opacity.value = 0.25f;
    NamedChild(scene.get(), "last");
    scene->OnLoaded();  // values that objects derive from others (shape mesh paths) are set, as in use
    // Classes with several groups of one name keep each group's own values.
    std::vector<std::string> repeatedGroupClasses;
    for (int i = 0; i < scene->GetChildCount(); ++i) {
        for (int c = 0; c < scene->GetChild(i)->GetComponentCount(); ++c) {
            Component::ComponentBase* component = scene->GetChild(i)->GetComponent(c);
            if (GiveRepeatedGroupsValues(*component) > 0) {
                repeatedGroupClasses.push_back(component->GetClassName().GetText());
            }
        }
    }
    for (const char* name :
         {"KinectSkeletonComponent", "NeuronComponent", "KinectAvatarComponent", "GestureComponent"}) {
        EXPECT_NE(std::find(repeatedGroupClasses.begin(), repeatedGroupClasses.end(), name),
                  repeatedGroupClasses.end())
            << name;
    }
    const std::vector<uint8_t> saved = SaveBytes(*scene);
    // The scene fuzz target's seed of every class is this file.
    TestSupport::WriteFuzzSeed("scene", "every-class.fsf", saved);

    // The scene's components give their ids up to the load, which keeps them.
    std::vector<std::vector<uint64_t>> storedIds(static_cast<size_t>(scene->GetChildCount()));
    for (int i = 0; i < scene->GetChildCount(); ++i) {
        for (int c = 0; c < scene->GetChild(i)->GetComponentCount(); ++c) {
            storedIds[i].push_back(TestSupport::FreeStoredId(*scene->GetChild(i)->GetComponent(c)));
        }
    }
    std::unique_ptr<Container> fresh(new Container);
    fresh->SetRootContainer(fresh.get());
    ASSERT_TRUE(LoadBytes(*fresh, saved));
    ASSERT_EQ(fresh->GetChildCount(), scene->GetChildCount());
    for (int i = 0; i < scene->GetChildCount(); ++i) {
        Container* was = scene->GetChild(i);
        Container* now = fresh->GetChild(i);
        EXPECT_STREQ(now->GetName().GetText(), was->GetName().GetText()) << "child " << i;
        ASSERT_EQ(now->GetComponentCount(), was->GetComponentCount()) << was->GetName().GetText();
        for (int c = 0; c < was->GetComponentCount(); ++c) {
            EXPECT_STREQ(now->GetComponent(c)->GetClassName().GetText(),
                         was->GetComponent(c)->GetClassName().GetText());
            // The curve editor root's record carries no component record, so no id: a loaded root
            // is identified by nothing but its edited file.
            if (std::string(was->GetComponent(c)->GetClassName().GetText()) != "CurveEditorRoot") {
                EXPECT_EQ(now->GetComponent(c)->GetId(), storedIds[i][c]);
            }
        }
    }
    Container* loadedPlain = ChildNamed(*fresh, "plain mesh");
    ASSERT_NE(loadedPlain, nullptr);
    ContainerComponent* loadedMesh = loadedPlain->FindComponentOfKind(InternString("RigidMesh"));
    ASSERT_NE(loadedMesh, nullptr);
    EXPECT_FLOAT_EQ(static_cast<Scene::RigidMesh*>(loadedMesh)
                        ->meshProperty.drawer.GetDefaultMaterial()
                        .material.opacity.value,
                    0.25f);
    // Every stored value comes back: the same text in every property of every group.
    for (int i = 0; i < scene->GetChildCount(); ++i) {
        for (int c = 0; c < scene->GetChild(i)->GetComponentCount(); ++c) {
            ExpectSameValues(*scene->GetChild(i)->GetComponent(c), *fresh->GetChild(i)->GetComponent(c));
        }
    }
}

// The scene fuzz target's seed holds a component of every registered class (written by the test
// above with VL_FUZZ_SEEDS_DIR=tests/fuzz/corpus when a class is added), and loads whole.
TEST_F(SceneClassRoundTripTest, TheSceneFuzzSeedHoldsEveryClassAndLoadsWhole) {
    std::ifstream in(std::string(VL_SOURCE_DIR) + "/tests/fuzz/corpus/scene/every-class.fsf",
                     std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<Container> root(new Container);
    root->SetRootContainer(root.get());
    ASSERT_TRUE(LoadBytes(*root, seed));
    const Component::ContainerLoadOutcome outcome = root->GetLastLoadOutcome();
    EXPECT_EQ(outcome.droppedRecords, 0);
    EXPECT_TRUE(outcome.droppedClasses.empty());
    EXPECT_FALSE(outcome.stopped);
    std::set<std::string> held;
    CollectClasses(*root, held);
    for (const std::string& name : RegisteredComponentClasses()) {
        EXPECT_EQ(held.count(name), 1u) << name << " is missing from the seed: run this test program with "
                                        << "VL_FUZZ_SEEDS_DIR=tests/fuzz/corpus to write it again";
    }
}

}  // namespace
