#pragma once
// A render device with the engine's shaders, the engine registered (model
// classes, loaders and the selection editing), a World scene, and helpers to
// place a camera and to make an enabled gizmo of a mode.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../../Scene/WorldTestSupport.h"
#include "Object/Gizmo/Gizmo.h"
#include "Object/Gizmo/GizmoHandler.h"
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "app/RegisterEngine.h"
#include "foundation/NamePath.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/RenderDeviceDX.h"
#include "render/ShaderSource.h"

namespace GizmoTest {

using namespace Tovra;
using Math3D::Vector2;
using Math3D::Vector3;
using Scene::Gizmo;
using Scene::GizmoHandler;
using Scene::TGizmoLine;
using WorldTest::Container;
using WorldTest::WorldScene;

class GizmoSceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 400;

    void SetUp() override {
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        {
            // Class defaults of the scene groups outlive every render context.
            Scene::PropertyLight light;
            Scene::PropertyCamera camera;
            Scene::PropertyShadowMap shadow;
            Scene::PropertyFog fog;
        }
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        device = static_cast<Renderer::RenderDeviceDX*>(Context::Context::GetRenderDevice());
        ASSERT_TRUE(device->CreateDevice());
        Context::Context::LoadSharedResources();
        Tool::RegisterEngine();
        scene = std::make_unique<WorldScene>();
    }
    void TearDown() override {
        gizmo.reset();
        scene.reset();
        Component::Container::FlushDeferredDeletes();
        Context::Context::ReleaseDeviceObjects(0);
        device->Shutdown();
        Context::Context::DestroyAll();
        Gpu::ResetSystemDescription();
    }

    // A camera at eye looking at target, its view set up for the test viewport.
    Scene::Camera* AddCamera(const Vector3& eye, const Vector3& target, float focalLength = 50.0f) {
        Container* c = scene->Child();
        WorldTest::GroupOf(c)->LookAt(eye, target, Vector3(0, 1, 0));
        Scene::Camera* camera = scene->AddCamera(c);
        camera->property.backgroundType.value = 0;
        camera->property.focalLength.value = focalLength;
        camera->SetupView(kWidth, kHeight);
        return camera;
    }

    // An enabled gizmo of the mode, placed for the camera.
    Gizmo* MakeGizmo(int32_t mode, Scene::Camera* camera, const Vector3& at = Vector3()) {
        gizmo = std::make_unique<Gizmo>();
        gizmo->ResetToMoveMode();
        gizmo->SetMode(mode);
        gizmo->enabled = true;
        gizmo->position = at;
        gizmo->UpdateHandles(camera, kWidth, kHeight);
        return gizmo.get();
    }

    static Vector2 Middle(const TGizmoLine& line) {
        return Vector2(0.5f * (line.screenStart.x + line.screenEnd.x),
                       0.5f * (line.screenStart.y + line.screenEnd.y));
    }
    static int Round(float v) { return static_cast<int>(std::lround(v)); }

    // The group of a model node ("Gizmo_T/AxisXP"), or null.
    static Scene::TransformGroup* Node(Container* model, const char* path) {
        Container* found = model ? model->FindByPath(BasicType::NamePath(path)) : nullptr;
        return found ? WorldTest::GroupOf(found) : nullptr;
    }

    Renderer::RenderDeviceDX* device = nullptr;
    std::unique_ptr<WorldScene> scene;
    std::unique_ptr<Gizmo> gizmo;
};

}  // namespace GizmoTest
