// The camera of a GUI element's layer: the lookup answers for the tree as it is at once, and an
// element whose cameras were resolved in an earlier frame takes up a camera added, removed,
// moved to another layer or switched off, or its own layer changed, from the next frame on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Scene/Camera.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiWidgetTestSupport.h"

using namespace Tovra;
using Component::Container;
using GuiWidgetTest::GuiWidgetScene;
using GuiWidgetTest::QuadWidget;

namespace {

// The GUI's layer, and the one the camera is on while it is not the GUI's.
enum Layer { kOtherLayer = 2, kGuiLayer = 8 };

struct LayerScene {
    explicit LayerScene(GuiWidgetScene& gui) {
        mainView = gui.scene.AddCamera(gui.scene.Child());
        Gui::EGuiGlobals::SetMainView(mainView);
        Gui::EGuiPanel* panel = gui.AddPanel();
        panelHolder = panel->owner;
        panelHolder->GetInstance().layer.value = kGuiLayer;
        widget = gui.AddWidget(panelHolder, 40, 40);
        widget->owner->GetInstance().layer.value = kGuiLayer;
        cameraHolder = gui.scene.Child();
        cameraHolder->GetInstance().layer.value = kOtherLayer;
        camera = gui.scene.AddCamera(cameraHolder);
    }
    Scene::Camera* mainView = nullptr;
    Container* panelHolder = nullptr;
    QuadWidget* widget = nullptr;
    Container* cameraHolder = nullptr;
    Scene::Camera* camera = nullptr;
};

}  // namespace

TEST(GuiCameraLookupTest, AnElementTakesUpACameraChangeTheNextFrame) {
    enum Expected { kMainView, kCamera, kAdded };
    const auto moveCameraTo = [](int layer) {
        return [layer](GuiWidgetScene&, LayerScene& s) -> Scene::Camera* {
            s.cameraHolder->GetInstance().layer.value = layer;
            return nullptr;
        };
    };
    struct Case {
        const char* name;
        std::function<Scene::Camera*(GuiWidgetScene&, LayerScene&)> change;
        // The camera's layer before the change.
        int cameraLayer;
        Expected expected;
    } cases[] = {
        {"camera moved to the layer", moveCameraTo(kGuiLayer), kOtherLayer, kCamera},
        {"camera moved off the layer", moveCameraTo(kOtherLayer), kGuiLayer, kMainView},
        {"camera switched off",
         [](GuiWidgetScene&, LayerScene& s) {
             s.cameraHolder->GetInstance().enabled.value = false;
             return nullptr;
         },
         kGuiLayer, kMainView},
        {"camera removed",
         [](GuiWidgetScene& gui, LayerScene& s) {
             gui.scene.root->RemoveChildAt(gui.scene.root->IndexOfChild(s.cameraHolder));
             return nullptr;
         },
         kGuiLayer, kMainView},
        {"camera added on the layer",
         [](GuiWidgetScene& gui, LayerScene&) {
             Container* holder = gui.scene.Child();
             holder->GetInstance().layer.value = kGuiLayer;
             return gui.scene.AddCamera(holder);
         },
         kOtherLayer, kAdded},
        {"element moved to the camera's layer",
         [](GuiWidgetScene&, LayerScene& s) {
             s.panelHolder->GetInstance().layer.value = kOtherLayer;
             s.widget->owner->GetInstance().layer.value = kOtherLayer;
             return nullptr;
         },
         kOtherLayer, kCamera},
    };
    for (const auto& c : cases) {
        GuiWidgetScene gui;
        LayerScene s(gui);
        s.cameraHolder->GetInstance().layer.value = c.cameraLayer;
        gui.Frame();
        ASSERT_EQ(s.widget->rectCamera, c.cameraLayer == kGuiLayer ? s.camera : s.mainView) << c.name;
        gui.Frame();
        Scene::Camera* added = c.change(gui, s);
        Scene::Camera* const expected[] = {s.mainView, s.camera, added};
        // The lookup answers at once.
        EXPECT_EQ(Gui::EGuiCamera::FindSceneCameraForLayer(s.widget->owner,
                                                           s.widget->owner->GetInstance().layer.value),
                  expected[c.expected])
            << c.name;
        gui.Frame();
        EXPECT_EQ(s.widget->rectCamera, expected[c.expected]) << c.name;
    }
}

TEST(GuiCameraLookupTest, AnUnchangedSceneKeepsTheStamp) {
    GuiWidgetScene gui;
    LayerScene s(gui);
    gui.Frame();
    const uint64_t stamp = Gui::EGuiCamera::LayerCameraStamp(s.widget->owner);
    // Elements of another tree asked in between keep a stamp of their own.
    std::unique_ptr<Container> otherRoot(new Container);
    otherRoot->SetRootContainer(otherRoot.get());
    const uint64_t otherStamp = Gui::EGuiCamera::LayerCameraStamp(otherRoot.get());
    EXPECT_NE(otherStamp, stamp);
    for (int frame = 0; frame < 3; ++frame) {
        gui.Frame();
        EXPECT_EQ(Gui::EGuiCamera::LayerCameraStamp(s.widget->owner), stamp);
        EXPECT_EQ(Gui::EGuiCamera::LayerCameraStamp(otherRoot.get()), otherStamp);
    }
    // A container that holds no camera changes nothing the lookup answers from.
    gui.scene.Child()->GetInstance().layer.value = kGuiLayer;
    gui.Frame();
    EXPECT_EQ(Gui::EGuiCamera::LayerCameraStamp(s.widget->owner), stamp);
    s.cameraHolder->GetInstance().layer.value = kGuiLayer;
    gui.Frame();
    EXPECT_NE(Gui::EGuiCamera::LayerCameraStamp(s.widget->owner), stamp);
}
