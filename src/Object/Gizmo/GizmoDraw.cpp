// Drawing the transform gizmo: its model over the finished scene, unfogged,
// the planes half transparent and the handle under the pointer lit. The line
// segments are never drawn; they only pick.
#include <cmath>
#include <string>

#include "Component/Container.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Gizmo/Gizmo.h"
#include "Object/Gizmo/GizmoParameter.h"
#include "Object/Gizmo/GizmoTables.h"
#include "Resource/Material/MaterialFile.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/Color.h"
#include "foundation/EngineNames.h"
#include "foundation/NamePath.h"
#include "render/Context.h"
#include "render/RenderDevice.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

using Math3D::Color;
using Math3D::Vector3;

namespace {

// Colours of the handle under the pointer, before and during a drag; the third one takes the
// highlight off again.
const float kHoverColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kDragColour[4] = {1.0f, 1.0f, 0.0f, 1.0f};
const float kClearedColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// The shadow-map pass of a camera.
constexpr int kShadowPhase = 4;

Fbx::Fbx* ModelOf(Component::Container* model) {
    Component::ContainerComponent* found =
        model ? model->FindComponentOfKind(Fbx::Fbx::ClassName()) : nullptr;
    return found ? static_cast<Fbx::Fbx*>(found) : nullptr;
}

// The material at index of the model's scene root, or null past its list.
Resource::PropertyMaterial* MaterialOf(Fbx::Fbx* fbx, int32_t index) {
    Fbx::SceneRoot* root = fbx ? fbx->GetModel() : nullptr;
    Resource::MaterialFile* file = root && index >= 0 ? root->GetMaterial(index) : nullptr;
    return file ? &file->material : nullptr;
}

// Finds a model node by its path, prefix and name joined, and returns the transform group in its
// slot 0. The kind is checked before the cast, and a failure at any step gives null, which
// SetShown accepts.
TransformGroup* NodeGroup(Component::Container* model, const char* prefix, const char* node) {
    if (!model)
        return nullptr;
    const std::string path = std::string(prefix) + node;
    Component::Container* found = model->FindByPath(BasicType::NamePath(path.c_str()));
    Component::ContainerComponent* slot0 = found ? found->GetComponentBySlot(0) : nullptr;
    return slot0 && slot0->IsKindOf(EngineNames::TransformGroup) ? static_cast<TransformGroup*>(slot0)
                                                                 : nullptr;
}

// Writes only on a change, so calling it for every node on each update leaves settled nodes
// untouched.
void SetShown(TransformGroup* group, bool shown) {
    if (group && group->transform.show.value != shown)
        group->transform.show.value = shown;
}

}  // namespace

// Fog constants for the gizmo's own drawing; Draw adds one of these objects to its link set. A
// program without a complete implementation is left alone.
void GizmoParameter::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    Renderer::ShaderProgramImpl* impl = program.GetImpl();
    if (impl == nullptr || !impl->IsComplete())
        return;
    program.SetVector4(EngineNames::FogFactor, Math3D::Vector4(0.0f, 0.0f, 100.0f, 0.0f));
    program.SetColor(EngineNames::FogColor, Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void Gizmo::PrepareMaterials(Component::Container* model, int32_t whichMode) {
    Fbx::Fbx* fbx = ModelOf(model);
    // The range is inclusive, so in rotate mode, where neither branch below sets it, material 0
    // alone is prepared and keeps its opacity.
    int first = 0, last = 0;
    bool halfOpaque = true;
    if (whichMode == kMove) {
        first = 6;
        last = 17;
    } else if (whichMode == kScale) {
        first = 6;
        last = 18;
    } else {
        halfOpaque = false;
    }
    for (int i = first; i <= last; ++i) {
        Resource::PropertyMaterial* material = MaterialOf(fbx, i);
        if (!material)
            continue;
        material->fog.value = false;
        material->cullBackFace.value = 0;
        // The event is raised by hand after the value is written, so listeners learn of the new
        // culling.
        material->cullBackFace.changed.Invoke(&material->cullBackFace);
        if (halfOpaque)
            material->opacity.value = 0.5f;
    }
}

// Acts on the model of the current mode through currentFbx. A missing material is ignored, and an
// equal colour is not written again.
void Gizmo::SetMaterialColour(int index, const float colour[4]) {
    Resource::PropertyMaterial* material = MaterialOf(currentFbx, index);
    if (!material)
        return;
    const Color wanted(colour[0], colour[1], colour[2], colour[3]);
    if (material->diffuseColor.value != wanted)
        material->diffuseColor.value = wanted;
}

// Moves the highlight to the hovered handle. Move and scale touch only the materials of the
// previous and the current handle, while rotate rewrites all five of its materials each time.
void Gizmo::UpdateHighlight(Renderer::ShaderComponentLinkSet*) {
    const float* lit = dragging ? kDragColour : kHoverColour;
    if (mode == kMove || mode == kScale) {
        const int32_t* table = mode == kMove ? GizmoTables::kMoveMaterials : GizmoTables::kScaleMaterials;
        const GizmoLineSet* planes = mode == kMove ? movePlaneLines : scalePlaneLines;
        // Takes the highlight off the handle lit in the previous draw. If the pointer went from
        // handle 2 to handle 7, the material of 2 is cleared here and that of 7 is lit below. The
        // range test keeps rotate handles, left over from a mode change, from indexing this table.
        if (lastDrawnHandle != kNoHandle && lastDrawnHandle != hoverHandle && lastDrawnHandle >= 0 &&
            lastDrawnHandle <= kUniformHandle)
            SetMaterialColour(table[lastDrawnHandle], kClearedColour);
        if (hoverHandle >= 0 && hoverHandle <= 5) {
            SetMaterialColour(table[hoverHandle], lit);
        } else if (hoverHandle >= 6 && hoverHandle <= 17) {
            // Plane sets are numbered from 0, so handle 9 uses set 3. A plane is lit only while
            // its first line is visible.
            const GizmoLineSet& set = planes[hoverHandle - 6];
            if (set.GetCount() > 0 && set[0].visible)
                SetMaterialColour(table[hoverHandle], lit);
        } else if (hoverHandle == kUniformHandle && mode == kScale) {
            SetMaterialColour(table[hoverHandle], lit);
        }
    } else if (mode == kRotate) {
        const bool hovered = hoverHandle >= 19 && hoverHandle <= kFreeRotationHandle;
        // No material has index -1, so without a hovered ring the loop clears all five.
        const int32_t litMaterial = hovered ? GizmoTables::kRotateMaterials[hoverHandle - 19] : -1;
        for (int32_t material = 0; material < 5; ++material)
            SetMaterialColour(material, material == litMaterial ? lit : kClearedColour);
    }
}

// Carries the visibility of the pick lines over to the model nodes. An axis node follows its own
// line; a plane node is shown only when both axes bounding it are visible. Rotate mode has no such
// nodes and returns at once.
void Gizmo::UpdateNodeVisibility() {
    if (mode != kMove && mode != kScale)
        return;
    Component::Container* model = GetModel(mode);
    const char* prefix = mode == kMove ? "Gizmo_T/" : "Gizmo_S/";
    for (int k = 0; k < 6; ++k)
        SetShown(NodeGroup(model, prefix, GizmoTables::kHandleNodes[k]), axisLines[k].visible);
    // All plane nodes are hidden first, and the next loop shows some again; one with a hidden axis
    // is skipped there and so stays hidden.
    for (int p = 0; p < 12; ++p)
        SetShown(NodeGroup(model, prefix, GizmoTables::kHandleNodes[6 + p]), false);
    for (int p = 0; p < 12; ++p) {
        if (!axisLines[GizmoTables::kPlaneAxes[p][0]].visible ||
            !axisLines[GizmoTables::kPlaneAxes[p][1]].visible)
            continue;
        TransformGroup* group = NodeGroup(model, prefix, GizmoTables::kHandleNodes[6 + p]);
        if (!group)
            continue;
        if (p == 17 - 6) {
            group->transform.cullType.value = 0;
            group->transform.cullType.changed.Invoke(&group->transform.cullType);
        }
        SetShown(group, true);
    }
}

// Returns true only when the model was drawn. Shadow cameras and the shadow phase are refused, so
// the gizmo casts no shadow.
bool Gizmo::Draw(Camera* camera, Renderer::ShaderComponentLinkSet* parent) {
    if (!enabled || !camera || camera->isShadowCamera || camera->drawPhase == kShadowPhase)
        return false;
    // Both objects live on the stack and serve this one call; the caller's links stay the parent
    // set and are not added to.
    GizmoParameter fog;
    Renderer::ShaderComponentLinkSet links(parent);
    links.Add(&fog);
    // Clearing the depth keeps the finished scene from hiding the gizmo. Whatever is drawn later
    // can no longer be tested against the scene's depth.
    if (Renderer::RenderDevice* device = Context::Context::GetRenderDevice())
        device->ClearDepth(1.0f);
    // Has to run before lastDrawnHandle is overwritten, because it compares the two handles to
    // find the one to clear.
    UpdateHighlight(&links);
    lastDrawnHandle = hoverHandle;
    if (!currentFbx || !currentGroup)
        return false;
    currentFbx->Update();
    currentGroup->SetPosition(position);
    // Growing with the distance offsets the shrinking of perspective, so the gizmo keeps about the
    // same size on screen.
    const float s = size * distance * kModelScale;
    // Only scale mode stretches the model per axis; the factors are back at 1 after button up.
    if (mode == kScale)
        currentGroup->SetScale(Vector3(s * scaleFactors.x, s * scaleFactors.y, s * scaleFactors.z));
    else
        currentGroup->SetScale(Vector3(s, s, s));
    const Math3D::Quaternion& q = orientationRotation;
    currentGroup->SetLocalRotation(q.x, q.y, q.z, q.w);
    currentFbx->DrawNodes(camera, &links);
    return true;
}

}  // namespace Scene
}  // namespace Tovra
