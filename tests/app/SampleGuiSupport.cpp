/*
 * Starts a scratch copy of the sample, builds GUI objects in its live scene and turns GUI
 * positions into window pixels. Start has to succeed before anything else, since the other calls
 * rely on the running program and the stored view. AddPanel and AddImage both build on AddHolder
 * for a placed container, then create their component and fill it through SetProperty. What they
 * add is to be seen in a Capture only after further Frames.
 */
#include "SampleGuiSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiTexture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"
#include "foundation/WideString.h"

using namespace Tovra;
using Component::Container;

namespace AppTest {

// Groups are searched in order and the first property of that name holding a value is used. A null
// component gives false. True means the property was found, not that the text was understood, as
// the result of FromString is not looked at.
bool SetProperty(Component::ContainerComponent* component, const char* name, const char* text) {
    for (int g = 0; component != nullptr && g < component->GetPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component->GetPropertyGroup(g);
        Component::Property* property = group ? group->FindProperty(name) : nullptr;
        if (property != nullptr && property->value != nullptr) {
            property->value->FromString(text);
            property->value->changed.Invoke(property->value);
            return true;
        }
    }
    return false;
}

bool Near(const uint8_t* pixel, const Math3D::Color& colour, int tolerance) {
    const float channels[3] = {colour.r, colour.g, colour.b};
    for (int i = 0; i < 3; ++i) {
        // The colour is scaled to bytes and rounded before comparing: 0.95 becomes 242, so a
        // tolerance of 6 accepts 236 to 248. Alpha is not compared.
        if (std::abs(static_cast<int>(pixel[i]) - static_cast<int>(std::lround(channels[i] * 255.0f))) >
            tolerance) {
            return false;
        }
    }
    return true;
}

bool SampleGui::Start() {
    std::error_code failed;
    // The error code turns a failed copy into a false answer instead of an exception. Files
    // already in the target make the copy fail, as no overwrite option is given.
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", Project(), std::filesystem::copy_options::recursive,
                          failed);
    if (failed) {
        return false;
    }
    const BasicType::WideString project(Project().c_str());
    if (!run.Start({project.GetText(), u"Scenes/demo.fsf"})) {
        return false;
    }
    view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
    if (view == nullptr) {
        return false;
    }
    view->SetFocus();
    PumpMessages();
    Frames(3);
    // The frames above run before this lookup, and a scene without the root object counts as a
    // failed start.
    return UiRoot() != nullptr;
}

void SampleGui::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Pending messages are handled before the tick, so each frame draws with their effects.
        PumpMessages();
        run.Tick();
    }
}

bool SampleGui::Capture(Tool::CapturedFrame* frame) {
    if (!Tool::CaptureWindow(view, frame)) {
        return false;
    }
    // With this variable set, every successful capture is also written as frame0.png, frame1.png
    // and so on. The counter is static, so numbering carries on across several SampleGui objects
    // in one process.
    if (const char* folder = std::getenv("VL_SAMPLE_GUI_FRAMES")) {
        static int written = 0;
        Tool::WriteFramePng(*frame,
                            (std::string(folder) + "/frame" + std::to_string(written++) + ".png").c_str());
    }
    return true;
}

WindowPixel SampleGui::PixelOf(const Tool::CapturedFrame& frame, float x, float y) {
    // The height alone sets the scale for both axes, and y is flipped because GUI y grows upwards
    // while pixel rows grow downwards. In a 960 x 540 frame the unit is 0.5, so (-400, -250) lands
    // on pixel (280, 395). Points beyond the window give pixels outside the frame; nothing is
    // clamped.
    const float unit = static_cast<float>(frame.height) / kSampleGuiHeight;
    return {static_cast<int>(std::floor(frame.width * 0.5f + x * unit)),
            static_cast<int>(std::floor(frame.height * 0.5f - y * unit))};
}

Container* SampleGui::UiRoot() {
    Container* root = Tool::ToolCenter::Instance().GetWorldRenderer(0)->GetRoot();
    return root ? root->FindDescendantByName("UI Root", true) : nullptr;
}

Container* SampleGui::AddHolder(Container* parent, const char* name, float x, float y) {
    Container* holder = parent->CreateChild(BasicType::InternString("Container"));
    auto* group = dynamic_cast<Scene::TransformGroup*>(holder->CreateComponent(EngineNames::TransformGroup));
    holder->Rename(name);
    // Without a transform group the holder is still returned, but x and y are not applied.
    if (group != nullptr) {
        group->SetLocalPosition(x, y, 0.0f);
    }
    return holder;
}

Gui::EGuiPanel* SampleGui::AddPanel(Container* parent, const char* name, float x, float y,
                                    const char* clipType, const char* clipRange, const char* softness) {
    Container* holder = AddHolder(parent, name, x, y);
    auto* panel = dynamic_cast<Gui::EGuiPanel*>(holder->CreateComponent(EngineNames::EGuiPanel));
    // The first value that cannot be set ends the chain and gives null, while the holder stays
    // under its parent. As an example, a range of "0,0,300,200" with softness "40,40" puts the
    // sides 150 and 100 units from the middle, and the fade starts 110 and 60 units out.
    if (panel == nullptr || !SetProperty(panel, "ClipType", clipType) ||
        !SetProperty(panel, "ClipRange", clipRange) || !SetProperty(panel, "ClipSoftness", softness)) {
        return nullptr;
    }
    return panel;
}

Gui::EGuiTexture* SampleGui::AddImage(Container* parent, const char* name, float x, float y, int width,
                                      int height, const Math3D::Color& colour) {
    Container* holder = AddHolder(parent, name, x, y);
    auto* image = dynamic_cast<Gui::EGuiTexture*>(holder->CreateComponent(EngineNames::EGuiTexture));
    if (image == nullptr) {
        return nullptr;
    }
    // A white texture leaves the drawn colour to the Colors value alone, which lets a test compare
    // pixels with the colour it passed.
    image->SetTexturePath(FileIO::Path::EngineData("textures/white.png").GetFullPath().GetText());
    // Colors takes its channels as comma-separated text in the order r, g, b, a; 0.95 is written
    // as 0.950000.
    const std::string colours = std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                                std::to_string(colour.b) + "," + std::to_string(colour.a);
    if (!SetProperty(image, "Width", std::to_string(width).c_str()) ||
        !SetProperty(image, "Height", std::to_string(height).c_str()) ||
        !SetProperty(image, "Colors", colours.c_str())) {
        return nullptr;
    }
    return image;
}

}  // namespace AppTest
