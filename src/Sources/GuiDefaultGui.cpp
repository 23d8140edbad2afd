/*
 * Finds or builds the panel that a widget without one is to use. CreateDefaultGui looks for a root
 * above the widget first, then among the active roots, and only when both yield nothing does it
 * take an active panel directly. A root seen through a perspective camera is dropped and a new one
 * is built in its place. The chosen root then answers with a panel from its subtree, or receives a
 * camera child and a panel of its own. The type names that AddChild creates components by also
 * come from here.
 */
#include "Sources/GuiDefaultGui.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRoot.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using Component::Container;

namespace {

// Focal lengths from this value up count as perspective. The camera built below gets 0, so a later
// call finds its root usable.
constexpr float kPerspectiveFocalLength = 0.1f;

// Climbs until a container names itself as its root container; a chain that ends without one is
// not a complete tree.
bool InCompleteTree(Container* container) {
    for (Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (c->GetRootContainer() == c) {
            return true;
        }
    }
    return false;
}

// The layer must equal the GUI mask exactly; a value with further bits set does not match.
bool IsGuiContainer(Container* container) {
    return container != nullptr && InCompleteTree(container) &&
           container->GetInstance().layer.value == EGuiBaseObject::kGuiLayerMask;
}

// At or below the container, itself first, depth first, inactive containers included.
template <class T>
T* FindAtOrBelow(Container* container) {
    if (container == nullptr) {
        return nullptr;
    }
    if (T* found = GetComponent<T>(container)) {
        return found;
    }
    for (int i = 0; i < container->GetChildCount(); ++i) {
        if (T* found = FindAtOrBelow<T>(container->GetChild(i))) {
            return found;
        }
    }
    return nullptr;
}

// A root whose GUI camera draws in perspective is not reused. A root without a GUI camera or
// scene camera is used: step 7 completes it when it has no panel either.
bool IsUsableRoot(EGuiRoot* root) {
    // Only the first GUI camera in the subtree is judged, even when it is disabled.
    EGuiCamera* camera = FindAtOrBelow<EGuiCamera>(root->owner);
    Scene::Camera* scene = camera != nullptr ? GetComponent<Scene::Camera>(camera->owner) : nullptr;
    return scene == nullptr || scene->property.focalLength.value < kPerspectiveFocalLength;
}

// Passing no parent puts the new root directly below the GUI World's container, and without such a
// World the result is null.
EGuiRoot* BuildRoot() {
    Container* container = CreateGuiChildContainer(nullptr);
    if (container == nullptr) {
        return nullptr;
    }
    auto* root = dynamic_cast<EGuiRoot*>(container->CreateComponent(EngineNames::EGuiRoot));
    container->GetInstance().layer.value = EGuiBaseObject::kGuiLayerMask;
    container->Rename("UI Root");
    if (root == nullptr) {
        return nullptr;
    }
    root->GetGroup().scalingStyle.value = ScalingFlexible;
    root->ApplyScale(true);
    return root;
}

}  // namespace

// The returned reference stays valid because map nodes do not move and no entry is erased.
// "Tovra::Scene::Camera" has its last "::" at index 12, so the text from index 14, "Camera", is
// kept. A name that cannot be demangled is used as type.name() gives it, cut the same way.
const std::string& ShortClassName(const std::type_index& type) {
    static std::map<std::type_index, std::string> names;
    auto found = names.find(type);
    if (found != names.end()) {
        return found->second;
    }
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    return names.emplace(type, name).first->second;
}

EGuiPanel* CreateDefaultGui(Container* top) {
    EGuiRoot* root = nullptr;
    Scene::TransformGroup* topGroup = nullptr;
    if (top != nullptr) {
        root = FindRootInParents(top);
        topGroup = top->GetComponentCount() > 0 ? dynamic_cast<Scene::TransformGroup*>(top->GetComponent(0))
                                                : nullptr;
    }
    if (root == nullptr) {
        for (EGuiRoot* active : EGuiRoot::ActiveRoots()) {
            if (IsGuiContainer(active->owner)) {
                root = active;
                break;
            }
        }
    }
    if (root != nullptr) {
        if (!IsUsableRoot(root)) {
            root = nullptr;
        }
    } else {
        // Reached only when no root was found at all; a root rejected just above skips this search
        // and leads straight to BuildRoot.
        for (EGuiPanel* panel : EGuiPanel::ActivePanels()) {
            if (IsGuiContainer(panel->owner)) {
                if (topGroup != nullptr) {
                    topGroup->SetLocalScale(1.0f, 1.0f, 1.0f);
                }
                return panel;
            }
        }
    }
    if (root == nullptr) {
        root = BuildRoot();
        if (root == nullptr) {
            return nullptr;
        }
    }
    if (EGuiPanel* panel = FindAtOrBelow<EGuiPanel>(root->owner)) {
        return panel;
    }
    // Placed below the root's container, where IsUsableRoot searches for the GUI camera on later
    // calls.
    Scene::Camera* camera = AddChild<Scene::Camera>(root->owner);
    if (camera != nullptr) {
        camera->owner->CreateComponent(EngineNames::EGuiCamera);
        Scene::PropertyCamera& property = camera->property;
        property.focalLength.value = 0.0f;
        property.orthographicViewSize.value = 2.0f;
        // With planes at -10 and 10, depth 0 lies in the middle of the visible range.
        property.nearViewPlane.value = -10.0f;
        property.farViewPlane.value = 10.0f;
        property.layerFilter.value = EGuiCamera::kGuiLayerFilter;
        property.renderOrder.value = EGuiCamera::kGuiRenderOrder;
        property.backgroundType.value = 0;
    }
    return dynamic_cast<EGuiPanel*>(root->owner->CreateComponent(EngineNames::EGuiPanel));
}

}  // namespace Gui
}  // namespace Tovra
