// The sample's GUI answers clicks: a left click on its button reaches the sample's Python script
// as "Button_OnClick" inside a World update, and the cube the script recolours shows yellow in the
// next rendered frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "SampleFrameChecks.h"
#include "Scene/Camera.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/World.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiWidget.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/EngineNames.h"
#include "foundation/Matrix.h"
#include "foundation/WideString.h"
#include "platform/win/InputInjection.h"

using namespace Tovra;
using Component::Container;
using Tool::ToolCenter;

namespace {

// The cube's material colour as the script leaves it: "red" or "yellow".
std::string SampleCubeColour(Container* world) {
    Container* cube = world ? world->FindDescendantByName("Cube", true) : nullptr;
    Component::ContainerComponent* shape =
        cube ? cube->FindComponent(BasicType::InternString("Cube"), 0) : nullptr;
    for (int g = 0; shape && g < shape->GetPropertyGroupCount(); ++g) {
        Component::Property* property = shape->GetPropertyGroup(g)->FindProperty("DiffuseColor");
        if (auto* colour = property ? dynamic_cast<Component::TypeColor*>(property->value) : nullptr) {
            return colour->value.g > 0.5f ? "yellow" : "red";
        }
    }
    return "none";
}

// Notes the cube's colour in every World update it takes part in.
class CubeColourInUpdate : public Gui::EGuiBaseObject {
public:
    CubeColourInUpdate(Container* sceneWorld, std::vector<std::string>* sharedLog)
        : world(sceneWorld), log(sharedLog) {}
    void GuiUpdate() override { log->push_back("update:" + SampleCubeColour(world)); }
    Container* world;
    std::vector<std::string>* log;
};

// Notes the cube's colour in every script step of the World.
class CubeColourInScriptStep : public Scene::ScriptStepMember {
public:
    CubeColourInScriptStep(Scene::World* sceneWorld, Container* container,
                           std::vector<std::string>* sharedLog)
        : world(container), log(sharedLog), member(this) {
        member.Join(&sceneWorld->scriptMembers);
    }
    bool Update() override {
        log->push_back("script:" + SampleCubeColour(world));
        return true;
    }
    Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    Container* world;
    std::vector<std::string>* log;

private:
    Scene::ScriptMember member;
};

// The lit and unlit yellow of the recoloured cube: red and green high together, little blue.
bool IsCubeYellow(const uint8_t* p) {
    return p[0] > 8 && p[0] > 2 * p[2] && p[1] * 10 > p[0] * 6 && p[1] * 10 < p[0] * 12;
}

}  // namespace

TEST(SampleGuiClickTest, ALeftClickOnTheButtonRecoloursTheCubeThroughTheScript) {
    AppTest::ProgramRun run;
    const BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    ASSERT_NE(view, nullptr);
    Container* world = view->GetWorld();
    ASSERT_NE(world, nullptr);
    auto* sceneWorld = dynamic_cast<Scene::World*>(world->FindComponent(EngineNames::World, 0));
    ASSERT_NE(sceneWorld, nullptr);
    view->SetFocus();
    AppTest::PumpMessages();
    for (int i = 0; i < 3; ++i) {
        run.Tick();
    }
    ASSERT_EQ(SampleCubeColour(world), "red");
    Tool::CapturedFrame before;
    ASSERT_TRUE(Tool::CaptureWindow(view, &before));

    // The button's middle on the screen, through the GUI's camera.
    Container* uiRoot = world->FindDescendantByName("UI Root", true);
    ASSERT_NE(uiRoot, nullptr);
    Container* button = uiRoot->FindDescendantByName("Button", true);
    Container* guiCamera = uiRoot->FindDescendantByName("Camera", true);
    ASSERT_TRUE(button && guiCamera);
    auto* image = dynamic_cast<Gui::EGuiWidget*>(button->FindComponent(EngineNames::EGuiTexture, 0));
    auto* camera = dynamic_cast<Scene::Camera*>(guiCamera->FindComponent(EngineNames::Camera, 0));
    ASSERT_TRUE(image && camera);
    const std::vector<Math3D::Vector3> corners = image->GetWorldCorners();
    ASSERT_EQ(corners.size(), 4u);
    const Math3D::Vector3 middle((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f,
                                 (corners[0].z + corners[2].z) * 0.5f);
    Math3D::Vector3 ndc;
    Math3D::TransformCoord(ndc, middle, camera->mainTransform.viewProjection);
    Scene::Camera* mainView = Gui::EGuiGlobals::GetMainView();
    ASSERT_NE(mainView, nullptr);
    const int x = static_cast<int>((ndc.x + 1.0f) * 0.5f * static_cast<float>(mainView->viewportWidth));
    const int y = static_cast<int>((1.0f - ndc.y) * 0.5f * static_cast<float>(mainView->viewportHeight));
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    ASSERT_LT(x, mainView->viewportWidth / 3) << "the button sits in the top left corner";
    ASSERT_LT(y, mainView->viewportHeight / 3);

    std::vector<std::string> log;
    Container* holder = world->CreateChild(BasicType::InternString("Container"));
    holder->CreateComponent(EngineNames::TransformGroup);
    ASSERT_TRUE(holder->AddComponent(new CubeColourInUpdate(world, &log)));
    CubeColourInScriptStep script(sceneWorld, world, &log);
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, true, x, y, 1));
    AppTest::PumpMessages();
    run.Tick();
    ASSERT_TRUE(Win::InjectMouseButton(h, Win::MouseButton::Left, false, x, y, 1));
    AppTest::PumpMessages();
    run.Tick();
    run.Tick();
    EXPECT_EQ(SampleCubeColour(world), "yellow") << "Spin.py answered Button_OnClick";
    // The script changed the colour during a World update: the script step before saw red, the
    // script step of the same frame sees yellow already.
    const auto firstYellow = std::find(log.begin(), log.end(), "script:yellow");
    ASSERT_NE(firstYellow, log.end());
    const auto previousScript =
        std::find_if(std::make_reverse_iterator(firstYellow), log.rend(),
                     [](const std::string& entry) { return entry.rfind("script:", 0) == 0; });
    ASSERT_NE(previousScript, log.rend());
    EXPECT_EQ(*previousScript, "script:red");
    // The World updates its members in the order of their addresses, so the watcher may see the
    // colour before or after the GUI camera's click: either way an update ran in between.
    EXPECT_NE(std::find_if(previousScript.base(), firstYellow,
                           [](const std::string& entry) { return entry.rfind("update:", 0) == 0; }),
              firstYellow)
        << "a World update ran in between";

    // The frame drawn after that update shows the cube yellow where it was red.
    Tool::CapturedFrame after;
    ASSERT_TRUE(Tool::CaptureWindow(view, &after));
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    int redBefore = 0, redAfter = 0, nowYellow = 0;
    for (int py = 0; py < before.height; ++py) {
        for (int px = 0; px < before.width; ++px) {
            const bool wasRed = AppTest::IsSampleCubeRed(before.Pixel(px, py));
            redBefore += wasRed;
            redAfter += AppTest::IsSampleCubeRed(after.Pixel(px, py));
            nowYellow += wasRed && IsCubeYellow(after.Pixel(px, py));
        }
    }
    ASSERT_GT(redBefore, before.width * before.height / 500);
    EXPECT_LT(redAfter, redBefore / 10);
    EXPECT_GT(nowYellow, redBefore / 2);
}
