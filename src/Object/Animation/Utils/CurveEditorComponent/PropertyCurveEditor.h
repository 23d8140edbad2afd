#pragma once
// The settings of the in-scene curve editors: the root's links and flags, a tangent
// handle's synchronisation and a transform handle's scale and rotation control. Each
// value's change handler drives its owner; Apply pushes all values at once.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeComponent.h"

namespace Tovra {
namespace Animation {

class CurveEditorRoot;
class TangentEditor;
class TransformEditor;

class PropertyCurveEditorRoot : public Component::PropertyGroup {
public:
    explicit PropertyCurveEditorRoot(CurveEditorRoot* root);
    ~PropertyCurveEditorRoot() override;
    // Both links, then the four flags as their handlers do; true.
    bool Apply() override;

    // False when the id names no component or one of another kind; the link stays.
    bool LinkViewAnimation();
    bool LinkTransParent();

    static bool OnViewAnimationChanged(void* group, Component::TypeBase* value);
    static bool OnTransParentChanged(void* group, Component::TypeBase* value);
    static bool OnTransformControlChanged(void* group, Component::TypeBase* value);
    static bool OnLookAtMoveDirectionChanged(void* group, Component::TypeBase* value);
    static bool OnTangentViewChanged(void* group, Component::TypeBase* value);
    static bool OnTangentSyncChanged(void* group, Component::TypeBase* value);

    CurveEditorRoot* root;
    Component::TypeComponent<Component::ComponentBase> viewAnimation;
    Component::TypeComponent<Component::ComponentBase> transParent;
    Component::TypeBool transformControl;
    Component::TypeBool lookAtMoveDirection;
    Component::TypeBool tangentView;
    Component::TypeBool tangentSync;
};

class PropertyTangentEditor : public Component::PropertyGroup {
public:
    explicit PropertyTangentEditor(TangentEditor* editor);
    ~PropertyTangentEditor() override;
    bool Apply() override;
    static bool OnTangentSyncChanged(void* group, Component::TypeBase* value);

    TangentEditor* editor;
    Component::TypeBool tangentSync;
};

class PropertyTransformEditor : public Component::PropertyGroup {
public:
    explicit PropertyTransformEditor(TransformEditor* editor);
    ~PropertyTransformEditor() override;
    bool Apply() override;
    static bool OnScaleControlChanged(void* group, Component::TypeBase* value);
    static bool OnRotationControlChanged(void* group, Component::TypeBase* value);

    TransformEditor* editor;
    Component::TypeBool scaleControl;
    Component::TypeBool rotationControl;
};

}  // namespace Animation
}  // namespace Tovra
