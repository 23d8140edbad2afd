/*
 * Builds a root container with its group and World, publishes it in the global root list for its
 * lifetime, and keeps the windows registered for it.
 */
#include "app/ToolWorldRenderer.h"

#include <algorithm>

#include "Component/Container.h"
#include "Component/RootContainerList.h"
#include "app/WorldAccess.h"

namespace Tovra {
namespace Tool {

namespace {
const BasicType::InternString& WorldName() {
    static const BasicType::InternString name("World");
    return name;
}
}  // namespace

ToolWorldRenderer::ToolWorldRenderer() : root(new Component::Container()) {
    root->SetRootContainer(root.get());
    Component::RootContainerList().push_back(root.get());
    WorldAccess::CreateRootGroup(root.get());
    root->CreateComponent(WorldName());
}

ToolWorldRenderer::~ToolWorldRenderer() {
    // Unlisted before teardown, so the list does not keep a pointer to a freed root.
    auto& roots = Component::RootContainerList();
    roots.erase(std::remove(roots.begin(), roots.end(), root.get()), roots.end());
    if (!root->IsRemoved()) {
        root->OnRemoved();
    }
    root.reset();
}

// The returned index is the window's position: 0 for the first, 1 for the next.
int ToolWorldRenderer::AddRenderWindow(ToolRenderWindow* window) {
    windows.push_back(window);
    return static_cast<int>(windows.size()) - 1;
}

Component::ContainerComponent* ToolWorldRenderer::GetWorld() const {
    return WorldAccess::FindWorld(root.get());
}

}  // namespace Tool
}  // namespace Tovra
