#include <algorithm>
#include <memory>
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

// The cameras of one tree and what the stamp last saw of them.
struct TreeCameras {
    Container* top = nullptr;
    TreeComponents<Scene::Camera> list;
    // What the lookups answered from at the last stamp: each camera with its layer and whether it
    // took part, so that a change of any is seen.
    Scene::DrawInputRecord state;
    uint64_t stamp = 0;
    // The state is compared once per GUI frame and tree.
    int checkedFrame = -1;
    uint64_t checkedRevision = 0;
};

// Where the lookup walks from: the container's root, else the container itself.
Container* LookupTop(Container* container) {
    Container* root = container ? container->GetRootContainer() : nullptr;
    return root ? root : container;
}

// Where the stamp watches from: the root, else the topmost ancestor, whose tree holds every
// lookup made below it. Elements without a root then share one stamp instead of each its own.
Container* StampTop(Container* container) {
    if (Container* root = container ? container->GetRootContainer() : nullptr) {
        return root;
    }
    Container* top = container;
    while (top != nullptr && top->GetParentContainer() != nullptr) {
        top = top->GetParentContainer();
    }
    return top;
}

// The stamp's record for the tree; a few trees (one per root) are kept, so that elements of
// different trees do not take turns changing it. Stamps are unique across trees: an element
// moved to another tree sees a change.
TreeCameras& StampTree(Container* top, uint64_t& lastStamp) {
    constexpr size_t kKeptTrees = 4;
    static thread_local std::vector<std::unique_ptr<TreeCameras>> trees;
    for (auto it = trees.begin(); it != trees.end(); ++it) {
        if ((*it)->top == top) {
            // The last used last: the one left longest unused goes first.
            std::rotate(it, it + 1, trees.end());
            return *trees.back();
        }
    }
    if (trees.size() == kKeptTrees) {
        trees.erase(trees.begin());
    }
    trees.push_back(std::make_unique<TreeCameras>());
    trees.back()->top = top;
    trees.back()->stamp = ++lastStamp;
    return *trees.back();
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
    static thread_local TreeComponents<Scene::Camera> cameras;
    Container* top = LookupTop(container);
    for (Scene::Camera* camera : cameras.Of(top)) {
        Container* owner = camera->owner;
        if (owner != nullptr && owner->GetInstance().layer.value == layerMask && ActiveBelow(top, owner)) {
            return camera;
        }
    }
    return EGuiGlobals::GetMainView();
}

uint64_t EGuiCamera::LayerCameraStamp(Container* container) {
    static thread_local uint64_t lastStamp = 0;
    // Every rectangle asks once a frame, nearly all of one tree: the last answer is given again
    // for the same top in the same frame while the structure stays, as the tree's check would.
    struct Recent {
        Container* top = nullptr;
        int frame = -1;
        uint64_t revision = 0;
        uint64_t stamp = 0;
    };
    static thread_local Recent recent;
    Container* top = StampTop(container);
    const int frame = EGuiGlobals::GetFrame();
    const uint64_t revision = Container::StructureRevision();
    if (recent.top == top && recent.frame == frame && recent.revision == revision) {
        return recent.stamp;
    }
    TreeCameras& tree = StampTree(top, lastStamp);
    tree.list.Of(tree.top);
    recent = {top, frame, revision, tree.stamp};
    if (tree.checkedFrame == frame && tree.checkedRevision == tree.list.revision) {
        return tree.stamp;
    }
    tree.checkedFrame = frame;
    tree.checkedRevision = tree.list.revision;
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
        tree.stamp = ++lastStamp;
    }
    recent.stamp = tree.stamp;
    return tree.stamp;
}

}  // namespace Gui
}  // namespace Tovra
