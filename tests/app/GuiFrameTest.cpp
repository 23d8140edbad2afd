// The program feeds the GUI: the loaded scene's World, the tool camera as the main view, and the
// button states of the render window's mouse messages, read inside the next frame's World update
// and script step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/World.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiWidget.h"
#include "app/ToolCamera.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/CreationOrder.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"
#include "foundation/WideString.h"
#include "platform/win/InputInjection.h"

using namespace Tovra;
using Tool::ToolCenter;
namespace GuiState = Tovra::Gui::EGuiGlobals;

namespace {

// Records the left button's state each time the World updates it.
class GuiFrameRecorder : public Gui::EGuiBaseObject {
public:
    explicit GuiFrameRecorder(std::vector<int>* seen) : states(seen) {}
    void GuiUpdate() override { states->push_back(GuiState::GetMouseButtonState(0)); }
    std::vector<int>* states;
};

// Records the left button's state in each script step of the World.
class GuiFrameScriptStep : public Scene::ScriptStepMember {
public:
    explicit GuiFrameScriptStep(Scene::World* world) : member(this) { member.Join(&world->scriptMembers); }
    bool Update() override {
        states.push_back(GuiState::GetMouseButtonState(0));
        return true;
    }
    Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    uint64_t CreationNumber() const override { return made; }
    const uint64_t made = DataCollection::NextCreationNumber();
    std::vector<int> states;

private:
    Scene::ScriptMember member;
};

// A widget with nothing to draw that notes its clicks, and each World update it takes part in.
class ClickedWidget : public Gui::EGuiWidget {
public:
    explicit ClickedWidget(std::vector<std::string>* sharedLog) : log(sharedLog) {}
    void FillGeometry(std::vector<Math3D::Vector3>&, std::vector<Math3D::Vector2>&,
                      std::vector<Math3D::Color>&) override {}
    void GuiUpdate() override {
        Gui::EGuiWidget::GuiUpdate();
        log->push_back("update");
    }
    void OnClick() override { log->push_back("click"); }
    std::vector<std::string>* log;
};

// Notes each script step of the World.
class ScriptStepNote : public Scene::ScriptStepMember {
public:
    ScriptStepNote(Scene::World* world, std::vector<std::string>* sharedLog) : log(sharedLog), member(this) {
        member.Join(&world->scriptMembers);
    }
    bool Update() override {
        log->push_back("script");
        return true;
    }
    Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    uint64_t CreationNumber() const override { return made; }
    const uint64_t made = DataCollection::NextCreationNumber();
    std::vector<std::string>* log;

private:
    Scene::ScriptMember member;
};

Scene::World* CurrentWorld() {
    return static_cast<Scene::World*>(ToolCenter::Instance().GetWorldRenderer(0)->GetWorld());
}

}  // namespace

TEST(GuiFrameTest, PressIsSeenInTheNextFrameAndTheGuiFollowsEveryLoad) {
    AppTest::ProgramRun run;
    const std::string project = run.Folder() / "project";
    {
        AppTest::ProgramRun prepare;
        ASSERT_TRUE(prepare.Start({}));
        std::filesystem::create_directories(project + "/Scenes");
        FileIO::Path path;
        path.SetAbsolute((project + "/Scenes/Empty.fsf").c_str());
        ASSERT_TRUE(ToolCenter::Instance().GetWorldRenderer(0)->GetRoot()->SaveToPath(path));
    }
    ASSERT_TRUE(run.Start({BasicType::WideString(project.c_str()).GetText(), u"Scenes/Empty.fsf"}));
    auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(CurrentWorld(), nullptr);
    EXPECT_EQ(GuiState::GetWorld(), CurrentWorld());
    EXPECT_EQ(GuiState::GetMainView(), view->GetToolCamera()->GetCamera());
    ASSERT_NE(GuiState::GetMainView(), nullptr);

    std::vector<int> guiStates;
    Component::Container* root = ToolCenter::Instance().GetWorldRenderer(0)->GetRoot();
    Component::Container* holder = root->CreateChild(BasicType::InternString("Container"));
    holder->CreateComponent(EngineNames::TransformGroup);
    ASSERT_TRUE(holder->AddComponent(new GuiFrameRecorder(&guiStates)));
    auto script = std::make_unique<GuiFrameScriptStep>(CurrentWorld());
    view->SetFocus();
    AppTest::PumpMessages();

    // The press: the GUI sees it (1) in the next World update and script step, then 2 in the
    // frame after.
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    guiStates.clear();
    script->states.clear();
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, true, 20, 30, 1));
    AppTest::PumpMessages();
    run.Tick();
    run.Tick();
    EXPECT_EQ(GuiState::GetPointerPosition().x, 20.0f);
    EXPECT_EQ(GuiState::GetPointerPosition().y, 30.0f);
    const auto firstDown = std::find(guiStates.begin(), guiStates.end(), 1);
    ASSERT_NE(firstDown, guiStates.end());
    EXPECT_TRUE(std::all_of(guiStates.begin(), firstDown, [](int s) { return s == 0; }));
    ASSERT_NE(firstDown + 1, guiStates.end());
    EXPECT_EQ(*(firstDown + 1), 2);
    // The script step of each frame reads what that frame's World update read.
    EXPECT_EQ(script->states, guiStates);

    guiStates.clear();
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, false, 20, 30, 1));
    AppTest::PumpMessages();
    run.Tick();
    run.Tick();
    const auto firstUp = std::find(guiStates.begin(), guiStates.end(), -1);
    ASSERT_NE(firstUp, guiStates.end());
    EXPECT_TRUE(std::all_of(guiStates.begin(), firstUp, [](int s) { return s == 2; }));
    ASSERT_NE(firstUp + 1, guiStates.end());
    EXPECT_EQ(*(firstUp + 1), 0);
    // Out of the World's script list before the loads replace the World.
    script.reset();

    // Each load replaces the World (perhaps at the old address): the GUI takes the new one.
    for (int load = 0; load < 2; ++load) {
        const uint64_t made = Scene::World::ConstructionCount();
        ASSERT_TRUE(ToolCenter::Instance().LoadScene("Scenes/Empty.fsf"));
        EXPECT_GT(Scene::World::ConstructionCount(), made);
        EXPECT_EQ(GuiState::GetWorld(), CurrentWorld());
        EXPECT_EQ(GuiState::GetMainView(), view->GetToolCamera()->GetCamera());
        run.Tick();
    }
}

TEST(GuiFrameTest, ALeftClickOnADefaultGuiWidgetRaisesOnClickInsideTheWorldUpdate) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(CurrentWorld(), nullptr);
    std::vector<std::string> log;
    // A widget in a scene without GUI: it gets the default "UI Root" with its GUI camera and
    // panel; its collider makes it hittable. It sits in the middle of the screen.
    Component::Container* root = ToolCenter::Instance().GetWorldRenderer(0)->GetRoot();
    Component::Container* holder = root->CreateChild(BasicType::InternString("Container"));
    holder->CreateComponent(EngineNames::TransformGroup);
    auto* widget = new ClickedWidget(&log);
    widget->GetWidgetGroup().width.value = 300;
    widget->GetWidgetGroup().height.value = 300;
    ASSERT_TRUE(holder->AddComponent(widget));
    holder->CreateComponent(EngineNames::EGuiCollider);
    ScriptStepNote script(CurrentWorld(), &log);
    view->SetFocus();
    AppTest::PumpMessages();
    run.Tick();
    run.Tick();
    ASSERT_NE(widget->GetPanel(), nullptr);
    EXPECT_STREQ(widget->GetPanel()->owner->GetName().GetText(), "UI Root");
    Scene::Camera* mainView = GuiState::GetMainView();
    ASSERT_NE(mainView, nullptr);
    const int x = mainView->viewportWidth / 2, y = mainView->viewportHeight / 2;
    ASSERT_GT(x, 0);

    log.clear();
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, true, x, y, 1));
    AppTest::PumpMessages();
    run.Tick();
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, false, x, y, 1));
    AppTest::PumpMessages();
    run.Tick();
    run.Tick();
    const auto click = std::find(log.begin(), log.end(), "click");
    ASSERT_NE(click, log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 1);
    // Raised inside the pointer processing of a World update: only that update's other steps
    // may come between it and the frame's script step.
    const auto nextScript = std::find(click, log.end(), "script");
    ASSERT_NE(nextScript, log.end());
    EXPECT_TRUE(std::all_of(click + 1, nextScript, [](const std::string& s) { return s == "update"; }));
    const auto frameStart = std::find(std::make_reverse_iterator(click), log.rend(), "script").base();
    EXPECT_NE(std::find(frameStart, nextScript, "update"), nextScript);
}
