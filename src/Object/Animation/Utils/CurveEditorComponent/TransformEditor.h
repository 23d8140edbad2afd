#pragma once
// The scale and rotation handle of one position key: binds the key's time to one key of
// the Scale layer and one of the Rotation layer and keeps them equal to the handle's
// local scale and rotation. Updated, not drawn.
#include "Object/Animation/Base/AniCurveKeys.h"
#include "Object/Animation/Utils/CurveEditorComponent/PropertyCurveEditor.h"
#include "Scene/AnimatableComponent.h"

namespace Tovra {
namespace Geometry {
class BoundingBox;
}
namespace Scene {
class TransformGroup;
}
namespace Animation {

class CurveEditor;
class CurveEditorRoot;

class TransformEditor : public Scene::AnimatableComponent {
public:
    TransformEditor();
    // A handle the user deleted takes its scale and rotation keys with it.
    ~TransformEditor() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool RunCommand(const char* command) override;
    bool OnAttached() override;
    bool Update() override;
    virtual Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out);

    // The command texts offered to the editing host.
    int GetCommandCount() const { return names.GetCount(); }
    const char* GetCommand(int index) const { return names[index]; }

    void SyncFromKeys();
    void SetScaleControl(bool on);
    void SetRotationControl(bool on);

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyTransformEditor properties;
    CurveEditorRoot* root = nullptr;
    CurveEditor* curveEditor = nullptr;
    AniCurveKeys<Math3D::Vector3>* scaleCurve = nullptr;
    AniCurveKeys<Math3D::Quaternion>* rotationCurve = nullptr;
    float lastTime = 0.0f;
    float* keyTime = nullptr;
    // The bound keys by index, -1 when none: the root moves the indices when keys come and go,
    // so a binding never outlives its key.
    int scaleKeyIndex = -1;
    int rotationKeyIndex = -1;
    Scene::TransformGroup* group = nullptr;

    CurveKey<Math3D::Vector3>* ScaleKey() const;
    CurveKey<Math3D::Quaternion>* RotationKey() const;
    // Bind or unbind (-1), keeping every other editor's indices right.
    void BindScaleKey(int index) { scaleKeyIndex = index; }
    void BindRotationKey(int index) { rotationKeyIndex = index; }
    // Inserts into the curve and moves every editor's indices past the new key.
    int InsertScaleKey(const CurveKey<Math3D::Vector3>& key);
    int InsertRotationKey(const CurveKey<Math3D::Quaternion>& key, bool atEnd);

private:
    void RemoveBoundScaleKey();
    void RemoveBoundRotationKey();
};

}  // namespace Animation
}  // namespace Tovra
