// The camera's post-effect chain at 1280 x 716: a World frame drawn through AntiAliasing,
// ColorFilter and Blur, through Bloom, through depth of field, and through the deferred renderer
// (RenderPBR on), each against the forward frame of the same scene (the floor: the sky background
// and a sun through the default renderer); and the 512 x 512 read-back of an effect's picture into
// 32-bit pixels. Frames are timed until the device has finished them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchSceneTree.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector3.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "Resource/ConfigFile.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/DepthOfField.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderWindowDX.h"
#include "render/RendererDefault.h"
#include "render/ShaderSource.h"

namespace {

using namespace Tovra;

constexpr int kChainWidth = 1280;
constexpr int kChainHeight = 716;

struct ChainScene {
    Renderer::RenderDeviceDX* device = nullptr;
    std::unique_ptr<Renderer::RenderWindowDX> window;
    std::unique_ptr<Component::Container> root;
    Scene::Camera* camera = nullptr;
    Gpu::Texture2D* staging = nullptr;

    bool Create() {
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        {
            // Class defaults outlive every render context: build them while none is current.
            Scene::PropertyLight light;
            Scene::PropertyCamera cameraGroup;
            Scene::PropertyShadowMap shadow;
            Scene::PropertyFog fog;
            Renderer::PropertyColorFilter filter;
            Renderer::PropertyBlur blur;
            Renderer::PropertyAntiAliasing smoothing;
            Renderer::PropertyBloom bloom;
            Renderer::PropertyDepthOfField depthOfField;
        }
        Context::Context::Create();
        device = static_cast<Renderer::RenderDeviceDX*>(Context::Context::GetRenderDevice());
        if (!device || !device->CreateDevice())
            return false;
        Renderer::ShaderSource::SetShaderFolder(Resource::ConfigFile::Instance().GetConfig().renderPBR.value
                                                    ? "enginedata/hls11pbr"
                                                    : "enginedata/hls11");
        Context::Context::LoadSharedResources();
        window = std::make_unique<Renderer::RenderWindowDX>();
        window->SetHandle(reinterpret_cast<void*>(uintptr_t(0x5100)));
        device->AddWindowSized(window.get(), kChainWidth, kChainHeight);
        Scene::RegisterWorldModule();
        root = std::make_unique<Component::Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        root->CreateComponent(EngineNames::World);
        Component::Container* eye = Child();
        camera = static_cast<Scene::Camera*>(eye->CreateComponent(EngineNames::Camera));
        camera->OnLoaded();
        Component::Container* sun = Child();
        static_cast<Scene::TransformGroup*>(sun->GetComponentBySlot(0))
            ->LookAtLocalDirection(Math3D::Vector3(0.3f, -0.5f, 1.0f));
        static_cast<Scene::Light*>(sun->CreateComponent(EngineNames::Light))->OnLoaded();

        Gpu::Texture2D* buffer = BackBuffer();
        if (!buffer)
            return false;
        Gpu::Texture2DDesc desc;
        buffer->GetDesc(&desc);
        buffer->Release();
        desc.usage = Gpu::Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = Gpu::CpuAccess::Read;
        desc.miscFlags = 0;
        device->GetDevice()->CreateTexture2D(&desc, nullptr, &staging);
        return staging != nullptr;
    }
    Component::Container* Child() { return Bench::AppendGroupChild(root.get()); }
    // Bit 0 AntiAliasing, bit 1 ColorFilter, bit 2 Blur, bit 3 Bloom, bit 4 DepthOfField.
    void AddChain(int mask) {
        if (mask & 8)
            camera->owner->AddComponent(new Renderer::Bloom);
        if (mask & 16)
            camera->owner->AddComponent(new Renderer::DepthOfField);
        if (mask & 1)
            camera->owner->AddComponent(new Renderer::AntiAliasing);
        if (mask & 2)
            camera->owner->AddComponent(new Renderer::ColorFilter);
        if (mask & 4)
            camera->owner->AddComponent(new Renderer::Blur);
    }
    Gpu::Texture2D* BackBuffer() {
        Gpu::Texture2D* buffer = nullptr;
        auto* record = device->GetState()->GetSwapChains().Find(window->GetHandle());
        if (!record || Gpu::Failed(record->swapChain->GetBuffer(0, &buffer)))
            return nullptr;
        return buffer;
    }
    // One frame, waited for through a read of the back buffer.
    void Frame() {
        window->BeginFrame();
        window->RenderWorld(root.get());
        window->Present();
        Gpu::Texture2D* buffer = BackBuffer();
        if (!buffer)
            return;
        device->GetImmediateContext()->CopyResource(staging, buffer);
        Gpu::MappedSubresource mapped;
        if (Gpu::Succeeded(device->GetImmediateContext()->Map(staging, 0, Gpu::MapType::Read, 0, &mapped)))
            device->GetImmediateContext()->Unmap(staging, 0);
        buffer->Release();
    }
    void Release() {
        Gpu::SafeRelease(staging);
        if (root)
            root->RemoveAllChildren();
        root.reset();
        if (device && window)
            device->RemoveWindow(window.get());
        window.reset();
        Context::Context::ReleaseDeviceObjects(0);
        if (device)
            device->Shutdown();
        Context::Context::DestroyAll();
    }
};

void RunChainFrames(benchmark::State& state, int effects) {
    ChainScene scene;
    if (!scene.Create()) {
        state.SkipWithError("no GPU device or engine shaders");
        scene.Release();
        return;
    }
    scene.AddChain(effects);
    scene.Frame();  // programs, targets and the rasteriser's first variants stay out of the timing
    for (auto _ : state)
        scene.Frame();
    state.SetItemsProcessed(state.iterations());
    scene.Release();
}

void ForwardFrame(benchmark::State& state) {
    RunChainFrames(state, 0);
}
BENCHMARK(ForwardFrame)->Unit(benchmark::kMillisecond);

// Argument 7: the whole chain; 1, 2 and 4: each effect alone, to see where the time goes; 8 Bloom
// and 16 depth of field, each alone.
void EffectChainFrame(benchmark::State& state) {
    RunChainFrames(state, int(state.range(0)));
}
BENCHMARK(EffectChainFrame)->Arg(7)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// RenderPBR on: the forward frame, then the deferred renderer's passes over the same scene.
void DeferredFrame(benchmark::State& state) {
    Component::TypeBool& pbr = Resource::ConfigFile::Instance().GetConfig().renderPBR;
    const bool saved = pbr.value;
    pbr.value = true;  // the value alone: the scene picks its shader set itself
    RunChainFrames(state, 0);
    pbr.value = saved;
}
BENCHMARK(DeferredFrame)->Unit(benchmark::kMillisecond);

// The 512 x 512 float picture through a staging copy into clamped 32-bit pixels.
void ReadBack512(benchmark::State& state) {
    ChainScene scene;
    if (!scene.Create()) {
        state.SkipWithError("no GPU device");
        scene.Release();
        return;
    }
    const int size = Renderer::RendererDefault::kTargetSize;
    std::vector<float> texels(size_t(size) * size * 4, 0.5f);
    Gpu::Texture2DDesc desc;
    desc.width = desc.height = uint32_t(size);
    desc.format = Gpu::Format::R32G32B32A32Float;
    desc.bindFlags = Gpu::Bind::ShaderResource | Gpu::Bind::RenderTarget;
    Gpu::SubresourceData data{texels.data(), uint32_t(size * 16), uint32_t(size * size * 16)};
    Gpu::Texture2D* source = nullptr;
    scene.device->GetDevice()->CreateTexture2D(&desc, &data, &source);
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (auto _ : state) {
        const bool copied = Renderer::RendererDefault::ReadBackTarget(
            scene.device->GetDevice(), scene.device->GetImmediateContext(), source, pixels.data());
        benchmark::DoNotOptimize(copied);
    }
    state.SetItemsProcessed(state.iterations() * size * size);
    Gpu::SafeRelease(source);
    scene.Release();
}
BENCHMARK(ReadBack512)->Unit(benchmark::kMillisecond);

}  // namespace
