#include "Component/Container.h"
#include "Component/RemovedTree.h"
#include "Scene/Camera.h"
#include "Scene/ScriptAddedSetUp.h"
#include "Scene/World.h"
#include "foundation/EngineNames.h"
#include "render/RenderWindowDX.h"

namespace Tovra {
namespace Renderer {

namespace {

Scene::World* FindWorld(Component::Container* root) {
    return static_cast<Scene::World*>(root->FindComponent(EngineNames::World, 0));
}

}  // namespace

// The tool-camera container is made with a transform group and a camera; the
// camera is looked up by kind so the window does not depend on component order.
Scene::Camera* RenderWindowDX::ToolCamera(Component::Container* toolCamera) {
    if (!toolCamera)
        return nullptr;
    return static_cast<Scene::Camera*>(toolCamera->FindComponentOfKind(EngineNames::Camera));
}

// The World's cameras by ascending render order; negative orders are tool-only cameras.
bool RenderWindowDX::RenderWorld(Component::Container* root) {
    if (!root)
        return false;
    Scene::World* world = FindWorld(root);
    if (!world)
        return true;
    // What code outside a script call added since the World's update is set up once, before the
    // walk: a set-up may add a camera or sort the cameras again (a script asking the default one).
    if (Scene::ScriptAddedSetUp::HasPending())
        Scene::ScriptAddedSetUp::RunPending();
    Scene::CameraSortedArrayRenderOrdered& cameras = world->renderOrderedCameras.members;
    cameras.Sort();
    int rendered = 0;
    for (int i = 0; i < cameras.GetCount(); ++i) {
        Scene::Camera* camera = cameras[i];
        // A camera whose container a script deleted waits for the call's end: it draws no more.
        if (!camera || camera->property.renderOrder.value < 0 ||
            (camera->owner != nullptr && Component::IsInRemovedTree(camera->owner)))
            continue;
        world->RenderCamera(this, rendered++, camera);
    }
    return true;
}

bool RenderWindowDX::RenderDrawable(Component::Container* root, Component::Container* toolCamera) {
    Scene::Camera* camera = ToolCamera(toolCamera);
    if (!camera)
        return true;
    Scene::World* world = root ? FindWorld(root) : nullptr;
    camera->drawPhase = 0;
    if (world)
        world->UpdateBillboards(camera);
    Scene::CameraRenderParameter parameter;
    parameter.window = this;
    parameter.world = world;
    parameter.reserved = 0;
    parameter.useWindowBuffer = 1;
    parameter.clearDepth = 1;
    parameter.clearColor = 1;
    parameter.camera = camera;
    camera->Render(parameter);
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
