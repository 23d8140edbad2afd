#include <vector>

#include "Scene/Camera.h"
#include "Scene/DrawInputRecord.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"

namespace Tovra {
namespace Gui {

using Component::Container;

namespace {

// The cameras of one tree; enabled and layer are read per lookup.
struct TreeCameras {
    TreeComponents<Scene::Camera> list;
    // What the lookups answered from at the last stamp: each camera with its layer and whether it
    // took part, so that a change of any is seen.
    Scene::DrawInputRecord state;
    uint64_t stamp = 1;
    // The state is compared once per GUI frame and tree.
    int checkedFrame = -1;
    uint64_t checkedRevision = 0;
    Container* checkedTop = nullptr;
};

TreeCameras& CamerasOf(Container* top) {
    static thread_local TreeCameras tree;
    tree.list.Of(top);
    return tree;
}

Container* LookupTop(Container* container) {
    Container* root = container ? container->GetRootContainer() : nullptr;
    return root ? root : container;
}

// Enabled with every ancestor up to and including the top, as the walk from the top sees it.
bool ActiveBelow(Container* top, Container* container) {
    for (Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (!c->GetInstance().enabled.value) {
            return false;
        }
        if (c == top) {
            return true;
        }
    }
    return false;
}

}  // namespace

Scene::Camera* EGuiCamera::FindSceneCameraForLayer(Container* container, int layerMask) {
    Container* top = LookupTop(container);
    for (Scene::Camera* camera : CamerasOf(top).list.found) {
        Container* owner = camera->owner;
        if (owner != nullptr && owner->GetInstance().layer.value == layerMask && ActiveBelow(top, owner)) {
            return camera;
        }
    }
    return EGuiGlobals::GetMainView();
}

uint64_t EGuiCamera::LayerCameraStamp(Container* container) {
    TreeCameras& tree = CamerasOf(LookupTop(container));
    const int frame = EGuiGlobals::GetFrame();
    if (tree.checkedFrame == frame && tree.checkedRevision == tree.list.revision &&
        tree.checkedTop == tree.list.top) {
        return tree.stamp;
    }
    tree.checkedFrame = frame;
    tree.checkedRevision = tree.list.revision;
    tree.checkedTop = tree.list.top;
    Scene::DrawInputRecord& record = tree.state;
    record.Begin();
    record.PutPointer(tree.list.top);
    record.PutPointer(EGuiGlobals::GetMainView());
    for (Scene::Camera* camera : tree.list.found) {
        Container* owner = camera->owner;
        record.PutPointer(camera);
        // A camera that takes no part counts as on no layer.
        record.Put(owner != nullptr && ActiveBelow(tree.list.top, owner)
                       ? static_cast<uint32_t>(owner->GetInstance().layer.value)
                       : uint64_t{1} << 32);
    }
    if (record.End()) {
        ++tree.stamp;
    }
    return tree.stamp;
}

}  // namespace Gui
}  // namespace Tovra
