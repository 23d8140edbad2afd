#pragma once
// A tangent handle of the curve editor: a teal diamond at a key's in or out control
// point. Moving the handle sets the tangent; a changed tangent moves the handle; two
// synchronised handles of one key stay on one line through it.
#include "Object/Animation/Base/AniCurveKeys.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveMarkerModel.h"
#include "Object/Animation/Utils/CurveEditorComponent/PropertyCurveEditor.h"
#include "Scene/DrawableComponent.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {
class TransformGroup;
}
namespace Animation {

class CurveEditor;
class CurveEditorRoot;

class TangentEditor : public Scene::DrawableComponent {
public:
    using Key = CurveKey<Math3D::Vector3>;

    TangentEditor();
    // A handle the user deleted zeroes its tangent.
    ~TangentEditor() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // "Remove Tangent", "Tangent Sync Enable", "Tangent Sync Disable", listed or not.
    bool RunCommand(const char* command) override;
    bool OnAttached() override;
    bool Update() override;
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;

    // The command texts offered to the editing host.
    int GetCommandCount() const { return names.GetCount(); }
    const char* GetCommand(int index) const { return names[index]; }

    void UpdateHandlePosition();
    void SetSync(bool on);
    void CreateMarkerModel();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyTangentEditor properties;
    bool sync = false;
    Math3D::Vector3 lastHandlePosition;
    Math3D::Vector3 lastTangent;
    Math3D::Vector3* keyValue = nullptr;
    CurveEditorRoot* root = nullptr;
    CurveEditor* curveEditor = nullptr;
    bool isLeft = false;
    Math3D::Vector3* tangent = nullptr;
    TangentEditor* partner = nullptr;
    Key* previousKey = nullptr;
    Key* key = nullptr;
    Key* nextKey = nullptr;
    Scene::TransformGroup* handleGroup = nullptr;
    CurveMarkerModel marker;

private:
    // The partner's tangent turned onto this one's direction at its own length.
    void AlignPartner();
};

}  // namespace Animation
}  // namespace Tovra
