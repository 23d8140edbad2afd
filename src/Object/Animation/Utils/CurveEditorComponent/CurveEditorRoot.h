#pragma once
// Edits the motion path of a keyframe animation inside the scene: one child container
// per position key with a marker, tangent handles and (on request) a scale and
// rotation handle; draws the path and tangents; offers the path commands; previews
// the edit on a linked Animation component. Every root edits the one AnimationRoot
// loaded last by any root.
#include <cstdint>

#include "Component/TypePath.h"
#include "Object/Animation/Base/AniCurveKeys.h"
#include "Object/Animation/Utils/CurveEditorComponent/PropertyCurveEditor.h"
#include "Scene/DrawableComponent.h"
#include "foundation/Array.h"
#include "foundation/CallbackList.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Resource {
class ResourceAnimation;
}
namespace Scene {
class TransformGroup;
}
namespace Animation {

class Animation;
class AnimationRoot;
class CurveEditor;
class CurveEditorRoot;
class TangentEditor;
class TransformEditor;
template <class T>
class AnimationLayer;

typedef DataCollection::CallbackList<CurveEditorRoot*> CurveEditorRootCallbackList;
// Hooks for an editing host; nothing in the engine registers into them.
CurveEditorRootCallbackList& CurveEditedCallbacks();
CurveEditorRootCallbackList& CurveRebuiltCallbacks();
CurveEditorRootCallbackList& CurveLoadedCallbacks();

class CurveEditorRoot : public Scene::DrawableComponent {
public:
    static constexpr int32_t kRecordVersion = 2;
    using VectorKey = CurveKey<Math3D::Vector3>;

    CurveEditorRoot();
    // Restores the previewed Animation and leaves both links.
    ~CurveEditorRoot() override;

    // Its own record only (no component record): links, flags, path and the preview's saved state.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool RunCommand(const char* command) override;
    bool OnAttached() override;
    bool Update() override;
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    // "Load": applies the group and builds the editors.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override;

    // The command texts offered to the editing host.
    int GetCommandCount() const { return names.GetCount(); }
    const char* GetCommand(int index) const { return names[index]; }

    void Rebuild();
    void SetViewAnimation(Animation* animation);
    void SetTransParent(Scene::TransformGroup* group);
    void SyncTransformEditors();
    void RemoveSelf();
    void ClearEditorContainers(Component::Container* container);

    // Path operations.
    bool NormalizeSpline();
    void NormalizeVelocity();
    bool MakeLoop();
    bool SetupPreset(bool hard);
    void GenerateRotationFromPath();
    void InsertKeyAfter(const Math3D::Vector3* valueAddress);
    void RemoveKey(const Math3D::Vector3* valueAddress);
    void ClearTangents(CurveEditor* marker);

    static bool OnViewAnimationRemoved(void* root, Component::ContainerComponent* component);
    static bool OnTransParentRemoved(void* root, Component::ContainerComponent* component);

    // The edited AnimationRoot and its layers (null when missing).
    AnimationRoot* GetAnimationRoot() const;
    AnimationLayer<Math3D::Vector3>* FindVectorLayer(int32_t kind) const;
    AnimationLayer<Math3D::Quaternion>* FindRotationLayer() const;
    // Key space to world and back through the reference transform.
    Math3D::Vector3 KeyToWorld(const Math3D::Vector3& p) const;
    Math3D::Vector3 WorldToKey(const Math3D::Vector3& p) const;
    Math3D::Matrix ReferenceMatrix() const;
    Component::Container* GetWorldContainer() const { return worldContainer; }
    // False while the editors' key addresses may be stale: a rebuild is pending or another
    // root loaded a different animation since this one built its editors.
    bool KeysUsable() const;
    // True while the root clears or loses its editors (rebuild, self-removal, its container going):
    // editors deleted then leave the keys alone.
    bool IsTearingDown() const;
    // An editor being deleted leaves the root's lists, so they never hold a deleted editor.
    void Forget(CurveEditor* editor);
    void Forget(TangentEditor* editor);
    void Forget(TransformEditor* editor);
    // Moves the transform editors' key indices after an insertion (+1) or removal (-1) at index.
    void ShiftScaleBindings(int index, int delta);
    void ShiftRotationBindings(int index, int delta);

    // The handle every root edits through, made on first use for the current render context.
    static Resource::ResourceAnimation& SharedAnimation();
    // Gives the shared animation back to its pool (before a render context goes).
    static void ReleaseSharedAnimation();
    // Counts loads into the shared handle.
    static uint32_t& SharedGeneration();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    bool tangentView = true;
    bool tangentSync = false;
    bool lookAtMoveDirection = false;
    bool transformControl = false;
    bool destroying = false;
    bool rebuilding = false;
    bool editNotifyPending = false;
    bool rebuildPending = false;
    DataCollection::Array<CurveEditor*, CurveEditor*> curveEditors;
    DataCollection::Array<TangentEditor*, TangentEditor*> tangentEditors;
    DataCollection::Array<TransformEditor*, TransformEditor*> transformEditors;
    PropertyCurveEditorRoot properties;
    Animation* viewAnimation = nullptr;
    Component::TypePath savedActiveAnimation;
    Math3D::Vector3 savedPosition;
    Math3D::Vector3 savedScale;
    Math3D::Quaternion savedRotation;
    Scene::TransformGroup* transParent = nullptr;
    Component::Container* worldContainer = nullptr;
    // The shared animation's load count this root built its editors for.
    uint32_t builtGeneration = 0;
    // Lines of the last Draw, for the editing host's status and the tests.
    int32_t drawnPathLines = 0;
    int32_t drawnTangentLines = 0;

private:
    // On the scene's root container (no parent) the root's own children are the scene itself:
    // there it builds, clears and removes nothing. Says so once in the log.
    bool StaysIdle();
    bool idleNoted = false;
    void RetimeByArcLength(bool& changed);
    void BuildKeyContainer(int index);
    void PreviewStep();
    void RestoreViewAnimation();
    void ResampleTransformCurves(AnimationLayer<Math3D::Vector3>* position);
};

}  // namespace Animation
}  // namespace Tovra
