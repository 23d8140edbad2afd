#pragma once
// The frame fixture of the particle tests: a window, a camera and a World, with the GUI module's
// globals (which the particle classes use) set up for each test and reset after it. Include it
// after "using namespace Tovra;", as the scene tests' fixture it builds on asks.
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "../Scene/CameraRenderFixture.h"

namespace ParticleTest {

class ParticleFrameFixture : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        Tovra::Gui::EGuiGlobals::Reset();
        Tovra::Gui::EGuiModuleInit();
    }
    void TearDown() override {
        scene->root->RemoveAllChildren();
        Tovra::Gui::EGuiGlobals::Reset();
        CameraRenderFixture::TearDown();
    }
};

}  // namespace ParticleTest
