// The editor's "EGuiButton" creator: a ready-to-click button with its images and a label.
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiTexture.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

// The function-local static runs the lambda on the first call only, so calling this again does not
// add the creator twice. The returned true merely gives the static something to hold.
void EGuiButton::RegisterCreator() {
    static const bool registered = [] {
        Component::ContainerSetList::Instance().AddCreator(EngineNames::EGuiButton, &CreateButtonContainer,
                                                           InternString("etc"));
        return true;
    }();
    (void)registered;
}

// Returns null when there is no parent or the child container cannot be made. After that a
// component that fails to appear is skipped by its own null test, so the caller still gets a
// container, with fewer parts.
Component::Container* EGuiButton::CreateButtonContainer(Component::Container* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    Component::Container* obj = parent->CreateChild(InternString("Container"));
    if (obj == nullptr) {
        return nullptr;
    }
    auto* group = dynamic_cast<Scene::TransformGroup*>(obj->CreateComponent(EngineNames::TransformGroup));
    obj->CreateComponent(InternString("ContainerComponent"));
    auto* button = dynamic_cast<EGuiButton*>(obj->CreateComponent(EngineNames::EGuiButton));
    obj->CreateComponent(EngineNames::EGuiCollider);
    auto* texture = dynamic_cast<EGuiTexture*>(obj->CreateComponent(EngineNames::EGuiTexture));
    if (group != nullptr) {
        group->SetLocalScale(1.0f, 1.0f, 1.0f);
    }
    // The second request for a collider makes none: one collider is enough to be hit.
    if (GetComponent<EGuiCollider>(obj) == nullptr) {
        obj->CreateComponent(EngineNames::EGuiCollider);
    }
    if (texture != nullptr) {
        texture->SetBorder(Math3D::Vector4(10.0f, 10.0f, 10.0f, 10.0f));
        texture->SetSize(200, 100);
        // The depth is written straight into the property, which tells nobody, so its changed
        // event has to be invoked by hand. A texture already at depth 1 needs neither.
        if (texture->GetDepth() != 1) {
            texture->GetWidgetGroup().depth.value = 1;
            texture->GetWidgetGroup().depth.changed.Invoke(&texture->GetWidgetGroup().depth);
        }
    }
    obj->GetInstance().layer.value = EGuiBaseObject::kGuiLayerMask;
    if (button != nullptr) {
        // The button's own container is its target, so the tint and the tween act on the texture
        // created beside it.
        button->SetTargetObject(obj);
        button->SetNormalImage(FileIO::Path::EngineData("GUI/ListBox/Button1_1.png"));
        button->GetButtonGroup().hover.value = FileIO::Path::EngineData("GUI/ListBox/Button1_2.png");
        button->GetButtonGroup().pressed.value = FileIO::Path::EngineData("GUI/ListBox/Button1_3.png");
    }
    obj->Rename("Button");
    if (group != nullptr) {
        group->SetLocalPosition(0.0f, 0.0f, 0.0f);
    }
    obj->GetInstance().layer.value = EGuiBaseObject::kGuiLayerMask;
    if (Component::Container* holder = CreateGuiChildContainer(obj)) {
        if (EGuiLabel* label = EGuiLabel::BuildDefault(holder)) {
            // The caption goes one step above the texture: texture depth 1 gives label depth 2.
            // Without a texture it gets 1.
            const int depth = texture != nullptr ? texture->GetDepth() + 1 : 1;
            label->GetWidgetGroup().depth.value = depth;
            label->GetWidgetGroup().depth.changed.Invoke(&label->GetWidgetGroup().depth);
            label->SetText(false, u"버튼");
        }
        // The caption must not take the pointer: with its own collider it sits above the
        // button's texture and every click on the button would reach the label instead.
        for (int i = holder->GetComponentCount() - 1; i >= 0; --i) {
            // The walk goes from the last index down, so a removal shifts only components that
            // were already looked at and none is skipped.
            if (dynamic_cast<EGuiCollider*>(holder->GetComponent(i)) != nullptr) {
                holder->RemoveComponentAt(i);
            }
        }
        holder->Rename("Label");
        if (auto* labelGroup = dynamic_cast<Scene::TransformGroup*>(holder->GetComponent(0))) {
            labelGroup->SetLocalPosition(0.0f, 0.0f, 0.0f);
        }
        holder->GetInstance().layer.value = EGuiBaseObject::kGuiLayerMask;
    }
    // Comes last, once images, depths, layers and the label are set, so whatever it triggers meets
    // the finished button.
    obj->OnLoaded();
    return obj;
}

}  // namespace Gui
}  // namespace Tovra
