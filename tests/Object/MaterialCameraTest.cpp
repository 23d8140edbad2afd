// The camera values a material's shader receives: the drawing camera's depth-of-field values,
// handed over for each draw and forgotten after it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Component/Container.h"
#include "Object/ObjectGpuFixture.h"
#include "Object/PrimitiveShapes.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"

namespace {

namespace Tv = Tovra;

// The x of a constant of the material program's pixel stage as last written; -7 when undeclared.
float MaterialCameraConstant(Tv::Resource::PropertyMaterial& material, const char* name) {
    // One result, -7, covers both a missing program and an undeclared name. No expected value in
    // the test is -7, so either case fails the comparison instead of passing unnoticed.
    Tv::Renderer::ShaderProgram* program = material.program.GetProgram();
    if (!program)
        return -7;
    const Tv::Renderer::ShaderUniformArray& u = program->GetImpl()->GetPixelObject()->uniforms;
    const int at = u.IndexOf(Tv::BasicType::InternString(name));
    float f = -7;
    // The value is read from the CPU copy of the pixel stage's uniforms, at the constant's byte
    // offset, so no GPU readback is needed.
    if (at >= 0)
        std::memcpy(&f, u.cpuCopy.data() + u[at].offset, sizeof f);
    return f;
}

class MaterialCameraTest : public ObjectTest::ObjectGpuTest {};

TEST_F(MaterialCameraTest, TheDrawingCamerasDepthOfFieldValuesReachTheMaterialShader) {
    std::unique_ptr<Tv::Component::Container> root(new Tv::Component::Container);
    root->SetRootContainer(root.get());
    root->AddComponent(new Tv::Scene::TransformGroup);
    auto* cube = new Tv::Scene::Cube();
    root->AddComponent(cube);
    // The test calls OnLoaded itself, after the cube has joined the container, and only then takes
    // the material and checks that its program exists.
    cube->OnLoaded();
    auto* camera = new Tv::Scene::Camera();
    root->AddComponent(camera);
    Tv::Resource::PropertyMaterial& material = *cube->GetMaterialProperty();
    ASSERT_NE(nullptr, material.program.GetProgram());

    struct Case {
        float dofEnable, focalSize, nearDepth, farDepth, farClamp;
    };
    // The second row differs from the first in every field, so a constant left over from the first
    // draw fails: FocalSize must go from 7 to 3. All the values are exact in a float, which lets
    // EXPECT_EQ compare them without a tolerance.
    const Case cases[] = {{1, 7, 2, 30, 1}, {0, 3, 0.5f, 12, 0.25f}};
    for (const Case& c : cases) {
        Tv::Scene::PropertyCamera& p = camera->property;
        p.dofEnable.value = c.dofEnable;
        p.focalSize.value = c.focalSize;
        p.nearDepthPlane.value = c.nearDepth;
        p.farDepthPlane.value = c.farDepth;
        p.farClamp.value = c.farClamp;
        p.focusingDistance.value = 15;
        // Called after the properties are set and before the draw, so that this row's values are
        // the ones handed over.
        camera->FillMaterialCamera();
        Tv::Renderer::ShaderComponentLinkSet links;
        EXPECT_TRUE(cube->Draw(camera, &links));
        EXPECT_EQ(c.dofEnable, MaterialCameraConstant(material, "DOFEnable"));
        EXPECT_EQ(c.focalSize, MaterialCameraConstant(material, "FocalSize"));
        EXPECT_EQ(c.nearDepth, MaterialCameraConstant(material, "NearDepthPlane"));
        EXPECT_EQ(c.farDepth, MaterialCameraConstant(material, "FarDepthPlane"));
        EXPECT_EQ(c.farClamp, MaterialCameraConstant(material, "FarClamp"));
        EXPECT_EQ(15, MaterialCameraConstant(material, "FocusingDistance"));
        // Checked in both passes: the second draw starts with no camera in the material and has to
        // be given it again.
        EXPECT_EQ(nullptr, material.camera) << "the draw forgets the camera";
    }
}

}  // namespace
