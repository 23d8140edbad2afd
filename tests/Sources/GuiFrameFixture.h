#pragma once
// The default GUI drawn for real: a window, a camera on a plain background and the default GUI at
// one unit a pixel (the root's height is the frame's), for the tests that read the GUI's pixels.
#include "Resource/ConfigFile.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRoot.h"

using namespace Tovra;

#include "Scene/CameraRenderFixture.h"

namespace GuiFrameTest {

class GuiFrameFixture : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        Resource::ConfigFile::Instance().GetConfig().renderPBR.value = false;
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        CameraRenderFixture::SetUp();
    }
    void TearDown() override {
        CameraRenderFixture::TearDown();
        Resource::ConfigFile::Instance().GetConfig().renderPBR.value = savedPbr;
        Gui::EGuiGlobals::Reset();
    }
    // The default GUI's panel, its root on the same container; null when the GUI could not be made.
    Gui::EGuiPanel* OpenWindowWithDefaultGui(int width, int height, const Math3D::Color& background) {
        OpenWindow(width, height);
        Scene::Camera* view = AddCamera();
        view->property.backgroundType.value = Scene::TypeBackgroundType::BackColor;
        view->property.backColor.value = background;
        view->viewportWidth = width;
        view->viewportHeight = height;
        Gui::EGuiGlobals::SetWorld(scene->world);
        Gui::EGuiGlobals::SetMainView(view);
        Gui::EGuiPanel* panel = Gui::CreateDefaultGui(nullptr);
        auto* root = panel != nullptr ? Gui::GetComponent<Gui::EGuiRoot>(panel->owner) : nullptr;
        if (root == nullptr) {
            return nullptr;
        }
        root->GetGroup().scalingStyle.value = Gui::ScalingFixedSize;
        root->GetGroup().height.value = height;
        return panel;
    }

private:
    const bool savedPbr = Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
};

}  // namespace GuiFrameTest
