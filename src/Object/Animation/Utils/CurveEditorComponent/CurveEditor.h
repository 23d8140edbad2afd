#pragma once
// The key marker of the curve editor: a yellow diamond at one position key. Moving its
// key container writes the key; a key changed otherwise moves the container.
#include "Object/Animation/Utils/CurveEditorComponent/CurveMarkerModel.h"
#include "Scene/DrawableComponent.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {
class TransformGroup;
}
namespace Animation {

class CurveEditorRoot;

class CurveEditor : public Scene::DrawableComponent {
public:
    CurveEditor();
    // A marker the user deleted takes its key with it.
    ~CurveEditor() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // "Add KeyFrame", "Remove KeyFrame", "Remove Tangent", listed or not.
    bool RunCommand(const char* command) override;
    bool OnAttached() override;
    bool Update() override;
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override;

    // The command texts offered to the editing host.
    int GetCommandCount() const { return names.GetCount(); }
    const char* GetCommand(int index) const { return names[index]; }

    void CreateMarkerModel();
    void UpdateMarkerPosition();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    CurveEditorRoot* root = nullptr;
    Math3D::Vector3* keyValue = nullptr;
    Scene::TransformGroup* keyGroup = nullptr;
    Math3D::Vector3 lastWorldPosition;
    CurveMarkerModel marker;
};

}  // namespace Animation
}  // namespace Tovra
