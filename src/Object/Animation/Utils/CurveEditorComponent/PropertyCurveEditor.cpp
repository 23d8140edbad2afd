/*
 * Connects the editable settings of the curve editors with the objects they control. Each group
 * sets its start values, registers them as properties and then attaches static handlers that
 * receive the group itself as context. A changed value goes through its handler to the root or
 * editor, while Apply sends the whole set along the same paths. Settings that alter what the root
 * has built do not rebuild at once but set rebuildPending.
 */
#include "Object/Animation/Utils/CurveEditorComponent/PropertyCurveEditor.h"

#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/TangentEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/TransformEditor.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Animation {

using Component::Property;
using Component::TypeBase;

namespace {

// One table for each group class, shared by its instances and filled by the first one constructed.
Component::PropertyDefault curveRootDefaults;
Component::PropertyDefault tangentEditorDefaults;
Component::PropertyDefault transformEditorDefaults;

// Searches components of every kind, so callers must test the result for null and for its class
// before casting.
Component::ComponentBase* FindById(uint64_t id) {
    return Component::LinkableManager<Component::ComponentBase>::Instance().Find(id);
}

}  // namespace

PropertyCurveEditorRoot::PropertyCurveEditorRoot(CurveEditorRoot* owningRoot) : root(owningRoot) {
    name = EngineNames::CurveEditorRoot;
    key = -1;
    viewAnimation.classFilter = EngineNames::Animation;
    transParent.classFilter = EngineNames::TransformGroup;
    transformControl.value = false;
    lookAtMoveDirection.value = false;
    tangentView.value = true;
    tangentSync.value = false;
    AddProperty(new Property("ViewAnimation", "ViewAnimation", "", &viewAnimation, 0, 0,
                             "편집 내용을 미리보기 할 애니메이션"));
    AddProperty(new Property("TransParent", "TransParent", "", &transParent, 0, 0, "기준 Transform"));
    AddProperty(new Property("TransformControl", "TransformControl", "", &transformControl, 0, 0,
                             "회전 및 크기 정보 수동 편집"));
    AddProperty(new Property("LookAtMoveDirection", "LookAtMoveDirection", "", &lookAtMoveDirection, 0, 0,
                             "Position 변환 방향에 대한 회전 정보 생성"));
    AddProperty(new Property("TangentView", "TangentView", "", &tangentView, 0, 0, "Tangent 보기"));
    AddProperty(
        new Property("TangentSync", "TangentSync", "", &tangentSync, 0, 0, "Left & Right Tangent 동기화"));
    // Comes after the start values and properties are in place, because the table is built once
    // and later instances reuse it as it is.
    if (curveRootDefaults.IsEmpty())
        BuildDefaults(curveRootDefaults);
    defaults = &curveRootDefaults;
    // The group is passed as context, and the handlers cast it back to this class. The same
    // pointer serves as the key for removal in the destructor.
    viewAnimation.changed.Add(this, &OnViewAnimationChanged);
    transParent.changed.Add(this, &OnTransParentChanged);
    transformControl.changed.Add(this, &OnTransformControlChanged);
    lookAtMoveDirection.changed.Add(this, &OnLookAtMoveDirectionChanged);
    tangentView.changed.Add(this, &OnTangentViewChanged);
    tangentSync.changed.Add(this, &OnTangentSyncChanged);
}

// Detaches by the context pointer given in the constructor, so no value can call a handler on a
// group that is gone.
PropertyCurveEditorRoot::~PropertyCurveEditorRoot() {
    viewAnimation.changed.Remove(this);
    transParent.changed.Remove(this);
    transformControl.changed.Remove(this);
    lookAtMoveDirection.changed.Remove(this);
    tangentView.changed.Remove(this);
    tangentSync.changed.Remove(this);
}

// Calls the handlers directly, so applying follows the same rules as a single change. The
// transformControl step must precede lookAtMoveDirection, because GenerateRotationFromPath reads
// the root's transformControl and does nothing while it is set. A link that cannot be resolved
// does not alter the result.
bool PropertyCurveEditorRoot::Apply() {
    LinkViewAnimation();
    LinkTransParent();
    OnTransformControlChanged(this, &transformControl);
    OnLookAtMoveDirectionChanged(this, &lookAtMoveDirection);
    OnTangentViewChanged(this, &tangentView);
    OnTangentSyncChanged(this, &tangentSync);
    return true;
}

bool PropertyCurveEditorRoot::LinkViewAnimation() {
    // An id of 0 stands for no link and clears the root's animation, which counts as success.
    if (viewAnimation.id == 0) {
        root->SetViewAnimation(nullptr);
        return true;
    }
    // Until its load has read the object, the id may name another load's (a copy's original).
    if (viewAnimation.WaitsForItsLoad())
        return true;
    Component::ComponentBase* found = FindById(viewAnimation.id);
    if (!found || !found->IsKindOf(EngineNames::Animation))
        return false;
    Animation* animation = static_cast<Animation*>(found);
    // Applying the same animation again is skipped, so SetViewAnimation runs just for a real
    // change.
    if (animation != root->viewAnimation)
        root->SetViewAnimation(animation);
    return true;
}

// Follows the same steps as LinkViewAnimation, except that a resolved parent is passed on each
// time, without comparing it to the present one. On failure the root keeps the parent it had.
bool PropertyCurveEditorRoot::LinkTransParent() {
    if (transParent.id == 0) {
        root->SetTransParent(nullptr);
        return true;
    }
    if (transParent.WaitsForItsLoad())
        return true;
    Component::ComponentBase* found = FindById(transParent.id);
    if (!found || !found->IsKindOf(EngineNames::TransformGroup))
        return false;
    root->SetTransParent(static_cast<Scene::TransformGroup*>(found));
    return true;
}

bool PropertyCurveEditorRoot::OnViewAnimationChanged(void* context, TypeBase*) {
    return static_cast<PropertyCurveEditorRoot*>(context)->LinkViewAnimation();
}

bool PropertyCurveEditorRoot::OnTransParentChanged(void* context, TypeBase*) {
    return static_cast<PropertyCurveEditorRoot*>(context)->LinkTransParent();
}

// Compares with the root first, so that Apply with an unchanged value does not trigger a rebuild.
// The rebuild itself is left to whoever acts on the flag.
bool PropertyCurveEditorRoot::OnTransformControlChanged(void* context, TypeBase*) {
    PropertyCurveEditorRoot* group = static_cast<PropertyCurveEditorRoot*>(context);
    if (group->transformControl.value != group->root->transformControl) {
        group->root->transformControl = group->transformControl.value;
        group->root->rebuildPending = true;
    }
    return true;
}

// Has no comparison: applying a true value generates the rotation keys again each time. Switching
// it off stops later generation but leaves the existing rotation keys in place. The root's flag
// must be written first, since GenerateRotationFromPath checks it.
bool PropertyCurveEditorRoot::OnLookAtMoveDirectionChanged(void* context, TypeBase*) {
    PropertyCurveEditorRoot* group = static_cast<PropertyCurveEditorRoot*>(context);
    group->root->lookAtMoveDirection = group->lookAtMoveDirection.value;
    if (group->lookAtMoveDirection.value)
        group->root->GenerateRotationFromPath();
    return true;
}

// Like transformControl, takes effect through the pending rebuild, and just when the value differs
// from the root's.
bool PropertyCurveEditorRoot::OnTangentViewChanged(void* context, TypeBase*) {
    PropertyCurveEditorRoot* group = static_cast<PropertyCurveEditorRoot*>(context);
    if (group->tangentView.value != group->root->tangentView) {
        group->root->tangentView = group->tangentView.value;
        group->root->rebuildPending = true;
    }
    return true;
}

// Changes the root's setting for the whole path; PropertyTangentEditor has its own value for a
// single pair of handles.
bool PropertyCurveEditorRoot::OnTangentSyncChanged(void* context, TypeBase*) {
    PropertyCurveEditorRoot* group = static_cast<PropertyCurveEditorRoot*>(context);
    if (group->tangentSync.value != group->root->tangentSync) {
        group->root->tangentSync = group->tangentSync.value;
        group->root->rebuildPending = true;
    }
    return true;
}

// The editor passes itself in while it is still under construction, so the pointer may be stored
// here but not used.
PropertyTangentEditor::PropertyTangentEditor(TangentEditor* owningEditor) : editor(owningEditor) {
    name = EngineNames::TangentEditor;
    key = -1;
    tangentSync.value = false;
    AddProperty(
        new Property("TangentSync", "TangentSync", "", &tangentSync, 0, 0, "Left & Right Tangent 동기화"));
    if (tangentEditorDefaults.IsEmpty())
        BuildDefaults(tangentEditorDefaults);
    defaults = &tangentEditorDefaults;
    tangentSync.changed.Add(this, &OnTangentSyncChanged);
}

PropertyTangentEditor::~PropertyTangentEditor() {
    tangentSync.changed.Remove(this);
}

// SetSync has no effect while the editor lacks a partner, and it refuses to switch on while the
// root's keys are unusable. The result is true in those cases too.
bool PropertyTangentEditor::Apply() {
    editor->SetSync(tangentSync.value);
    return true;
}

bool PropertyTangentEditor::OnTangentSyncChanged(void* context, TypeBase*) {
    PropertyTangentEditor* group = static_cast<PropertyTangentEditor*>(context);
    group->editor->SetSync(group->tangentSync.value);
    return true;
}

// Both controls start switched on. As with the tangent group, the constructor merely stores the
// editor and calls nothing on it.
PropertyTransformEditor::PropertyTransformEditor(TransformEditor* owningEditor) : editor(owningEditor) {
    name = EngineNames::TransformEditor;
    key = -1;
    scaleControl.value = true;
    rotationControl.value = true;
    AddProperty(new Property("ScaleControl", "ScaleControl", "", &scaleControl, 0, 0,
                             "Transform Scale 애니메이션 적용 여부"));
    AddProperty(new Property("RotationControl", "RotationControl", "", &rotationControl, 0, 0,
                             "Transform Rotation 애니메이션 적용 여부"));
    if (transformEditorDefaults.IsEmpty())
        BuildDefaults(transformEditorDefaults);
    defaults = &transformEditorDefaults;
    scaleControl.changed.Add(this, &OnScaleControlChanged);
    rotationControl.changed.Add(this, &OnRotationControlChanged);
}

PropertyTransformEditor::~PropertyTransformEditor() {
    scaleControl.changed.Remove(this);
    rotationControl.changed.Remove(this);
}

// Pushes both values without comparing them first; any check for an unchanged value is up to the
// setters.
bool PropertyTransformEditor::Apply() {
    editor->SetScaleControl(scaleControl.value);
    editor->SetRotationControl(rotationControl.value);
    return true;
}

bool PropertyTransformEditor::OnScaleControlChanged(void* context, TypeBase*) {
    PropertyTransformEditor* group = static_cast<PropertyTransformEditor*>(context);
    group->editor->SetScaleControl(group->scaleControl.value);
    return true;
}

bool PropertyTransformEditor::OnRotationControlChanged(void* context, TypeBase*) {
    PropertyTransformEditor* group = static_cast<PropertyTransformEditor*>(context);
    group->editor->SetRotationControl(group->rotationControl.value);
    return true;
}

}  // namespace Animation
}  // namespace Tovra
