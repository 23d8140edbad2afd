/*
 * Keeps one model in a private container and draws it as a marker in whatever place, size and
 * colour the caller passes. Create has to run first, since Draw returns at once while there is no
 * group. Each Draw writes the transform and the material colour anew, so one instance can serve
 * several draws in a row. The two free functions are helpers for the editors: one recognises the
 * shadow pass, the other adds selection boxes.
 */
#include "Object/Animation/Utils/CurveEditorComponent/CurveMarkerModel.h"

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Resource/Material/MaterialFile.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "foundation/EngineNames.h"
#include "render/LineShapes.h"

namespace Tovra {
namespace Animation {

namespace {

constexpr const char* kMarkerModel = "model/Diamond.ffbx";
// The shadow-map pass of a camera.
constexpr int kShadowMapPhase = 4;

}  // namespace

CurveMarkerModel::~CurveMarkerModel() {
    // The container gets its removal call before the delete, unless it already counts as removed.
    // The group and model were created through the container, so they are not deleted here.
    if (container && !container->IsRemoved())
        container->OnRemoved();
    delete container;
}

void CurveMarkerModel::Create() {
    if (container)
        return;
    container = new Component::Container;
    group = static_cast<Scene::TransformGroup*>(container->CreateComponent(EngineNames::TransformGroup));
    Component::ContainerComponent* found = container->CreateComponent(Fbx::Fbx::ClassName());
    // The kind is checked before the cast. On a mismatch model stays null, and the later steps
    // test for that.
    model = found && found->IsKindOf(Fbx::Fbx::ClassName()) ? static_cast<Fbx::Fbx*>(found) : nullptr;
    if (model)
        model->SetModelPath(FileIO::Path::EngineData(kMarkerModel));
    container->OnLoaded();
    if (model)
        model->SetActiveAnimationByIndex(0);
}

bool CurveMarkerModel::HasModel() const {
    return model && model->GetModel();
}

void CurveMarkerModel::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* parent,
                            const Math3D::Vector3& position, float scale, const Math3D::Color& colour) {
    if (!group)
        return;
    group->SetScale(Math3D::Vector3(scale, scale, scale));
    group->SetPosition(position);
    Fbx::SceneRoot* scene = model ? model->GetModel() : nullptr;
    if (Resource::MaterialFile* file = scene ? scene->GetMaterial(0) : nullptr) {
        file->material.ambientColor.value = colour;
        file->material.diffuseColor.value = colour;
        file->material.ambient.value = 1.0f;
    }
    // Without a camera the transform and colour above are still applied; just the drawing is
    // skipped.
    if (!model || !camera)
        return;
    // The light and the link set live on the stack, so nothing may keep their addresses after
    // DrawNodes returns.
    Scene::SystemLight light;
    Renderer::ShaderComponentLinkSet links(parent);
    links.Add(group);
    links.Add(&light);
    model->DrawNodes(camera, &links);
}

bool IsShadowPass(Scene::Camera* camera) {
    return camera && (camera->isShadowCamera || camera->drawPhase == kShadowMapPhase);
}

void DrawEditorSelection(Scene::DrawableComponent* editor, Scene::TransformGroup* group,
                         Renderer::ShaderComponentLinkSet* parent) {
    if (!editor || !group || !editor->IsSelected())
        return;
    Component::ContainerComponent* world = editor->GetWorld();
    Scene::World* scene = dynamic_cast<Scene::World*>(world);
    // A null world or one of another type makes the cast null, and the boxes are then drawn as in
    // edit mode.
    if (scene && !scene->editMode)
        return;
    Renderer::ShaderComponentLinkSet links(parent);
    links.Add(group);
    links.Add(editor);
    Geometry::BoundingBox worldBox, localBox;
    group->GetWorldBox(worldBox);
    editor->GetLocalBox(localBox);
    Renderer::LineShapes::DrawSelectionBoxes(worldBox, localBox, group->worldMatrix, &links);
}

}  // namespace Animation
}  // namespace Tovra
