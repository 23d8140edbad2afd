// The editor's "EGuiSlider" creator: a 512 by 32 slider with an empty gauge and its fill.
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiTexture.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

// The depth value is written directly, so the changed event is invoked by hand to tell its
// subscribers; an equal depth raises no event.
void SetSliderDepth(EGuiWidget* widget, int depth) {
    if (widget->GetDepth() != depth) {
        widget->GetWidgetGroup().depth.value = depth;
        widget->GetWidgetGroup().depth.changed.Invoke(&widget->GetWidgetGroup().depth);
    }
}

}  // namespace

void EGuiSlider::RegisterCreator() {
    // The static's initialiser runs once per process, so repeated calls add no second creator.
    static const bool registered = [] {
        Component::ContainerSetList::Instance().AddCreator(EngineNames::EGuiSlider, &CreateSliderContainer,
                                                           InternString("etc"));
        return true;
    }();
    (void)registered;
}

Component::Container* EGuiSlider::CreateSliderContainer(Component::Container* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    Component::Container* obj = parent->CreateChild(InternString("Container"));
    if (obj == nullptr) {
        return nullptr;
    }
    // Created before the other components: the springs, for example, look for the transform group
    // at component 0.
    auto* group = dynamic_cast<Scene::TransformGroup*>(obj->CreateComponent(EngineNames::TransformGroup));
    obj->CreateComponent(InternString("ContainerComponent"));
    auto* slider = dynamic_cast<EGuiSlider*>(obj->CreateComponent(EngineNames::EGuiSlider));
    obj->CreateComponent(EngineNames::EGuiCollider);
    EGuiTexture* textures[2] = {};
    // Both textures sit on the slider's own object; the first becomes the background and the
    // second the fill.
    for (EGuiTexture*& texture : textures) {
        texture = dynamic_cast<EGuiTexture*>(obj->CreateComponent(EngineNames::EGuiTexture));
        if (group != nullptr) {
            group->SetLocalScale(1.0f, 1.0f, 1.0f);
        }
        // One collider is enough to be hit.
        if (GetComponent<EGuiCollider>(obj) == nullptr) {
            obj->CreateComponent(EngineNames::EGuiCollider);
        }
    }
    EGuiTexture* background = textures[0];
    EGuiTexture* foreground = textures[1];
    // If the slider or a texture could not be made, the object is still finished and returned, but
    // without texture paths, rects or the Slider name. Null comes back only for a missing parent
    // or a failed child.
    if (background == nullptr || foreground == nullptr || slider == nullptr) {
        obj->OnLoaded();
        return obj;
    }
    foreground->SetTexturePath(
        FileIO::Path::EngineData("GUI/UI/GUi_Slider_Fill_gage.png").GetFullPath().GetText());
    background->SetTexturePath(
        FileIO::Path::EngineData("GUI/UI/Gui_Slider_em_gage.png").GetFullPath().GetText());
    background->SetType(3);
    foreground->SetType(3);
    foreground->SetBorder(Math3D::Vector4(20.0f, 5.0f, 20.0f, 5.0f));
    // Both rects are the same, running from x -256 to 256, so a full bar covers the whole gauge.
    background->SetRect(-256.0f, 0.0f, 512.0f, 32.0f);
    foreground->SetRect(-256.0f, 0.0f, 512.0f, 32.0f);
    SetSliderDepth(background, 2);
    slider->SetValue(0.3f);
    // Derived from the background's depth, here 2 + 1 = 3, so the fill stays one above the gauge
    // if that depth is changed.
    SetSliderDepth(foreground, background->GetDepth() + 1);
    slider->SetForeground(foreground);
    slider->SetBackground(background);
    if (group != nullptr) {
        group->SetLocalPosition(0.0f, 0.0f, 0.0f);
    }
    obj->Rename("Slider");
    obj->OnLoaded();
    return obj;
}

}  // namespace Gui
}  // namespace Tovra
