// The camera's post-effect chain at 1280 x 716: a World frame drawn through AntiAliasing,
// ColorFilter and Blur, through Bloom, through depth of field, and through the deferred renderer
// (RenderPBR on), each against the forward frame of the same scene (the floor: the sky background
// and a sun through the default renderer); and the 512 x 512 read-back of an effect's picture into
// 32-bit pixels. Frames are timed until the device has finished them.
// Each Blur and Bloom pass is also timed alone beside its floor: a raw GL full-screen pass with the
// same taps, texel formats and target size in the same binary (ratios as counters). Run with
// LP_NUM_THREADS=0 for counts and times that do not depend on the rasteriser's threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
#include "platform/gpu/GlReferencePasses.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "Resource/ConfigFile.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/BlurTables.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/DeferredPBRRendeFrameTest.h"
#include "render/DepthOfField.h"
#include "render/EffectConstants.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameProgramBuffer.h"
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
    Scene::World* world = nullptr;
    Gpu::Texture2D* staging = nullptr;
    Renderer::Blur* blur = nullptr;
    Renderer::Bloom* bloom = nullptr;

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
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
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
            camera->owner->AddComponent(bloom = new Renderer::Bloom);
        if (mask & 16)
            camera->owner->AddComponent(new Renderer::DepthOfField);
        if (mask & 1)
            camera->owner->AddComponent(new Renderer::AntiAliasing);
        if (mask & 2)
            camera->owner->AddComponent(new Renderer::ColorFilter);
        if (mask & 4)
            camera->owner->AddComponent(blur = new Renderer::Blur);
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

// One pass of Blur or Bloom alone, drawn again and again after a whole frame made its targets and
// programs, beside its floor: a raw GL pass with the same taps, texel formats and target size.
struct EffectPass {
    const char* name;
    int effect;  // the AddChain bit: 4 Blur, 8 Bloom; 0 the deferred renderer (RenderPBR on)
    // The engine's draw of the pass with the effect's constants for it.
    std::function<void(ChainScene&, Renderer::ShaderComponentLinkSet*)> draw;
    // Sizes as the window's divided by these; a target divisor of 0 is the window's own 8-bit picture,
    // a source divisor of 0 the deferred renderer's square light-depth map.
    int sourceDivisors[Gpu::GlReferencePasses::kMaxSources];
    int sourceCount;
    int targetDivisor;
    // Taps along no axis (one tap), x (1) or y (2), from the offset table of window / tableDivisor.
    int axis;
    int tableDivisor;
    // Whether the engine samples the sources anisotropically (a source of another size than the target).
    bool anisotropic;
};

using Links = Renderer::ShaderComponentLinkSet;

const std::vector<EffectPass>& EffectPasses() {
    const int w = kChainWidth, h = kChainHeight;
    static const std::vector<EffectPass> passes = {
        {"BlurHorizontalHalf",
         4,
         [=](ChainScene& s, Links* l) {
             s.blur->DrawPass(s.blur->sceneBuffer.get(), s.blur->horizontalBuffer.get(), w / 2, h / 2,
                              *s.blur->horizontalProgram, l);
         },
         {1},
         1,
         2,
         1,
         1,
         true},
        {"BlurVerticalHalf",
         4,
         [=](ChainScene& s, Links* l) {
             s.blur->DrawPass(s.blur->horizontalBuffer.get(), s.blur->verticalBuffer.get(), w / 2, h / 2,
                              *s.blur->verticalProgram, l);
         },
         {2},
         1,
         2,
         2,
         1,
         false},
        {"BlurToWindow",
         4,
         [](ChainScene& s, Links* l) { s.blur->DrawToTarget(s.blur->verticalBuffer.get(), l); },
         {2},
         1,
         0,
         0,
         1,
         true},
        {"BloomExtract",
         8,
         [=](ChainScene& s, Links* l) {
             s.bloom->DrawPass(s.bloom->sceneBuffer.get(), s.bloom->glowMap.get(), w, h,
                               *s.bloom->extractProgram, l);
         },
         {1},
         1,
         1,
         0,
         1,
         false},
        {"BloomReduceHalf",
         8,
         [=](ChainScene& s, Links* l) {
             s.bloom->DrawPass(s.bloom->glowMap.get(), s.bloom->glowHalf.get(), w / 2, h / 2,
                               *s.bloom->halfReduceProgram, l);
         },
         {1},
         1,
         2,
         0,
         1,
         true},
        {"BloomHorizontalFull",
         8,
         [=](ChainScene& s, Links* l) {
             s.bloom->DrawPass(s.bloom->glowMap.get(), s.bloom->blurFullH.get(), w, h,
                               *s.bloom->fullHorizontalProgram, l);
         },
         {1},
         1,
         1,
         1,
         1,
         false},
        {"BloomVerticalFull",
         8,
         [=](ChainScene& s, Links* l) {
             s.bloom->DrawPass(s.bloom->blurFullH.get(), s.bloom->blurFull.get(), w, h,
                               *s.bloom->fullVerticalProgram, l);
         },
         {1},
         1,
         1,
         2,
         1,
         false},
        {"BloomHorizontalHalf",
         8,
         [=](ChainScene& s, Links* l) {
             s.bloom->DrawPass(s.bloom->glowHalf.get(), s.bloom->blurHalfH.get(), w / 2, h / 2,
                               *s.bloom->halfHorizontalProgram, l);
         },
         {2},
         1,
         2,
         1,
         2,
         false},
        {"BloomVerticalQuarter",
         8,
         [=](ChainScene& s, Links* l) {
             s.bloom->DrawPass(s.bloom->blurQuarterH.get(), s.bloom->blurQuarter.get(), w / 4, h / 4,
                               *s.bloom->quarterVerticalProgram, l);
         },
         {4},
         1,
         4,
         2,
         4,
         false},
        {"BloomCombine",
         8,
         [](ChainScene& s, Links*) { s.bloom->CombineGlowLevels(); },
         {1, 2, 4},
         3,
         1,
         0,
         1,
         true},
        {"BloomComposite",
         8,
         [](ChainScene& s, Links* l) { s.bloom->CompositeSceneAndGlow(l); },
         {1, 1},
         2,
         1,
         0,
         1,
         false},
        {"DeferredLighting",
         0,
         [](ChainScene& s, Links*) {
             Renderer::DeferredPBRRendeFrameTest* r = s.camera->deferredPbrRenderer.get();
             Renderer::RenderFrameBuffer* const buffers[4] = {&r->gBuffer0, &r->gBuffer1, &r->gBuffer2,
                                                              &r->lightDepthBuffer};
             Renderer::DrawDeferredLighting(r->program, buffers, s.camera, s.world);
         },
         {1, 1, 1, 0},
         4,
         0,
         0,
         1,
         true},
        {"BloomToWindow",
         8,
         [](ChainScene& s, Links* l) { s.bloom->DrawToTarget(s.bloom->finalImage.get(), l); },
         {1},
         1,
         0,
         0,
         1,
         false},
    };
    return passes;
}

// Wall and thread-CPU milliseconds of each engine pass, for its floor's ratios (each floor runs right
// after its pass). With LP_NUM_THREADS=0 the rasteriser works on the calling thread, so the CPU
// ratio holds the whole pass and is steadier on a loaded machine.
struct PassMs {
    double wall = 0;
    double cpu = 0;
};
std::map<std::string, PassMs>& EnginePassMs() {
    static std::map<std::string, PassMs> ms;
    return ms;
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The timed passes' work apart from the warm-up's, for instruction counts:
// callgrind --collect-atstart=no --toggle-collect='*Timed<*' (with LP_NUM_THREADS=0 the
// rasteriser runs on this thread), divided by the iterations.
template <typename Work>
__attribute__((noinline)) void Timed(Work&& work) {
    work();
}

// Times draw() followed by a wait for the device over the benchmark's iterations.
template <class Draw>
PassMs TimePass(benchmark::State& state, Draw draw) {
    PassMs ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        Timed([&] {
            draw();
            Gpu::GlReferencePasses::Finish();
        });
        ms.cpu += ThreadCpuMs() - cpuStart;
        ms.wall +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ms.wall /= double(state.iterations());
    ms.cpu /= double(state.iterations());
    return ms;
}

// The effect's tables and constants as its Apply sends them for a pass from the table of window / divisor.
struct PassTables {
    Math3D::Vector4 horizontal[Renderer::kBlurTableSize];
    Math3D::Vector4 vertical[Renderer::kBlurTableSize];
    Math3D::Vector4 weights[Renderer::kBlurTableSize];
    int taps = 0;
    Renderer::EffectConstants constants;

    PassTables(const ChainScene& scene, int effect, int divisor) {
        if (effect == 0) {
            taps = 1;  // the deferred lighting pass: one tap of each buffer, its own constants
            return;
        }
        const bool isBlur = effect == 4;
        taps = isBlur ? scene.blur->property.sampleCount.value : scene.bloom->property.sampleCount.value;
        const float amount =
            isBlur ? scene.blur->property.blurAmount.value : scene.bloom->property.blurAmount.value;
        const float gamma = isBlur ? scene.blur->property.gamma.value : scene.bloom->property.gamma.value;
        // Blur's offsets are in texels of the full picture whatever the pass's size; Bloom's in its own.
        Renderer::ComputeBlurOffsets(horizontal, vertical, taps, float(kChainWidth) / float(divisor),
                                     float(kChainHeight) / float(divisor));
        Renderer::ComputeBlurWeights(weights, taps, amount);
        constants.Add("BlurAmount", Math3D::Vector4(amount, 0, 0, 0));
        constants.Add("SampleCount", Math3D::Vector4(float(taps), 0, 0, 0));
        constants.Add("Gamma", Math3D::Vector4(gamma, 0, 0, 0));
        constants.AddArray("HorizontalOffsets", horizontal, Renderer::kBlurTableSize);
        constants.AddArray("VerticalOffsets", vertical, Renderer::kBlurTableSize);
        constants.AddArray("SampleWeights", weights, Renderer::kBlurTableSize);
        if (!isBlur) {
            const Renderer::PropertyBloom& p = scene.bloom->property;
            constants.Add("BloomThreshold", Math3D::Vector4(p.bloomThreshold.value, 0, 0, 0));
            constants.Add("BloomIntensity", Math3D::Vector4(p.bloomIntensity.value, 0, 0, 0));
            constants.Add("BloomSaturation", Math3D::Vector4(p.bloomSaturation.value, 0, 0, 0));
            constants.Add("SceneIntensity", Math3D::Vector4(p.sceneIntensity.value, 0, 0, 0));
            constants.Add("SceneSaturation", Math3D::Vector4(p.sceneSaturation.value, 0, 0, 0));
        }
    }
};

// RenderPBR on for the deferred renderer's pass while it lives, as DeferredFrame does.
struct PbrWhile {
    explicit PbrWhile(bool on) : setting(Resource::ConfigFile::Instance().GetConfig().renderPBR) {
        saved = setting.value;
        setting.value = on;
    }
    ~PbrWhile() { setting.value = saved; }
    Component::TypeBool& setting;
    bool saved = false;
};

void EnginePass(benchmark::State& state, const EffectPass& pass) {
    PbrWhile pbr(pass.effect == 0);
    ChainScene scene;
    if (!scene.Create()) {
        state.SkipWithError("no GPU device or engine shaders");
        scene.Release();
        return;
    }
    scene.AddChain(pass.effect);
    scene.Frame();  // targets, programs and the effect's frame state
    PassTables tables(scene, pass.effect, pass.tableDivisor);
    pass.draw(scene, tables.constants.GetLinks());
    Gpu::GlReferencePasses::Finish();
    const PassMs ms = TimePass(state, [&] { pass.draw(scene, tables.constants.GetLinks()); });
    EnginePassMs()[pass.name] = ms;
    state.counters["cpu_ms"] = benchmark::Counter(ms.cpu);
    scene.Release();
}

void FloorPass(benchmark::State& state, const EffectPass& pass) {
    PbrWhile pbr(pass.effect == 0);
    ChainScene scene;
    if (!scene.Create()) {
        state.SkipWithError("no GPU device");
        scene.Release();
        return;
    }
    scene.AddChain(pass.effect);
    scene.Frame();
    {
        PassTables tables(scene, pass.effect, pass.tableDivisor);
        Gpu::GlReferencePasses floor;
        Gpu::GlReferencePasses::PassDesc desc;
        auto size = [](int divisor, int full) { return uint32_t(full / (divisor ? divisor : 1)); };
        desc.sourceCount = pass.sourceCount;
        for (int i = 0; i < pass.sourceCount; ++i) {
            const int d = pass.sourceDivisors[i];
            const uint32_t square = Renderer::DeferredPBRRendeFrameTest::kLightDepthSize;
            desc.sources[i] =
                floor.AddTarget(d ? size(d, kChainWidth) : square, d ? size(d, kChainHeight) : square, true);
        }
        desc.target = floor.AddTarget(size(pass.targetDivisor, kChainWidth),
                                      size(pass.targetDivisor, kChainHeight), pass.targetDivisor != 0);
        desc.taps = pass.axis == 0 ? 1 : tables.taps;
        for (int i = 0; i < desc.taps && pass.axis != 0; ++i) {
            const Math3D::Vector4& offset = pass.axis == 1 ? tables.horizontal[i] : tables.vertical[i];
            desc.offsets[i][0] = offset.x;
            desc.offsets[i][1] = offset.y;
            desc.weights[i] = tables.weights[i].x;
        }
        if (pass.axis == 0)
            desc.weights[0] = 1.0f / float(pass.sourceCount);
        desc.anisotropic = pass.anisotropic;
        const int index = floor.AddPass(desc);
        if (index < 0) {
            state.SkipWithError("the floor's GL program did not build");
        } else {
            floor.Run(index);
            Gpu::GlReferencePasses::Finish();
            const PassMs ms = TimePass(state, [&] { floor.Run(index); });
            state.counters["cpu_ms"] = benchmark::Counter(ms.cpu);
            state.counters["taps"] = benchmark::Counter(desc.taps * desc.sourceCount);
            const auto engine = EnginePassMs().find(pass.name);
            if (engine != EnginePassMs().end() && ms.wall > 0 && ms.cpu > 0) {
                state.counters["engine_over_floor"] = benchmark::Counter(engine->second.wall / ms.wall);
                state.counters["cpu_engine_over_floor"] = benchmark::Counter(engine->second.cpu / ms.cpu);
            }
        }
    }
    scene.Release();
}

// Engine pass and floor pass side by side, one pair per pass.
const bool gPassesRegistered = [] {
    for (const EffectPass& pass : EffectPasses()) {
        benchmark::RegisterBenchmark((std::string("EffectPass/") + pass.name).c_str(), EnginePass, pass)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("FloorPass/") + pass.name).c_str(), FloorPass, pass)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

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
