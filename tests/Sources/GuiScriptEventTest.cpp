// GUI script events: the log line and the message that every script component of the GUI's World
// receives at once, in the World's order, each with its own event block; nothing without a World;
// and removals made by scripts inside nested event calls wait for the outermost call.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/ContainerComponent.h"
#include "Component/EventArguments.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiScriptEvent.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"
#include "foundation/InstanceArray.h"
#include "script/ScriptComponent.h"
#include "script/ScriptInterfaceActor.h"

using namespace Tovra;
using Component::Container;
using Math3D::Vector4;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// Sends GUI script events into a real World and records who hears them, in what order and with
// which bytes. The receivers join that World's script list as they are set up and write to a log
// or journal owned by the test body, so the order of entries shows the order of calls. The current
// World is a global: a test sets it before sending, and the fixture resets the globals before and
// after the body. The last test uses real script components in containers instead of bare list
// members, because it follows what happens to a container removed while its own script is still
// running.
struct Delivery {
    const void* receiver;
    std::string name;
    int32_t length;
    Component::EventArguments args;
};

// A component in the World's script list that records what it is handed and then scribbles over
// the block, so that a shared block would show in the next receiver.
class RecordingScript : public Component::ContainerComponent, public Scene::ScriptStepMember {
public:
    // Joining in the constructor means that a receiver is listed as soon as it is declared, with
    // no further setup in the test.
    RecordingScript(Scene::World* world, std::vector<Delivery>& log) : log(log), member(this) {
        member.Join(&world->scriptMembers);
    }
    Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    uint64_t CreationNumber() const override { return ContainerComponent::CreationNumber(); }
    // The block is decoded when its length is exactly that of EventArguments; otherwise args stays
    // zero. The length is logged either way, so a wrong size shows up in the log.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        Component::EventArguments args{};
        if (data != nullptr && length == static_cast<int32_t>(sizeof args)) {
            std::memcpy(&args, data, sizeof args);
            // Must come after the copy above. Afterwards each four-byte field holds 0x7F7F7F7F, a
            // huge number as an int or a float, which cannot be mistaken for the small values the
            // tests send.
            std::memset(const_cast<uint8_t*>(data), 0x7F, sizeof args);
        }
        // The class has two bases, so the address of the object and that of its ScriptStepMember
        // part can differ. The cast stores the latter, which is what the World's list entries are
        // compared with.
        log.push_back({static_cast<Scene::ScriptStepMember*>(this), name, length, args});
        // Runs after the entry is logged, so this delivery is on record even when the reaction
        // deletes another receiver.
        if (then) {
            then();
        }
        return 0;
    }
    // Run after each message: what the script's handler does next.
    std::function<void()> then;

private:
    std::vector<Delivery>& log;
    Scene::ScriptMember member;
};

class LogLines : public Debugger::LoggerHandler {
public:
    // Lines are captured from here until the destructor runs, so a test declares this right before
    // the send to keep setup output out.
    LogLines() { Debugger::Debugger::Instance()->AddLoggerHandler(this); }
    ~LogLines() override { Debugger::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        lines.emplace_back(line);
        return true;
    }
    // Compares whole lines, so unrelated output, or a line with the wrong prefix, does not add to
    // the count.
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines;
};

class GuiScriptEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::Reset();
        Gui::EGuiModuleInit();
    }
    void TearDown() override {
        // Removed containers can stay parked, so the flush has to follow the removal. The scene
        // member is destroyed after TearDown, so its World still exists during these steps and the
        // reset.
        scene.root->RemoveAllChildren();
        Component::Container::FlushDeferredDeletes();
        Globals::Reset();
    }
    // A GUI object in a container of the given name.
    Gui::EGuiBaseObject* AddSource(const char* name) {
        Container* c = scene.Child();
        c->Rename(name);
        // The cast gives null when the component is missing or of another type, which is why
        // callers assert on the result before sending.
        return dynamic_cast<Gui::EGuiBaseObject*>(c->CreateComponent(EngineNames::EGuiBaseObject));
    }

    WorldTest::WorldScene scene;
};

}  // namespace

TEST_F(GuiScriptEventTest, EveryScriptComponentGetsTheEventOnceInTheWorldsOrderWithItsOwnBlock) {
    std::vector<Delivery> log;
    RecordingScript first(scene.world, log), second(scene.world, log), third(scene.world, log);
    Gui::EGuiBaseObject* source = AddSource("Start");
    ASSERT_NE(source, nullptr);
    Globals::SetWorld(scene.world);
    LogLines lines;
    Gui::SendScriptEvent(source, "OnClick", 7, Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8));

    // One line for the send, not one per receiver. The logged text is the delivered name
    // "Start_OnClick" with "EGui_" in front.
    EXPECT_EQ(lines.Count("EGui_Start_OnClick"), 1);
    const auto& members = scene.world->scriptMembers.members;
    ASSERT_EQ(members.GetCount(), 3);
    ASSERT_EQ(log.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].receiver, members[i]) << "the World's list order";
        EXPECT_EQ(log[i].name, "Start_OnClick");
        // A 4-byte value and two vectors of four 4-byte floats: 4 + 16 + 16 = 36.
        EXPECT_EQ(log[i].length, 36);
        // The second and third receivers can read 7 and 1 to 8 only if the block overwritten by
        // the receiver before them was not theirs.
        EXPECT_EQ(log[i].args.value, 7);
        EXPECT_EQ(log[i].args.a[0], 1.0f);
        EXPECT_EQ(log[i].args.a[3], 4.0f);
        EXPECT_EQ(log[i].args.b[0], 5.0f);
        EXPECT_EQ(log[i].args.b[3], 8.0f);
    }
}

TEST_F(GuiScriptEventTest, AReceiverDestroyedByAnEarlierOneIsPassedOverWithoutBeingRead) {
    std::vector<Delivery> log;
    RecordingScript first(scene.world, log);
    // On the heap, unlike its neighbours, so that the first receiver can destroy it in the middle
    // of the send.
    auto* second = new RecordingScript(scene.world, log);
    RecordingScript third(scene.world, log);
    first.then = [&] {
        delete second;
        second = nullptr;
    };
    Gui::EGuiBaseObject* source = AddSource("Start");
    ASSERT_NE(source, nullptr);
    Globals::SetWorld(scene.world);
    Gui::SendScriptEvent(source, "OnClick", 1, Vector4(), Vector4());
    // Shows that the reaction ran; without the deletion the two deliveries counted next would
    // prove nothing.
    ASSERT_EQ(second, nullptr);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].receiver, static_cast<Scene::ScriptStepMember*>(&first));
    EXPECT_EQ(log[1].receiver, static_cast<Scene::ScriptStepMember*>(&third));
}

TEST_F(GuiScriptEventTest, PercentInTheObjectNameIsLoggedAndDeliveredUnchanged) {
    std::vector<Delivery> log;
    RecordingScript script(scene.world, log);
    // Used as a printf format, this name would fetch arguments that do not exist and shrink "%%"
    // to a single percent sign.
    Gui::EGuiBaseObject* source = AddSource("100%s %d%%");
    ASSERT_NE(source, nullptr);
    Globals::SetWorld(scene.world);
    LogLines lines;
    Gui::SendScriptEvent(source, "OnOver", 0, Vector4(), Vector4());
    EXPECT_EQ(lines.Count("EGui_100%s %d%%_OnOver"), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, "100%s %d%%_OnOver");
}

TEST_F(GuiScriptEventTest, WithoutACurrentWorldNothingIsLoggedOrDelivered) {
    std::vector<Delivery> log;
    RecordingScript script(scene.world, log);
    Gui::EGuiBaseObject* source = AddSource("Start");
    ASSERT_NE(source, nullptr);
    // The receiver is still in its World's list, so the silence comes from the missing current
    // World and not from an empty list.
    Globals::SetWorld(nullptr);
    LogLines lines;
    Gui::SendScriptEvent(source, "OnClick", 0, Vector4(), Vector4());
    EXPECT_EQ(lines.Count("EGui_Start_OnClick"), 0);
    EXPECT_TRUE(log.empty());
}

namespace {

// A script actor driven by the test: active, records its messages and runs a reaction to one.
class TestActor : public Script::ScriptInterfaceActor {
public:
    TestActor(std::string label, std::vector<std::string>& journal)
        : label(std::move(label)), journal(journal) {}
    bool IsActive() override { return true; }
    void OnMessage(const char* name, int32_t, const float[4], const float[4]) override {
        journal.push_back(label + ":" + name);
        // The raiser also receives the click that its own reaction sends. Without the trigger
        // check that click would start the reaction again, and the calls would nest without end.
        if (reaction && std::string(name) == trigger) {
            reaction();
            // Still this actor's own memory: the removal above must not have freed it yet.
            journal.push_back(label + ":returned");
        }
    }
    std::string label;
    std::vector<std::string>& journal;
    std::string trigger;
    std::function<void()> reaction;
};

Script::ScriptComponent* AddScript(Container* container, Scene::World* world, TestActor* actor) {
    auto* script = new Script::ScriptComponent;
    container->AddComponent(script);
    // The script takes over the actor here, before FollowActor, so that it has an active actor
    // when it follows the World. The test below asserts that both scripts are then listed.
    script->script.script.actor.reset(actor);
    script->FollowActor(world);
    return script;
}

uint8_t* EmptyBlock() {
    // Static, so the pointer stays valid after the return. All callers share the block, which
    // stays zero as long as no receiver writes to it.
    static Component::EventArguments block{};
    return reinterpret_cast<uint8_t*>(&block);
}

}  // namespace

TEST_F(GuiScriptEventTest, ContainerRemovedInsideNestedEventCallsLivesUntilTheOuterCallReturns) {
    Gui::EGuiBaseObject* button = AddSource("Button");
    ASSERT_NE(button, nullptr);
    Globals::SetWorld(scene.world);
    std::vector<std::string> journal;
    // Two containers, so that removing the raiser's leaves the handler and its script in place.
    Container* ownContainer = scene.Child();
    Container* otherContainer = scene.Child();
    auto* raiser = new TestActor("raiser", journal);
    auto* handler = new TestActor("handler", journal);
    Script::ScriptComponent* raiserScript = AddScript(ownContainer, scene.world, raiser);
    Script::ScriptComponent* handlerScript = AddScript(otherContainer, scene.world, handler);
    ASSERT_GE(scene.world->scriptMembers.members.IndexOf(raiserScript), 0);
    ASSERT_GE(scene.world->scriptMembers.members.IndexOf(handlerScript), 0);

    // The handler's own event call sets a value, which is what makes the calls nest three deep.
    handler->trigger = "Button_OnClick";
    handler->reaction = [&] { journal.push_back("handler:set value"); };
    raiser->trigger = "Go";
    raiser->reaction = [&] {
        Gui::SendScriptEvent(button, "OnClick", 0, Vector4(), Vector4());
        // After the nested event calls have returned: remove the raiser's own container.
        scene.root->RemoveChildAt(scene.root->FindChildIndex(ownContainer));
        // The running lambda is stored in the raiser itself, so even this line depends on the
        // removal not having freed the actor.
        journal.push_back("raiser:removed");
    };
    const int before = Component::RemovedContainers().GetCount();
    // This is the outermost event call. The send inside the raiser's reaction, and the deliveries
    // it makes, all return before this one does.
    raiserScript->OnMessage("Go", EmptyBlock(), 36);
    const auto& members = scene.world->scriptMembers.members;
    // The order of the two scripts in the World's list is looked up, not assumed, and the expected
    // journal is put together to match.
    const bool raiserFirst = members.IndexOf(raiserScript) < members.IndexOf(handlerScript);
    std::vector<std::string> expected = {"raiser:Go"};
    const std::vector<std::string> raiserClick = {"raiser:Button_OnClick"};
    const std::vector<std::string> handlerClick = {"handler:Button_OnClick", "handler:set value",
                                                   "handler:returned"};
    for (const auto* part : raiserFirst
                                ? std::vector<const std::vector<std::string>*>{&raiserClick, &handlerClick}
                                : std::vector<const std::vector<std::string>*>{&handlerClick, &raiserClick}) {
        expected.insert(expected.end(), part->begin(), part->end());
    }
    // With the raiser listed first the journal reads: raiser:Go, raiser:Button_OnClick,
    // handler:Button_OnClick, handler:set value, handler:returned, raiser:removed,
    // raiser:returned.
    expected.insert(expected.end(), {"raiser:removed", "raiser:returned"});
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene.root->FindChildIndex(ownContainer), -1) << "out of the tree at once";
    EXPECT_EQ(Component::RemovedContainers().GetCount(), before + 1)
        << "parked until the outer call returned";
    // A global flag: left false by the outer call, it would carry over into whatever runs next.
    EXPECT_TRUE(DataCollection::ImmediateDelete);
    Component::Container::FlushDeferredDeletes();
    EXPECT_EQ(Component::RemovedContainers().GetCount(), 0);
    // The raiser is gone: the list is searched by pointer only, reading nothing of it.
    int listed = 0;
    for (int i = 0; i < members.GetCount(); ++i)
        listed += members[i] == raiserScript ? 1 : 0;
    EXPECT_EQ(listed, 0);
    // The handler's script must still be listed, since its container was never removed.
    EXPECT_GE(scene.world->scriptMembers.members.IndexOf(handlerScript), 0);
}
