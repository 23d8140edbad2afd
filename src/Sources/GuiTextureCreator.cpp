// The scene object "EGuiTexture": a "Texture" container on the GUI layer with a GUI texture that
// shows the engine's list panel, and a collider so that the pointer can hit it.
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiTexture.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

void RegisterTextureContainerSet() {
    static const bool registered = [] {
        Component::ContainerSetList::Instance().AddCreator(EngineNames::EGuiTexture, &CreateTextureContainer,
                                                           InternString("etc"));
        return true;
    }();
    (void)registered;
}

Component::Container* CreateTextureContainer(Component::Container* container) {
    if (container == nullptr) {
        return nullptr;
    }
    Component::Container* child = container->CreateChild(InternString("Container"));
    if (child == nullptr) {
        return nullptr;
    }
    auto* group = dynamic_cast<Scene::TransformGroup*>(child->CreateComponent(EngineNames::TransformGroup));
    child->CreateComponent(InternString("ContainerComponent"));
    auto* texture = dynamic_cast<EGuiTexture*>(child->CreateComponent(EngineNames::EGuiTexture));
    if (group != nullptr) {
        group->SetLocalScale(1.0f, 1.0f, 1.0f);
    }
    child->CreateComponent(EngineNames::EGuiCollider);
    if (texture != nullptr) {
        // "enginedata/GUI/Window/Gui_IMG_DC_list_bg.png" of the program folder.
        const FileIO::Path panel = FileIO::Path::EngineData("GUI/Window/Gui_IMG_DC_list_bg.png");
        texture->SetTexturePath(panel.GetFullPath().GetText());
    }
    child->Rename("Texture");
    child->GetInstance().layer.value = EGuiBaseObject::kGuiLayerMask;
    child->OnLoaded();
    return child;
}

}  // namespace Gui
}  // namespace Tovra
