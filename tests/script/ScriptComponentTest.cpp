// The script component and its value: the actor choice, joining the World's script list, its
// records (read from patched bytes), the links of instantiated copies and enabling.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Component/Property.h"
#include "Component/TypeComponent.h"
#include "ScriptTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/RuntimeContext.h"
#include "script/ActorPropertyData.h"
#include "script/ScriptInterfaceActorPython.h"
#include "script/ScriptInterfaceActorQX.h"
#include "script/TypeScript.h"

using namespace Tovra;
using namespace ScriptTest;
using Script::ScriptComponent;
using Script::ScriptInterfaceActor;

namespace {

// The entry pairs the class name with its factory and kind test, which lets CreateObject build a
// ScriptComponent from the name alone. The fixture repeats the registration before each test, on
// the one context that Instance() returns.
void RegisterScriptComponent() {
    RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        ScriptComponent::ClassName(), &ScriptComponent::Create, &ScriptComponent::IsKindOfClass,
        BasicType::InternString("Script"));
}

// The buffer is sized before the read, and the rewind is needed because writing leaves the
// position behind the last byte, where a read would find nothing.
std::vector<uint8_t> Bytes(FileIO::MemFile& memory) {
    std::vector<uint8_t> out(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

std::vector<uint8_t> Save(Component::Container* container) {
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    container->Save(ar);
    return Bytes(memory);
}

// Returns the offset of the first match, or npos when there is none. The bound is written as i +
// length <= size because size - length would wrap around for a pattern longer than the data. With
// 10 bytes and a pattern of 8, i takes 0, 1 and 2.
size_t Find(const std::vector<uint8_t>& bytes, const void* pattern, size_t length) {
    for (size_t i = 0; i + length <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, pattern, length) == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// Loads the bytes as a new child of the scene root, as a prefab is loaded; the archive's error
// text is kept.
Component::Container* LoadChild(ScriptScene& scene, const std::vector<uint8_t>& bytes, std::string* error) {
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    // The child hangs under the root before it is loaded, so the scene holds it from then on and
    // the caller must not delete it.
    Component::Container* child = scene.root->CreateChild(BasicType::InternString("Container"));
    child->Load(ar);
    // Runs whether or not the archive reported an error, so a test can also look at what a stopped
    // load left behind.
    child->OnLoaded();
    *error = ar.GetErrorText().GetText();
    return child;
}

// Gives null when the container has no such component, as dynamic_cast passes a null through;
// tests assert on that before using the result.
ScriptComponent* ScriptOf(Component::Container* container) {
    return dynamic_cast<ScriptComponent*>(container->FindComponent(ScriptComponent::ClassName(), 0));
}

class ScriptComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsurePython();
        RegisterScriptComponent();
    }
    // Each test gets its own fixture and so its own project object. It is built before SetUp and
    // outlives the scenes that the test body declares.
    ScratchProject project;
};

}  // namespace

TEST_F(ScriptComponentTest, ExtensionPicksTheActorKind) {
    project.Write("Thing.txt", "text");
    struct Case {
        const char* path;
        int kind;
    };
    const Case cases[] = {
        {"Scripts/Thing.PY", 2}, {"Thing.py", 2}, {"Thing.cs", 1}, {"Thing.txt", 0}, {"Thing", 0}};
    for (const Case& c : cases) {
        // A new value for each case, so that the actor checked below cannot be one left from the
        // path before.
        Script::TypeScript value;
        value.value.SetAliased(BasicType::InternString("project"), c.path);
        EXPECT_TRUE(value.SelectActor());
        ASSERT_NE(value.GetActor(), nullptr) << c.path;
        EXPECT_EQ(value.GetActor()->kind, c.kind) << c.path;
        if (c.kind == 2) {
            EXPECT_NE(dynamic_cast<Script::ScriptInterfaceActorPython*>(value.GetActor()), nullptr);
        } else if (c.kind == 1) {
            EXPECT_NE(dynamic_cast<Script::ScriptInterfaceActorQX*>(value.GetActor()), nullptr);
        } else {
            // A plain actor loads nothing and never becomes active.
            EXPECT_TRUE(value.LoadScript());
            EXPECT_FALSE(value.GetActor()->IsActive()) << c.path;
        }
    }
}

TEST_F(ScriptComponentTest, RegisteredClassAnswersItsKinds) {
    // The context hands over a bare object that belongs to no container, so the test has to delete
    // it itself.
    Component::ComponentBase* object =
        RuntimeClass::RuntimeContext::Instance()->CreateObject(BasicType::InternString("ScriptComponent"));
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<ScriptComponent*>(object), nullptr);
    for (const char* name : {"ScriptComponent", "ContainerComponent", "ComponentBase"}) {
        EXPECT_TRUE(object->IsKindOf(BasicType::InternString(name))) << name;
    }
    EXPECT_FALSE(object->IsKindOf(BasicType::InternString("ComponentArchivable")));
    EXPECT_EQ(object->GetClassName(), BasicType::InternString("ScriptComponent"));
    delete object;
}

// Being in the script list does not depend on a script having loaded. With no path LoadScript
// returns false, unlike the plain actor of a .txt path, which returns true; still the component
// has an actor of kind 0 and is listed.
TEST_F(ScriptComponentTest, EmptyPathLoadsNothingButTheComponentJoinsTheScriptList) {
    ScriptScene scene;
    const std::vector<uint8_t> bytes = Save(scene.holder);
    std::string error;
    Component::Container* copy = LoadChild(scene, bytes, &error);
    ScriptComponent* loaded = ScriptOf(copy);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->script.script.LoadScript());
    ASSERT_NE(loaded->GetScriptActor(), nullptr);
    EXPECT_EQ(loaded->GetScriptActor()->kind, 0);
    EXPECT_TRUE(scene.InScriptList(loaded));
}

TEST_F(ScriptComponentTest, ChangingPyToCsReplacesTheActorAndDropsItsFields) {
    project.Write("Mover.py",
                  "class Mover:\n"
                  "    def FieldCheck(self):\n"
                  "        return {'speed': 1.5}\n");
    ScriptScene scene;
    ScriptScene::SetScript(scene.component, "Mover.py");
    ScriptInterfaceActor* python = scene.component->GetScriptActor();
    ASSERT_NE(python, nullptr);
    EXPECT_EQ(python->kind, 2);
    ASSERT_EQ(python->fieldData->GetFieldCount(), 1);
    EXPECT_TRUE(scene.InScriptList(scene.component));
    // The id is copied out while the Python actor is still in place. After SelectActor puts
    // another actor there, the old pointer must not be read, so the comparison uses this number.
    const uint64_t pythonId = python->id;
    BasicType::String name;
    scene.component->script.script.ActorName(name);
    EXPECT_STREQ(name.GetText(), "Mover");

    // Assigning the path is only half of the change: the SelectActor call after it picks the actor
    // that fits the new extension.
    scene.component->script.script.value.SetAliased(BasicType::InternString("project"), "Mover.cs");
    EXPECT_TRUE(scene.component->script.script.SelectActor());
    ScriptInterfaceActor* library = scene.component->GetScriptActor();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->kind, 1);
    EXPECT_NE(library->id, pythonId);
    EXPECT_EQ(library->fieldData->GetFieldCount(), 0);
    EXPECT_FALSE(library->IsActive());
    // The same string still holds "Mover" from the first call, so an empty result shows that
    // ActorName overwrites its output even when there is no name to give.
    scene.component->script.script.ActorName(name);
    EXPECT_STREQ(name.GetText(), "");
}

TEST_F(ScriptComponentTest, ComponentRecordSavesAndReloadsWithItsFields) {
    project.Write("Keep.py",
                  "class Keep:\n"
                  "    def FieldCheck(self):\n"
                  "        return {'speed': 1.5, 'label': 'abc'}\n");
    ScriptScene scene;
    ScriptScene::SetScript(scene.component, "Keep.py");
    ScriptInterfaceActor* actor = scene.component->GetScriptActor();
    ASSERT_EQ(actor->fieldData->GetFieldCount(), 2);
    // Moves the value away from the 1.5 that FieldCheck returns. A reload that shows 2.5 must have
    // taken it from the record, not from running the script again.
    actor->fieldData->group.FindProperty("speed")->value->FromString("2.5");
    const uint64_t actorId = actor->id;

    std::string error;
    Component::Container* copy = LoadChild(scene, Save(scene.holder), &error);
    ScriptComponent* loaded = ScriptOf(copy);
    ASSERT_NE(loaded, nullptr);
    ScriptInterfaceActor* reloaded = loaded->GetScriptActor();
    ASSERT_NE(reloaded, nullptr);
    // Loading keeps the recorded id, so the copy's actor carries the same id as the original,
    // which is still in the scene.
    EXPECT_EQ(reloaded->id, actorId);
    EXPECT_TRUE(reloaded->IsActive());
    ASSERT_EQ(reloaded->fieldData->GetFieldCount(), 2);
    BasicType::String text;
    reloaded->fieldData->group.FindProperty("speed")->value->ToString(text);
    EXPECT_STREQ(text.GetText(), "2.5");
    EXPECT_STREQ(reloaded->fieldData->group.name.GetText(), "Keep");
    EXPECT_TRUE(scene.InScriptList(loaded));
    // The actor's field group shows as the component's extra group.
    Component::PropertyGroupArray groups;
    EXPECT_TRUE(loaded->CollectDynamicPropertyGroups(groups));
    ASSERT_EQ(groups.GetCount(), 1);
    // Compares addresses: the array points at the actor's own group rather than a copy, so an edit
    // through it reaches the actor's fields.
    EXPECT_EQ(groups[0], &reloaded->fieldData->group);
}

// Each case patches one version in a saved scene part: an actor record newer than 3 is logged and
// skipped while the load goes on; a component record newer than 1 stops the load; field data
// newer than 2 leaves the actor without fields.
TEST_F(ScriptComponentTest, NewerRecordVersionsFailNamingTheirSource) {
    project.Write("Keep.py",
                  "class Keep:\n"
                  "    def FieldCheck(self):\n"
                  "        return {'speed': 1.5}\n");
    struct Case {
        const char* record;
        const char* source;
        const char* line;
        bool componentLoads;
    };
    const Case cases[] = {
        {"actor", "Program Resource/Script/ScriptInterfaceActor Line 308", "", true},
        {"component", "Program Resource/Script/ScriptComponent Line 172", "", false},
        {"fields", "Program Resource/Script/ScriptInterfaceActor Line 154", "", true},
    };
    for (const Case& c : cases) {
        ScriptScene scene;
        ScriptScene::SetScript(scene.component, "Keep.py");
        // A sibling after the script holder shows whether the load went on.
        Component::Container* after = scene.Child(scene.holder);
        after->Rename("After");
        std::vector<uint8_t> bytes = Save(scene.holder);
        const uint64_t actorId = scene.component->GetScriptActor()->id;
        // The actor's id serves as a landmark in the saved bytes. The search uses its eight bytes
        // as they lie in memory, and the offsets below are counted from where they start.
        const size_t idAt = Find(bytes, &actorId, 8);
        ASSERT_NE(idAt, std::string::npos);
        size_t versionAt = 0;
        uint16_t newer = 0;
        if (std::strcmp(c.record, "actor") == 0) {
            // The actor record's version is the 16-bit number directly before the id: with the id
            // at offset 100, it fills 98 and 99.
            versionAt = idAt - 2;
            newer = 4;
        } else if (std::strcmp(c.record, "fields") == 0) {
            // The field data's version starts one byte after the id's end: with the id at offset
            // 100 to 107, byte 108 is passed over and the version fills 109 and 110.
            versionAt = idAt + 9;
            newer = 3;
        } else {
            const char name[] = "ScriptComponent";
            // sizeof counts the closing zero, so the pattern is 16 bytes for 15 letters and the
            // version follows directly. A name found at offset 40 puts the version at 56.
            versionAt = Find(bytes, name, sizeof name) + sizeof name;
            newer = 2;
        }
        // Overwrites two bytes in place, so the rest of the record keeps its offsets. memcpy is
        // used because the position may be odd.
        std::memcpy(bytes.data() + versionAt, &newer, 2);
        std::string error;
        Component::Container* copy = LoadChild(scene, bytes, &error);
        EXPECT_NE(error.find(c.source), std::string::npos) << c.record << ": " << error;
        ScriptComponent* loaded = ScriptOf(copy);
        // The component is expected in all three cases, even where its own record is refused: it
        // is created before its version is checked.
        ASSERT_NE(loaded, nullptr) << c.record;
        EXPECT_EQ(copy->FindDescendantByName("After", true) != nullptr, c.componentLoads) << c.record;
        if (std::strcmp(c.record, "actor") == 0) {
            // The actor keeps its own id: the record was not read.
            EXPECT_NE(loaded->GetScriptActor()->id, actorId);
        }
    }
}

TEST_F(ScriptComponentTest, InstantiatedCopiesFollowTheirFieldsIntoTheirSubtree) {
    project.Write("Linker.py",
                  "class Container:\n"
                  "    def __init__(self):\n"
                  "        self.UID = 0\n"
                  "class TransformGroup:\n"
                  "    def __init__(self):\n"
                  "        self.UID = 0\n"
                  "class Linker:\n"
                  "    def FieldCheck(self):\n"
                  "        return {'inner': Container(), 'outer': Container(), 'group': TransformGroup()}\n");
    ScriptScene scene;
    Component::Container* inner = scene.Child(scene.holder);
    Component::Container* outside = scene.Child();
    ScriptScene::SetScript(scene.component, "Linker.py");
    Script::ActorPropertyData* fields = scene.component->GetScriptActor()->fieldData.get();
    ASSERT_EQ(fields->GetFieldCount(), 3);
    // The three fields ask for different classes, so the cast goes to their common base, which
    // holds the id. The name must be one that FieldCheck returned, as the lookup's result is used
    // unchecked.
    auto link = [](Script::ActorPropertyData* data, const char* name) {
        return dynamic_cast<Component::TypeComponentBase*>(data->group.FindProperty(name)->value);
    };
    link(fields, "inner")->id = inner->GetId();
    link(fields, "outer")->id = outside->GetId();
    // Stores a container's id in a field that asks for a TransformGroup, to show that remapping
    // goes by the id and not by the field's class.
    link(fields, "group")->id = inner->GetId();

    std::vector<uint64_t> copies;
    // Both copies come from the same holder. Links into its subtree must turn to each copy's own
    // child, while the link to the container outside stays as it was; a second copy shows that the
    // first did not alter the source's links.
    for (int i = 0; i < 2; ++i) {
        Component::Container* copy = scene.root->InstantiateFrom(scene.holder);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->GetChildCount(), 1);
        Script::ActorPropertyData* copied = ScriptOf(copy)->GetScriptActor()->fieldData.get();
        ASSERT_EQ(copied->GetFieldCount(), 3);
        EXPECT_EQ(link(copied, "inner")->id, copy->GetChild(0)->GetId());
        EXPECT_NE(link(copied, "inner")->id, inner->GetId());
        EXPECT_EQ(link(copied, "outer")->id, outside->GetId());
        // Whatever class a field asks for, an object copied along is the copy's own.
        EXPECT_EQ(link(copied, "group")->id, copy->GetChild(0)->GetId());
        copies.push_back(link(copied, "inner")->id);
    }
    EXPECT_NE(copies[0], copies[1]);
}

TEST_F(ScriptComponentTest, DisabledOwnerKeepsTheComponentOutOfTheScriptListUntilEnabled) {
    ScriptScene scene;
    ScriptScene::SetScript(scene.component, "Plain.txt");
    ASSERT_TRUE(scene.InScriptList(scene.component));
    scene.holder->SetEnabledValue(false);
    EXPECT_FALSE(scene.InScriptList(scene.component));
    // Returns true although the owner is disabled: the component's own flag is accepted, but it
    // does not override the owner's.
    EXPECT_TRUE(scene.component->SetActive(true));
    EXPECT_FALSE(scene.InScriptList(scene.component));
    // Enabling the owner is enough to bring the component back, since its own flag is still set;
    // no further SetActive call is needed.
    scene.holder->SetEnabledValue(true);
    EXPECT_TRUE(scene.InScriptList(scene.component));
    EXPECT_TRUE(scene.component->SetActive(false));
    EXPECT_FALSE(scene.InScriptList(scene.component));
    EXPECT_TRUE(scene.component->SetActive(true));
    EXPECT_TRUE(scene.InScriptList(scene.component));
}
