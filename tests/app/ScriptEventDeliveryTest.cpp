/*
 * Checks that input on a tool window reaches every script in the World's script list as a named
 * message with a fixed-size event block. The test starts the program, joins two recording scripts
 * to the World, injects a mouse press and a key press, and pumps messages so that both are
 * delivered. It then compares the names and block contents each recorder kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Component/ContainerComponent.h"
#include "Component/EventArguments.h"
#include "Scene/World.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "platform/win/InputInjection.h"
#include "platform/win/MessageLoop.h"

using namespace Tovra;
using Tool::ToolCenter;

namespace {

// Stands in for the script component of later work: a component in the
// World's script list that records the events it is handed.
class RecordingScript : public Component::ContainerComponent, public Scene::ScriptStepMember {
public:
    // Joining comes last: received is declared before member, so the list is already constructed
    // when the World can first reach this script.
    explicit RecordingScript(Scene::World* world) : member(this) { member.Join(&world->scriptMembers); }

    Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    uint64_t CreationNumber() const override { return ContainerComponent::CreationNumber(); }
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        Component::EventArguments args{};
        // The block is copied only when its size matches exactly. Otherwise args stays zeroed,
        // while the real length is still recorded for the test to check.
        if (data && length == static_cast<int32_t>(sizeof args)) {
            std::memcpy(&args, data, sizeof args);
        }
        received.push_back({name, length, args});
        return 0;
    }

    struct Received {
        std::string name;
        int32_t length;
        Component::EventArguments args;
    };
    std::vector<Received> received;

private:
    Scene::ScriptMember member;
};

}  // namespace

TEST(ScriptEventDeliveryTest, EveryScriptComponentOfTheWorldGetsTheEventBlock) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    auto* world = static_cast<Scene::World*>(ToolCenter::Instance().GetWorldRenderer(0)->GetWorld());
    ASSERT_NE(world, nullptr);
    auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    view->SetFocus();
    // Pumping before the recorders exist keeps messages caused by the focus change out of their
    // lists.
    AppTest::PumpMessages();
    RecordingScript first(world);
    RecordingScript second(world);

    const Win::WindowHandle h = view->Win::Window::GetHandle();
    Win::InjectMouseButton(h, Win::MouseButton::Left, true, 12, 34, 1);
    Win::InjectKey(h, "A", true);
    AppTest::PumpMessages();
    for (RecordingScript* script : {&first, &second}) {
        std::vector<std::string> names;
        for (const auto& r : script->received) {
            // Mouse moves are skipped so that the exact comparison below covers just the press and
            // the key, in order.
            if (r.name != "MouseMove") {
                names.push_back(r.name);
                EXPECT_EQ(r.length, 36);
            }
        }
        EXPECT_EQ(names, (std::vector<std::string>{"LButtonDown", "KeyDown"}));
        for (const auto& r : script->received) {
            if (r.name == "LButtonDown") {
                EXPECT_EQ(r.args.a[0], 12.0f);
                EXPECT_EQ(r.args.a[1], 34.0f);
            } else if (r.name == "KeyDown") {
                // 65 is the key code of the letter A.
                EXPECT_EQ(r.args.value, 65);
            }
        }
    }
    Win::InjectMouseButton(h, Win::MouseButton::Left, false, 12, 34, 1);
    Win::InjectKey(h, "A", false);
    AppTest::PumpMessages();
}
