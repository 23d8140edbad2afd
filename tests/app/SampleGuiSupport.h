#pragma once
// The sample project run from a scratch copy, with GUI objects added under its own "UI Root" at
// run time the way a script adds them (components made by class name, values set by text with
// their change callbacks), and its frames read back in window pixels.
#include <string>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiTexture.h"
#include "app/FrameCapture.h"
#include "app/ToolRenderWindow.h"
#include "foundation/Color.h"

namespace AppTest {

// The sample root keeps its GUI 1,080 units high whatever the window: one unit is this fraction of
// the window's height.
constexpr float kSampleGuiHeight = 1080.0f;

struct WindowPixel {
    int x;
    int y;
};

class SampleGui {
public:
    // Copies the sample into the scratch folder, starts on its scene and runs three frames.
    bool Start();
    void Frames(int count);
    bool Capture(Tovra::Tool::CapturedFrame* frame);
    // The pixel showing a GUI point of the root: the window's middle is the root's origin.
    static WindowPixel PixelOf(const Tovra::Tool::CapturedFrame& frame, float x, float y);

    Tovra::Component::Container* UiRoot();
    // A container with its transform at (x, y) under the parent.
    Tovra::Component::Container* AddHolder(Tovra::Component::Container* parent, const char* name, float x,
                                           float y);
    Tovra::Gui::EGuiPanel* AddPanel(Tovra::Component::Container* parent, const char* name, float x, float y,
                                    const char* clipType, const char* clipRange, const char* softness);
    // A plain image (the engine's white texture) in the colour.
    Tovra::Gui::EGuiTexture* AddImage(Tovra::Component::Container* parent, const char* name, float x, float y,
                                      int width, int height, const Tovra::Math3D::Color& colour);

    // The project copy's folder.
    std::string Project() const { return run.Folder() / "project"; }

    ProgramRun run;
    Tovra::Tool::ToolRenderWindow* view = nullptr;
};

// Sets a value by its text as a script does, change callback included; false when the component
// has no such value.
bool SetProperty(Tovra::Component::ContainerComponent* component, const char* name, const char* text);

// Each channel within the tolerance.
bool Near(const uint8_t* pixel, const Tovra::Math3D::Color& colour, int tolerance);

}  // namespace AppTest
