#pragma once
// The gizmo's own fog values, applied after the scene's so that the gizmo is drawn unfogged.
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Scene {

class GizmoParameter : public Renderer::ShaderComponentLink {
public:
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;
};

}  // namespace Scene
}  // namespace Tovra
