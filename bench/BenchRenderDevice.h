#pragma once
// A render device on the headless GL of the benchmarks, with the engine's shader set and shared
// resources: made before a scene that loads images or draws, and released after it.
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "render/Context.h"
#include "render/RenderDeviceDX.h"
#include "render/ShaderSource.h"

namespace Tovra {
namespace Bench {

struct RenderDevice {
    RenderDevice() {
        {
            // The class defaults of the scene groups outlive every render context.
            Scene::PropertyLight light;
            Scene::PropertyCamera camera;
            Scene::PropertyShadowMap shadow;
            Scene::PropertyFog fog;
        }
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        device = static_cast<Renderer::RenderDeviceDX*>(Context::Context::GetRenderDevice());
        device->CreateDevice();
        Context::Context::LoadSharedResources();
    }
    ~RenderDevice() {
        Context::Context::ReleaseDeviceObjects(0);
        device->Shutdown();
        Context::Context::DestroyAll();
    }
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    Renderer::RenderDeviceDX* device = nullptr;
};

}  // namespace Bench
}  // namespace Tovra
