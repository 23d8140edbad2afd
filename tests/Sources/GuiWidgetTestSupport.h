#pragma once
// A concrete widget for the widget and panel tests (one quad of its own size in its colour, or
// none), and a World scene with helpers that make panels and widgets in containers of their own.
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiWidget.h"
#include "foundation/Vector3.h"

namespace GuiWidgetTest {

using Tovra::Component::Container;
using Tovra::Gui::EGuiPanel;
using Tovra::Gui::EGuiWidget;
using Tovra::Math3D::Color;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;

class QuadWidget : public EGuiWidget {
public:
    void FillGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                      std::vector<Color>& colors) override {
        ++fills;
        if (quads == 0) {
            return;
        }
        const float x0 = -GetWidth() * 0.5f, y0 = -GetHeight() * 0.5f;
        const float x1 = x0 + GetWidth(), y1 = y0 + GetHeight();
        for (int q = 0; q < quads; ++q) {
            positions.insert(positions.end(), {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0),
                                               Vector3(x1, y0, 0)});
            uvs.insert(uvs.end(), {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)});
            colors.insert(colors.end(), 4, GetColor());
        }
    }
    const char* GetTexturePath() override { return texturePath.c_str(); }

    int quads = 1;
    int fills = 0;
    std::string texturePath;
};

class GuiWidgetScene {
public:
    GuiWidgetScene() {
        Tovra::Gui::EGuiGlobals::Reset();
        Tovra::Gui::EGuiModuleInit();
    }
    ~GuiWidgetScene() {
        scene.root->RemoveAllChildren();
        Tovra::Gui::EGuiGlobals::Reset();
    }

    EGuiPanel* AddPanel(Container* parent = nullptr, int clipType = 0) {
        Container* c = scene.Child(parent);
        auto* panel = new EGuiPanel;
        panel->GetPanelGroup().clipType.value = clipType;
        c->AddComponent(panel);
        return panel;
    }
    template <class Widget = QuadWidget>
    Widget* AddWidget(Container* parent, int width = 100, int height = 100) {
        Container* c = scene.Child(parent);
        auto* widget = new Widget;
        widget->GetWidgetGroup().width.value = width;
        widget->GetWidgetGroup().height.value = height;
        c->AddComponent(widget);
        return widget;
    }
    // One GUI frame: the frame counter moves on and the World runs every GUI object once.
    void Frame() {
        Tovra::Gui::EGuiGlobals::AdvanceFrame();
        scene.world->Update();
    }

    WorldTest::WorldScene scene;
};

}  // namespace GuiWidgetTest
