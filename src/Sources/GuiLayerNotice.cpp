#include "Sources/GuiLayerNotice.h"

#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiRoot.h"
#include "Sources/GuiWidget.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using Component::Container;

namespace {

// The draw collection's tests: an object without its main group, or on a layer the camera leaves
// out, is left out with all below it.
bool CameraLeavesOut(int layer, int filter) {
    return layer != 0 && filter != 0 && (layer & filter) == 0;
}

}  // namespace

void SayOnceIfHiddenByLayer(EGuiWidget& widget) {
    Container* own = widget.owner;
    if (widget.layerChecked || own == nullptr || !widget.IsEnabled() || !own->IsEnabledInTree()) {
        return;
    }
    widget.layerChecked = true;
    EGuiRoot* root = FindRootInParents(own);
    if (root == nullptr || root->owner == own) {
        return;
    }
    Scene::Camera* camera = EGuiCamera::FindSceneCameraForLayer(own, own->GetInstance().layer.value);
    if (camera == nullptr) {
        return;
    }
    const int filter = camera->property.layerFilter.value;
    for (Container* above = own->GetParentContainer(); above != nullptr && above != root->owner;
         above = above->GetParentContainer()) {
        const std::string name = ContainerName(above);
        // Without its main group an object is left out as well, panel or not: that is said first.
        Component::ContainerComponent* main = above->GetComponentBySlot(0);
        if (main == nullptr || !main->IsKindOf(EngineNames::TransformGroup)) {
            Debugger::Log(
                "The GUI widget \"%s\" is not drawn: \"%s\" above it has no TransformGroup; add "
                "its TransformGroup first",
                widget.GetName().c_str(), name.c_str());
            return;
        }
        const int layer = above->GetInstance().layer.value;
        if (CameraLeavesOut(layer, filter)) {
            Debugger::Log(
                "The GUI widget \"%s\" is not drawn: \"%s\" above it is on layer mask %d, which the GUI "
                "camera (layers %d) does not draw; give \"%s\" an EGuiPanel, or the GUI's layer",
                widget.GetName().c_str(), name.c_str(), layer, filter, name.c_str());
            return;
        }
    }
}

}  // namespace Gui
}  // namespace Tovra
