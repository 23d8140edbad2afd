#pragma once
// The diamond model of a key marker or tangent handle: a private container outside the
// scene tree with a group and a model component, drawn in a flat colour.
#include "foundation/Color.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Fbx {
class Fbx;
}
namespace Renderer {
class ShaderComponentLinkSet;
}
namespace Scene {
class Camera;
class DrawableComponent;
class TransformGroup;
}  // namespace Scene
namespace Animation {

class CurveMarkerModel {
public:
    CurveMarkerModel() = default;
    ~CurveMarkerModel();
    CurveMarkerModel(const CurveMarkerModel&) = delete;
    CurveMarkerModel& operator=(const CurveMarkerModel&) = delete;

    // Loads "model/Diamond.ffbx" once.
    void Create();
    // The model at the position with the scale, its first material in the colour.
    void Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* parent,
              const Math3D::Vector3& position, float scale, const Math3D::Color& colour);
    bool IsCreated() const { return container != nullptr; }
    bool HasModel() const;

    Component::Container* container = nullptr;
    Scene::TransformGroup* group = nullptr;
    Fbx::Fbx* model = nullptr;
};

// Draws the selection boxes of a selected editor when the World edits (or there is no World).
void DrawEditorSelection(Scene::DrawableComponent* editor, Scene::TransformGroup* group,
                         Renderer::ShaderComponentLinkSet* parent);
// True for the renderer's shadow-map pass.
bool IsShadowPass(Scene::Camera* camera);

}  // namespace Animation
}  // namespace Tovra
