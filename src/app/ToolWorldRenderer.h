#pragma once
// One world shown by the program: a root container holding the World and the
// loaded scene, the render windows that show it, and the two switches the
// frame reads (step the world on the next pass; draw at all).
#include <memory>
#include <vector>

#include "render/ContextObject.h"

namespace Tovra {
namespace Component {
class Container;
class ContainerComponent;
}  // namespace Component
namespace Tool {

class ToolRenderWindow;

class ToolWorldRenderer : public Context::ContextObject {
public:
    // Makes the root (its own root, listed among the root containers) with
    // its never-culled TransformGroup and its World.
    ToolWorldRenderer();
    ~ToolWorldRenderer() override;

    void RequestUpdate() { updateRequested = true; }
    void EnableRendering() { renderable = true; }
    int AddRenderWindow(ToolRenderWindow* window);

    Component::Container* GetRoot() const { return root.get(); }
    // The root's component named "World", or null.
    Component::ContainerComponent* GetWorld() const;
    const std::vector<ToolRenderWindow*>& GetWindows() const { return windows; }

    bool IsRenderable() const { return renderable; }
    bool IsUpdateRequested() const { return updateRequested; }
    void ClearUpdateRequest() { updateRequested = false; }

private:
    std::unique_ptr<Component::Container> root;
    std::vector<ToolRenderWindow*> windows;  // borrowed: the tool centre owns them
    bool renderable = false;
    bool updateRequested = false;
};

}  // namespace Tool
}  // namespace Tovra
