#include <vector>

#include "Scene/Camera.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"

namespace Tovra {
namespace Gui {

using Component::Container;

namespace {

// The first camera of every container of one tree, enabled or not, in tree order; listed again
// only when the tree's top or its structure changed. Enabled and layer are read per lookup, as
// they change without notice.
struct TreeCameras {
    Container* top = nullptr;
    uint64_t revision = 0;
    std::vector<Scene::Camera*> cameras;
    // What the lookups answered from at the last stamp: each camera with its layer and whether it
    // took part, so that a change of any is seen.
    std::vector<uint64_t> state;
    uint64_t stamp = 1;
    // The state is compared once per GUI frame and tree.
    int checkedFrame = -1;
    uint64_t checkedRevision = 0;
};

void ListCameras(Container* container, std::vector<Scene::Camera*>& out) {
    if (Scene::Camera* found = GetComponent<Scene::Camera>(container)) {
        out.push_back(found);
    }
    for (int i = 0; i < container->GetChildCount(); ++i) {
        if (Container* child = container->GetChild(i)) {
            ListCameras(child, out);
        }
    }
}

TreeCameras& CamerasOf(Container* top) {
    static thread_local TreeCameras tree;
    const uint64_t revision = Container::StructureRevision();
    if (tree.top != top || tree.revision != revision) {
        tree.cameras.clear();
        if (top != nullptr) {
            ListCameras(top, tree.cameras);
        }
        tree.top = top;
        tree.revision = revision;
    }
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
    for (Scene::Camera* camera : CamerasOf(top).cameras) {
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
    if (tree.checkedFrame == frame && tree.checkedRevision == tree.revision && !tree.state.empty() &&
        tree.state[0] == reinterpret_cast<uintptr_t>(tree.top)) {
        return tree.stamp;
    }
    tree.checkedFrame = frame;
    tree.checkedRevision = tree.revision;
    Scene::Camera* mainView = EGuiGlobals::GetMainView();
    size_t position = 0;
    bool changed = false;
    auto put = [&](uint64_t word) {
        if (position == tree.state.size()) {
            tree.state.push_back(word);
            changed = true;
        } else if (tree.state[position] != word) {
            tree.state[position] = word;
            changed = true;
        }
        ++position;
    };
    put(reinterpret_cast<uintptr_t>(tree.top));
    put(reinterpret_cast<uintptr_t>(mainView));
    for (Scene::Camera* camera : tree.cameras) {
        Container* owner = camera->owner;
        put(reinterpret_cast<uintptr_t>(camera));
        put(owner != nullptr && ActiveBelow(tree.top, owner)
                ? static_cast<uint32_t>(owner->GetInstance().layer.value)
                : uint64_t{1} << 32);
    }
    if (position != tree.state.size()) {
        tree.state.resize(position);
        changed = true;
    }
    if (changed) {
        ++tree.stamp;
    }
    return tree.stamp;
}

}  // namespace Gui
}  // namespace Tovra
