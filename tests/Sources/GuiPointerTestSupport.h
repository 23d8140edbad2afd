#pragma once
// A GUI scene for the pointer tests: a stepped clock (10 ms per frame unless told), an orthographic
// GUI camera where one world unit is one pixel (pixel (100, 50) is the origin), objects made of a
// widget, a collider and a recorder that logs every pointer event it receives, and the frame
// loop of the program (frame counter, World update, button roll-over).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/EngineNames.h"
#include "foundation/SystemTime.h"

namespace GuiPointerTest {

using Tovra::Component::Container;
using Tovra::Gui::EGuiCamera;
namespace Globals = Tovra::Gui::EGuiGlobals;

// Milliseconds that move only when the test says so; installed before the World is made, so
// that the GUI clock starts at 0.
class SteppedClock : public Tovra::Time::SystemCounter {
public:
    SteppedClock() { Tovra::Time::SystemTime::SetCounter(this); }
    ~SteppedClock() override { Tovra::Time::SystemTime::SetCounter(nullptr); }
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    int64_t counter = 10000;
};

// Logs "name:Event(argument)" for each pointer event; an optional hook runs after logging.
class Recorder : public Tovra::Gui::EGuiBaseObject {
public:
    using Hook = std::function<void(const std::string& event)>;
    Recorder(std::string objectName, std::vector<std::string>* sharedLog, Hook* sharedHook)
        : label(std::move(objectName)), log(sharedLog), hook(sharedHook) {}

    void OnClick() override { Note("OnClick"); }
    void OnDoubleClick() override { Note("OnDoubleClick"); }
    void OnHover(bool entering) override { Note(std::string("OnHover(") + Bool(entering) + ")"); }
    void OnPress(bool pressed) override { Note(std::string("OnPress(") + Bool(pressed) + ")"); }
    void OnSelect(bool selected) override { Note(std::string("OnSelect(") + Bool(selected) + ")"); }
    void OnScroll(float amount) override { Note("OnScroll(" + std::to_string(amount) + ")"); }
    void OnDragStart() override { Note("OnDragStart"); }
    void OnDrag(const Tovra::Math3D::Vector2* movement) override {
        char text[64];
        std::snprintf(text, sizeof text, "OnDrag(%g,%g)", movement->x, movement->y);
        Note(text);
    }
    void OnDragOver(Container* dragged) override { Note("OnDragOver(" + NameOf(dragged) + ")"); }
    void OnDragOut(Container* dragged) override { Note("OnDragOut(" + NameOf(dragged) + ")"); }
    void OnDragEnd() override { Note("OnDragEnd"); }
    void OnDrop(Container* dragged) override { Note("OnDrop(" + NameOf(dragged) + ")"); }

    static std::string NameOf(Container* c) { return c != nullptr ? c->GetName().GetText() : "null"; }

    std::string label;
    std::vector<std::string>* log;
    Hook* hook;
    // The current touch id seen in each event.
    std::vector<int> touchIds;

private:
    static const char* Bool(bool value) { return value ? "true" : "false"; }
    void Note(const std::string& event) {
        touchIds.push_back(Tovra::Gui::EventState().currentTouchId);
        log->push_back(label + ":" + event);
        // Last: the hook may destroy this object.
        if (hook != nullptr && *hook) {
            (*hook)(label + ":" + event);
        }
    }
};

class PointerScene {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    // A scene camera and a GUI camera (the given one, else a new EGuiCamera) on a new container.
    EGuiCamera* AddCamera(EGuiCamera* guiCamera = nullptr) {
        Container* holder = gui.scene.Child();
        Tovra::Scene::Camera* view = gui.scene.AddCamera(holder);
        view->property.focalLength.value = 0.0f;
        view->property.orthographicViewSize.value = kHeight;  // the whole height: one unit per pixel
        view->property.nearViewPlane.value = 0.1f;
        view->property.farViewPlane.value = 100.0f;
        view->viewportWidth = kWidth;
        view->viewportHeight = kHeight;
        auto* group = static_cast<Tovra::Scene::TransformGroup*>(holder->GetComponent(0));
        group->SetLocalPosition(0.0f, 0.0f, -10.0f);
        group->UpdateWorldMatrix();
        if (guiCamera != nullptr) {
            holder->AddComponent(guiCamera);
        } else {
            guiCamera = static_cast<EGuiCamera*>(holder->CreateComponent(Tovra::EngineNames::EGuiCamera));
        }
        // The screen is a view of its own, as the program's tool camera is: it outlives every
        // GUI camera a test removes.
        if (Globals::GetMainView() == nullptr) {
            Tovra::Scene::Camera* screen = gui.scene.AddCamera(gui.scene.Child());
            screen->viewportWidth = kWidth;
            screen->viewportHeight = kHeight;
            Globals::SetMainView(screen);
        }
        view->SetupView(kWidth, kHeight);
        return guiCamera;
    }

    // A 40 by 40 pixel object under a panel of its own, centred at pixel (x, y).
    Container* Object(const char* name, float x, float y) {
        Container* panel = gui.AddPanel()->owner;
        GuiWidgetTest::QuadWidget* widget = gui.AddWidget(panel, 40, 40);
        Container* c = widget->owner;
        c->Rename(name);
        static_cast<Tovra::Scene::TransformGroup*>(c->GetComponent(0))
            ->SetLocalPosition(x - kWidth / 2, kHeight / 2 - y, 0.0f);
        c->CreateComponent(Tovra::EngineNames::EGuiCollider);
        c->AddComponent(new Recorder(name, &log, &hook));
        return c;
    }

    void MoveTo(int x, int y) { Globals::SetPointerPosition(x, y); }
    void Down(int button = 0) { Globals::MouseButtonDown(button); }
    void Up(int button = 0) { Globals::MouseButtonUp(button); }
    // One updated frame of the program, after the clock moved on.
    void Frame(int milliseconds = 10) {
        clock.counter += milliseconds;
        Globals::AdvanceFrame();
        gui.scene.world->Update();
        Globals::AdvanceMouseButtonStates();
    }
    // A press in one frame and the release in the next.
    void Click(int button = 0) {
        Down(button);
        Frame();
        Up(button);
        Frame();
    }
    double Now() { return Globals::GetTime(); }

    SteppedClock clock;
    GuiWidgetTest::GuiWidgetScene gui;
    std::vector<std::string> log;
    Recorder::Hook hook;
};

}  // namespace GuiPointerTest
