/*
 * Feeds one full-screen lighting draw with its constants. The owner fills the public fields with
 * camera, light and flags first; ApplyShaderConstants then reads them together with the camera's
 * transforms and sends the values to the program by name. They are read afresh at every call, so a
 * change to a field or to the camera takes effect at the next call.
 */
#include "render/DeferredRenderingParameter.h"

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector4.h"
#include "render/HMDEyeProjection.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

DeferredRenderingParameter::DeferredRenderingParameter() {}

DeferredRenderingParameter::~DeferredRenderingParameter() {}

void DeferredRenderingParameter::ApplyShaderConstants(ShaderProgram& program) {
    ShaderProgramImpl* impl = program.GetImpl();
    // A program without a vertex or pixel stage is skipped whole, so it never gets half of the
    // set; the camera is dereferenced below without another check.
    if (!camera || !impl || !impl->GetVertex() || !impl->GetPixel())
        return;
    Scene::Camera& c = *camera;
    const Math3D::Matrix& inverseProjection = HMDEyeProjection::IsEnabled()
                                                  ? HMDEyeProjection::GetInverseProjection()
                                                  : c.mainTransform.projection.inverseProjection;
    program.SetMatrix(EngineNames::ProjInverse, inverseProjection);
    program.SetMatrix(EngineNames::View, c.mainTransform.view.view);
    program.SetMatrix(EngineNames::ViewInverse, c.mainTransform.view.inverseView);
    Scene::TransformGroup* group = c.GetTransformGroup();
    // A camera without a transform group sends a default-built vector as its position.
    program.SetVector3(EngineNames::CameraPos, group ? group->GetWorldTranslation() : Math3D::Vector3());
    // Packed as x background type, y near plane, z far plane, w backgroundW; the shader's reading
    // must keep to this order.
    program.SetVector4(
        EngineNames::BackgroundType,
        Math3D::Vector4(static_cast<float>(c.property.backgroundType.value), c.property.nearViewPlane.value,
                        c.property.farViewPlane.value, backgroundW));
    program.SetVector4(EngineNames::LightColor, Math3D::Vector4(lightColor.x, lightColor.y, lightColor.z, 1));
    program.SetVector4(EngineNames::LightPosition,
                       Math3D::Vector4(lightPosition.x, lightPosition.y, lightPosition.z, 1));
    // w 1 marks a directional light. Only this pass reads the name.
    static const BasicType::InternString kLightDirection("LightDirection");
    program.SetVector4(kLightDirection, Math3D::Vector4(lightDirection.x, lightDirection.y, lightDirection.z,
                                                        directional ? 1.0f : 0.0f));
    // Only x carries the flag, 1 or 0; the other three components are padding.
    static const BasicType::InternString kUndrawn("DeferredUndrawn");
    program.SetVector4(kUndrawn, Math3D::Vector4(keepUndrawn ? 1.0f : 0.0f, 0, 0, 0));
    program.SetVector4(EngineNames::EnvMapProjection, c.GetEnvironmentProjection());
    program.SetMatrix(EngineNames::LightProjViewInDeferred, c.deferredLightTransform.viewProjection);
    program.SetMatrix(EngineNames::InvProjViewInDeferred, c.mainTransform.inverseViewProjection);
    // The environment cube of the image-based term: the camera's background, else the shared one.
    if (ShaderObjectPixel* pixel = impl->GetPixelObject())
        pixel->SetTextureView(EngineNames::TexturePBRCubeMap, c.GetEnvironmentView());
}

}  // namespace Renderer
}  // namespace Tovra
