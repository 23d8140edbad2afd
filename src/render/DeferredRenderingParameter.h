#pragma once
// The constants of the deferred lighting pass: the camera's matrices and planes, the light, the
// environment texture's projection and the deferred light view.
#include "foundation/Vector3.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Resource {
class SharedResource;
}
namespace Scene {
class Camera;
}
namespace Renderer {

class DeferredRenderingParameter : public ShaderComponentLink {
public:
    DeferredRenderingParameter();
    ~DeferredRenderingParameter() override;

    // Sends its values to both stages; nothing unless the program has both.
    void ApplyShaderConstants(ShaderProgram& program) override;

    Scene::Camera* camera = nullptr;
    Resource::SharedResource* sharedResource = nullptr;
    // A directional light shines along lightDirection wherever its object stands; a point light
    // shines from lightPosition.
    Math3D::Vector3 lightDirection{0, 0, 0};
    Math3D::Vector3 lightPosition{1, 0, 0};
    bool directional = false;
    Math3D::Vector3 lightColor{1, 1, 1};
    float backgroundW = 1.0f;
    // Pixels where the camera drew nothing keep the target's picture (sent as "DeferredUndrawn").
    bool keepUndrawn = false;
};

}  // namespace Renderer
}  // namespace Tovra
