/*
 * Sets up what the button tests share and lets them observe a button from outside. The tests put
 * their own button component on the scene's object and drive it by pointer or by direct calls; its
 * state then shows as the colour of the widget, read through Shown(). Script events take another
 * path, through the world's script members to ScriptNames, which appends each name to scriptLog in
 * order of arrival.
 */
#pragma once
// A pointer scene with one 40 by 40 object "Button" at pixel (70, 50) and a script component that
// records the names of the GUI script events it is handed.
#include <string>
#include <vector>

#include "Component/ContainerComponent.h"
#include "Scene/ScriptStepMember.h"
#include "Sources/GuiPointerTestSupport.h"
#include "Sources/GuiTweens.h"
#include "Sources/GuiWidget.h"

namespace GuiButtonSupport {

class ScriptNames : public Tovra::Component::ContainerComponent, public Tovra::Scene::ScriptStepMember {
public:
    ScriptNames(Tovra::Scene::World* world, std::vector<std::string>& log) : log(log), member(this) {
        // Joining the world's list is what makes the events arrive; the component needs no
        // container.
        member.Join(&world->scriptMembers);
    }
    Tovra::Scene::ScriptStepActor* GetActor() override { return nullptr; }
    uint64_t GetOwnerContainerId() override { return 0; }
    uint64_t CreationNumber() const override {
        // Both bases are involved here, and without the qualifier the function would call itself
        // forever.
        return Tovra::Component::ContainerComponent::CreationNumber();
    }
    int32_t OnMessage(const char* name, const uint8_t*, int32_t) override {
        log.push_back(name);
        return 0;
    }

private:
    std::vector<std::string>& log;
    Tovra::Scene::ScriptMember member;
};

constexpr int kX = 70, kY = 50;
// 80 pixels from kX, twice the object's width, so clearly outside it.
constexpr int kAwayX = 150;

class ButtonScene : public GuiPointerTest::PointerScene {
public:
    ButtonScene() : script(gui.scene.world, scriptLog) {
        AddCamera();
        object = Object("Button", kX, kY);
        widget = Tovra::Gui::GetComponent<Tovra::Gui::EGuiWidget>(object);
        // Coloured before a button exists, so this is the colour a button finds and returns to in
        // Normal.
        widget->SetColor(kNormal, true);
    }
    ~ButtonScene() { object = nullptr; }

    // Distinct colours, so that the widget's colour tells the state.
    template <class Colored>
    void UseStateColours(Colored* colored, float duration) {
        colored->GetColorGroup().hover.value = kHover;
        colored->GetColorGroup().pressed.value = kPressed;
        colored->GetColorGroup().disabledColor.value = kDisabled;
        colored->GetColorGroup().duration.value = duration;
    }
    Tovra::Math3D::Color Shown() const { return widget->GetColor(); }
    Tovra::Gui::EGuiTweenColor* Tween() {
        return Tovra::Gui::GetComponent<Tovra::Gui::EGuiTweenColor>(object);
    }

    inline static const Tovra::Math3D::Color kNormal{0.5f, 0.5f, 0.5f, 1.0f};
    inline static const Tovra::Math3D::Color kHover{0.0f, 1.0f, 0.0f, 1.0f};
    inline static const Tovra::Math3D::Color kPressed{1.0f, 0.0f, 0.0f, 1.0f};
    inline static const Tovra::Math3D::Color kDisabled{0.0f, 0.0f, 1.0f, 1.0f};

    std::vector<std::string> scriptLog;
    // Declared after scriptLog, which it holds by reference.
    ScriptNames script;
    Tovra::Component::Container* object = nullptr;
    Tovra::Gui::EGuiWidget* widget = nullptr;
};

// Exact on purpose: a tween just short of its end must count as different.
inline bool SameColour(const Tovra::Math3D::Color& a, const Tovra::Math3D::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace GuiButtonSupport
