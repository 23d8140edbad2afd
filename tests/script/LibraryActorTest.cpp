// Actors of the compiled script library: the field list, the writing of the field values, the
// load cycle in and after field-scan-only mode, the events, and libraries that are missing or refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Component/Property.h"
#include "Component/TypeComponent.h"
#include "Component/TypeString.h"
#include "LibraryTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/RuntimeContext.h"
#include "script/ActorPropertyData.h"
#include "script/QXInterface.h"
#include "script/ScriptInterfaceActorQX.h"

namespace {

using ScriptLibraryTest::LibraryLog;
using ScriptLibraryTest::LibraryProject;
using Tovra::Script::ScriptInterfaceActorQX;
using Tovra::Script::ScriptInterfaceLibrary;

// Takes actors of the compiled library through loading, field writing and events, and checks them
// against the journal that the test library keeps of the calls it receives. With
// LibraryFieldScanOnly set, giving a component its script only reads the field list; the
// component's OnLoaded then clears the flag and loads for good. The flag and the library loader
// belong to the whole process. Tests that need no scene build a ScriptInterfaceActorQX themselves
// and load it from a project path.
void RegisterLibraryActorScriptComponent() {
    Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Tovra::Script::ScriptComponent::ClassName(), &Tovra::Script::ScriptComponent::Create,
        &Tovra::Script::ScriptComponent::IsKindOfClass, Tovra::BasicType::InternString("Script"));
}

// The names come in group order, which is also the order in which WriteFields passes the fields to
// the library.
std::vector<std::string> LibraryActorFieldNames(Tovra::Script::ScriptInterfaceActor* actor) {
    std::vector<std::string> names;
    Tovra::Component::PropertyGroup& group = actor->fieldData->group;
    for (int i = 0; i < group.GetPropertyCount(); ++i) {
        names.push_back(group.GetProperty(i)->name.GetText());
    }
    return names;
}

// Saves the data into memory and returns the bytes, so that two states can be compared through
// everything Save writes rather than field by field.
std::vector<uint8_t> LibraryActorFieldRecord(Tovra::Script::ActorPropertyData& data) {
    Tovra::FileIO::MemFile memory;
    Tovra::FileIO::Archive ar(&memory);
    data.Save(&ar);
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    // Writing leaves the position at the end, so reading has to start over from the beginning.
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Scripts are named relative to the project alias. The library class is taken from the file name:
// Mover.cs creates the class Mover.
Tovra::FileIO::Path LibraryScriptPath(const char* relative) {
    Tovra::FileIO::Path path;
    path.SetAliased(Tovra::BasicType::InternString("project"), relative);
    return path;
}

// Seventeen names, in the order of the fields. The tests rely on the positions: index 12 is
// path[0]. An array with a length gives indexed names, while slots and marks appear once under
// their bare names.
const std::vector<std::string> kMoverFieldNames = {
    "speed", "count",  "ratio",  "offset",  "position", "colour",  "turn",  "pose",  "flag",
    "label", "target", "anchor", "path[0]", "path[1]",  "path[2]", "slots", "marks",
};

// Keeps one project with the "full" library and one scene whose component owns the actor under
// test.
class LibraryActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Binding goes through the registered entries, so they must be in place before the first
        // script is set. Repeating the call for each test adds nothing.
        Tovra::Script::QXInterface::RegisterCoreEntries();
        RegisterLibraryActorScriptComponent();
        scene.reset(new ScriptTest::ScriptScene);
    }
    void TearDown() override {
        // The scene's script component still calls its actor while it goes.
        scene.reset();
    }
    // Null when the component has no actor or one of another kind, so callers check the result
    // before using it.
    ScriptInterfaceActorQX* Actor() const {
        return dynamic_cast<ScriptInterfaceActorQX*>(scene->component->GetScriptActor());
    }
    // Loads the script in a running World, so that the actor keeps its object.
    void LoadRunning(const char* relative) {
        // SetScript scans the fields and unloads the library. OnLoaded then clears the flag, loads
        // again and writes the fields into a new object.
        Tovra::Script::LibraryFieldScanOnly = true;
        ScriptTest::ScriptScene::SetScript(scene->component, relative);
        scene->component->OnLoaded();
    }

    // Declared before the scene, so it is built first and destroyed last.
    LibraryProject library{"full"};
    std::unique_ptr<ScriptTest::ScriptScene> scene;
};

}  // namespace

// SplitArrayField works on the two texts alone, so this test needs neither library nor scene.
TEST(LibraryActorFieldTest, ArrayTypesExpandIntoOneFieldPerElement) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* type;
        const char* name;
        Pairs expected;
    } cases[] = {
        {"Vector3[3]", "path", {{"Vector3", "path[0]"}, {"Vector3", "path[1]"}, {"Vector3", "path[2]"}}},
        {"int[0]", "slots", {{"int", "slots"}}},
        {"int[]", "marks", {{"int", "marks"}}},
        {"float[x]", "odd", {{"float", "odd"}}},
        {"float", "plain", {{"float", "plain"}}},
        {"str[1]", "one", {{"str", "one[0]"}}},
    };
    // A positive number in the brackets gives that many fields, each with its index and the
    // element type. [0], [] and [x] give no such number and yield one field with the bare name. A
    // length of 1 still counts as an array: "str[1]" named one becomes one[0].
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptInterfaceActorQX::SplitArrayField(c.type, c.name), c.expected) << c.type;
    }
}

// The object exists only long enough for its fields to be read.
TEST_F(LibraryActorTest, FieldScanOnlyReadsTheFieldsAndUnloadsTheLibrary) {
    Tovra::Script::LibraryFieldScanOnly = true;
    ScriptTest::ScriptScene::SetScript(scene->component, "Mover.cs");
    ScriptInterfaceActorQX* actor = Actor();
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(actor->IsActive());
    EXPECT_FALSE(ScriptInterfaceLibrary::Instance().IsLoaded());
    // No FieldWrite appears: a scan reads the field list but does not pass values into the object.
    EXPECT_EQ(library.Journal(),
              (std::vector<std::string>{"MirrowBegin", "ActorCreate Mover 0", "MirrowEnd"}));
    // The private field is never added; the arrays give one field per element.
    EXPECT_EQ(LibraryActorFieldNames(actor), kMoverFieldNames);
    EXPECT_STREQ(actor->fieldData->group.name.GetText(), "Mover");
    // Index 12 is path[0]. Its type name is that of the element, without the array length.
    EXPECT_EQ(actor->fieldData->typeNames[12], Tovra::BasicType::String("Vector3"));
}

// Follows one script from the scan to the running object, then sets the same script again.
TEST_F(LibraryActorTest, RunningWorldKeepsTheObjectAndTheLibrary) {
    LoadRunning("Mover.cs");
    // OnLoaded has cleared the flag that LoadRunning set.
    EXPECT_FALSE(Tovra::Script::LibraryFieldScanOnly);
    ScriptInterfaceActorQX* actor = Actor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsActive());
    EXPECT_TRUE(ScriptInterfaceLibrary::Instance().IsLoaded());
    EXPECT_TRUE(ScriptInterfaceLibrary::Instance().IsBound());
    // Scan, unload; then load for good, create again and write every field that is not private.
    const std::vector<std::string> journal = library.Journal();
    // The next check copies the first five entries, so the journal must hold at least that many.
    ASSERT_GE(journal.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 5),
              (std::vector<std::string>{"MirrowBegin", "ActorCreate Mover 0", "MirrowEnd", "MirrowBegin",
                                        "ActorCreate Mover 0"}));
    // One write for each of the seventeen public names, array elements counted singly.
    EXPECT_EQ(library.JournalOf("FieldWrite").size(), kMoverFieldNames.size());
    EXPECT_TRUE(library.JournalOf("FieldWrite secret").empty());

    // Reloading the script of an active actor keeps its object.
    void* object = actor->libraryObject;
    library.ClearJournal();
    ScriptTest::ScriptScene::SetScript(scene->component, "Mover.cs");
    EXPECT_EQ(actor->libraryObject, object);
    // A new object could land at the old address, so the journal has to show as well that none was
    // created.
    EXPECT_TRUE(library.JournalOf("ActorCreate").empty());
}

// A journal line gives the field's name, its size in bytes and its reference flag, followed by the
// value for texts and references.
TEST_F(LibraryActorTest, FieldWriteSizesAndReferenceFlagsFollowTheBaseType) {
    LoadRunning("Mover.cs");
    ScriptInterfaceActorQX* actor = Actor();
    ASSERT_TRUE(actor != nullptr && actor->IsActive());
    Tovra::Component::PropertyGroup& group = actor->fieldData->group;
    // Five letters and the terminator make the 6 bytes expected for label.
    static_cast<Tovra::Component::TypeString*>(group.FindProperty("label")->value)->value = "hello";
    const uint64_t holderId = scene->holder->GetId();
    const uint64_t groupId = WorldTest::GroupOf(scene->holder)->GetId();
    // A reference travels as the 64-bit id of its target: 8 bytes with flag 1, whether it names a
    // component or a group.
    static_cast<Tovra::Component::TypeComponentBase*>(group.FindProperty("target")->value)->id = holderId;
    static_cast<Tovra::Component::TypeComponentBase*>(group.FindProperty("anchor")->value)->id = groupId;
    // LoadRunning has already written the fields once, with their earlier values.
    library.ClearJournal();
    actor->WriteFields();
    // Sizes follow the element type: position takes three floats, 12 bytes, and pose sixteen, 64
    // bytes. Each path element is written on its own with 12 bytes, and slots and marks count as
    // one int each.
    const std::vector<std::string> expected = {
        "FieldWrite speed 4 0",
        "FieldWrite count 4 0",
        "FieldWrite ratio 8 0",
        "FieldWrite offset 8 0",
        "FieldWrite position 12 0",
        "FieldWrite colour 16 0",
        "FieldWrite turn 16 0",
        "FieldWrite pose 64 0",
        "FieldWrite flag 1 0",
        "FieldWrite label 6 0 hello",
        "FieldWrite target 8 1 " + std::to_string(holderId),
        "FieldWrite anchor 8 1 " + std::to_string(groupId),
        "FieldWrite path[0] 12 0",
        "FieldWrite path[1] 12 0",
        "FieldWrite path[2] 12 0",
        "FieldWrite slots 4 0",
        "FieldWrite marks 4 0",
    };
    EXPECT_EQ(library.Journal(), expected);
}

// Covers one script step, then a message and a change of the active state, each with an empty
// journal before it.
TEST_F(LibraryActorTest, EventsReachTheLibraryWithTheirArguments) {
    LoadRunning("Mover.cs");
    ASSERT_TRUE(Actor() != nullptr && Actor()->IsActive());
    library.ClearJournal();
    // A single step delivers OnCreate and then the first Update.
    scene->world->StepScripts();
    const uint64_t owner = scene->holder->GetId();
    // The 64-bit owner id arrives as two 32-bit halves, the low one first: an id of 0x100000002
    // would be logged as "2 1".
    EXPECT_EQ(library.Journal(),
              (std::vector<std::string>{"OnCreate " + std::to_string(static_cast<uint32_t>(owner)) + " " +
                                            std::to_string(static_cast<uint32_t>(owner >> 32)),
                                        "Update"}));

    library.ClearJournal();
    const float a[4] = {1, 2, 3, 4};
    // 8.5 has an exact binary form, so the journal can print it without rounding.
    const float b[4] = {5, 6, 7, 8.5f};
    // "Kéy" in UTF-8 reaches the library as the UTF-16 units K, é, y.
    scene->component->script.script.DeliverMessage("K\xC3\xA9y", 9, a, b);
    // Switching off and on again gives exactly one event each, in that order, after the message.
    scene->component->SetActive(false);
    scene->component->SetActive(true);
    EXPECT_EQ(library.Journal(), (std::vector<std::string>{"OnMessage 004B.00E9.0079 9 1 2 3 4 5 6 7 8.5",
                                                           "OnDisable", "OnEnable"}));
}

// The actor's load binds the library, so every first method call finds the functions bound, also
// when the fields were never written.
TEST_F(LibraryActorTest, FirstMethodCallFindsTheLibraryBoundWhenTheFieldsWereNeverWritten) {
    const float none[4] = {0, 0, 0, 0};
    // The name only labels a failure; the function makes the call. The OnMessage case refers to
    // the array above, which outlives the table.
    const struct {
        const char* name;
        std::function<void(ScriptInterfaceActorQX&)> call;
    } cases[] = {
        {"Update", [](ScriptInterfaceActorQX& a) { a.Update(); }},
        {"OnCreate", [](ScriptInterfaceActorQX& a) { a.OnCreate(1, 0); }},
        {"OnEnable", [](ScriptInterfaceActorQX& a) { a.OnEnable(); }},
        {"OnDisable", [](ScriptInterfaceActorQX& a) { a.OnDisable(); }},
        {"OnDestroy", [](ScriptInterfaceActorQX& a) { a.OnDestroy(); }},
        {"OnMessage", [&none](ScriptInterfaceActorQX& a) { a.OnMessage("Ping", 0, none, none); }},
    };
    for (const auto& c : cases) {
        // Each case needs a library that is not yet bound, otherwise the binding from the case
        // before would hide a missing one.
        ScriptInterfaceLibrary::Instance().Unload();
        Tovra::Script::LibraryFieldScanOnly = false;
        // The actor lives for one round only, so it is gone before the next round unloads the
        // library.
        ScriptInterfaceActorQX actor;
        actor.Load(LibraryScriptPath("Mover.cs"));
        ASSERT_TRUE(actor.IsActive()) << c.name;
        // Checked before the call as well as after it, so that a call which did the binding itself
        // could not pass.
        EXPECT_TRUE(ScriptInterfaceLibrary::Instance().IsBound()) << c.name;
        c.call(actor);
        EXPECT_TRUE(ScriptInterfaceLibrary::Instance().IsBound()) << c.name;
    }
}

// A running scene without library actors: a script component made later, whose Script is set to a
// library class, reaches the engine's functions from its first OnCreate and Update.
TEST_F(LibraryActorTest, ActorAttachedAtRunTimeCallsTheEngineFromItsFirstOnCreate) {
    // The scene's own component has no script yet. Its OnLoaded still clears the scan-only flag,
    // as the next line requires.
    scene->component->OnLoaded();
    ASSERT_FALSE(Tovra::Script::LibraryFieldScanOnly);
    Tovra::Component::Container* made = scene->Child();
    Tovra::Script::ScriptComponent* attached = scene->AddScript(made);
    // With the flag cleared, setting the script is enough to create the object; no OnLoaded
    // follows for this component.
    ScriptTest::ScriptScene::SetScript(attached, "Caller.cs");
    ASSERT_TRUE(attached->GetScriptActor() != nullptr && attached->GetScriptActor()->IsActive());
    // Drops the entries of the load, leaving only what the step itself causes.
    library.ClearJournal();
    scene->world->StepScripts();
    // 1: the engine answers that the owner is a container; -1 would be a function never bound.
    EXPECT_EQ(library.JournalOf("Caller"),
              (std::vector<std::string>{"Caller OnCreate 1", "Caller Update 1"}));
}

// A class the library does not have must not cost the actor its stored field data.
TEST_F(LibraryActorTest, UnknownClassKeepsTheStoredFieldValues) {
    Tovra::Script::LibraryFieldScanOnly = false;
    ScriptInterfaceActorQX actor;
    // Builds by hand what a scan would have left. Values, type names and field names are parallel
    // lists, so each gets its entry.
    actor.fieldData->AddField("float", "speed");
    actor.fieldData->typeNames.emplace_back("float");
    actor.fieldData->fieldNames.emplace_back("speed");
    static_cast<Tovra::Component::TypeFloat*>(actor.fieldData->values[0].get())->value = 2.5f;
    actor.fieldData->group.name = Tovra::BasicType::InternString("Ghost");
    // Taken before the load, to compare byte for byte afterwards.
    const std::vector<uint8_t> stored = LibraryActorFieldRecord(*actor.fieldData);
    LibraryLog log;
    // Load answers true although no object was made. The failure shows only in IsActive and in the
    // log line.
    EXPECT_TRUE(actor.Load(LibraryScriptPath("Ghost.cs")));
    EXPECT_FALSE(actor.IsActive());
    EXPECT_EQ(log.Count("Actor Ghost Create Failed"), 1);
    EXPECT_EQ(LibraryActorFieldRecord(*actor.fieldData), stored);
}

// This project is made without a library. Load still answers true, and the actor simply stays
// without an object.
TEST(LibraryActorLoadTest, MissingLibraryLeavesTheActorInactiveWithOneLine) {
    LibraryProject project;
    Tovra::Script::LibraryFieldScanOnly = false;
    LibraryLog log;
    ScriptInterfaceActorQX actor;
    EXPECT_TRUE(actor.Load(LibraryScriptPath("Mover.cs")));
    // With no object behind the actor, both calls return quietly: the log holds nothing but the
    // line from Load.
    actor.WriteFields();
    actor.Update();
    EXPECT_FALSE(actor.IsActive());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Loading Actor Quorix Mover"}));
    EXPECT_EQ(actor.fieldData->GetFieldCount(), 0);
}

// A library that refuses at its start counts as not loaded, whether or not the load asks for
// binding.
TEST(LibraryActorLoadTest, RefusingLibraryIsNeverUsed) {
    LibraryProject project("refusing");
    Tovra::Script::QXInterface::RegisterCoreEntries();
    Tovra::Script::LibraryFieldScanOnly = false;
    ScriptInterfaceLibrary& loader = ScriptInterfaceLibrary::Instance();
    EXPECT_FALSE(loader.Load(false));
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_FALSE(loader.Load(true));
    EXPECT_FALSE(loader.IsBound());
    ScriptInterfaceActorQX actor;
    actor.Load(LibraryScriptPath("Mover.cs"));
    const float none[4] = {0, 0, 0, 0};
    // A message to the inactive actor must not reach the library.
    actor.OnMessage("Ping", 0, none, none);
    EXPECT_FALSE(actor.IsActive());
    // The function pointers stay null, so nothing of the refused library can be called through the
    // loader.
    EXPECT_EQ(loader.actorCreate, nullptr);
    // Each Load started over, and nothing else of the library ran.
    EXPECT_EQ(project.Journal(), (std::vector<std::string>(4, "MirrowBegin")));
}
