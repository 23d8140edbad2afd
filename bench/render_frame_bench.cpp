// One window frame at 1280 x 716 with N lit cubes (--cubes=N, 1,000 unless
// given; --layout=peers for the grid and view other engines are measured in): the background pass (the painted sky's program, as a camera with
// BackgroundType 2 and no environment texture picks it; the texture sky's program
// and no background pass as the other cases, so the sky's share stays visible),
// drawn after the cubes with a less-or-equal depth test as the camera holds the sky
// back behind opaque draws (and drawn first, as before, as a case of its own)
// and one "Default" draw per cube through its link
// set (screen, camera-like constants, lights), the way every scene draw binds
// its program, applies its providers and draws. Reported as engine CPU time
// (submission) and GL time (waiting for the device), against the floor: the
// same cubes, grid and camera drawn by direct GL calls in the same context, one
// program, one vertex array, a matrix uniform and an indexed draw per cube; with
// sky:1 and sky:2 the floor draws the painted or the map's sky after them in a
// program of its own (the same maths, one view ray per corner), the sky pass's floor.
// constant_registers_per_draw: the vec4 constant registers the GPU layer sends a draw.
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VL_BENCH_CALLGRIND 1
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/SharedResource.h"
#include "Resource/Texture/Base/PropertyTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Scene/Camera.h"
#include "Scene/DeclaredConstants.h"
#include "Scene/DrawableComponent.h"
#include "Scene/Light.h"
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/EngineNames.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/GlReferenceCubes.h"
#include "platform/gpu/GlReferenceReplay.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderWindowDX.h"
#include "render/ShaderConstantSlots.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

namespace {

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 716;
int gCubes = 1000;
// Milliseconds per frame of the engine benchmarks (by background case), for the floor's ratios.
double gEngineFrameMs[6] = {};
double gSceneFrameMs = 0;

// The view of every case: the eye, the point it looks at, the tangent of half the vertical angle
// (the scene camera gets it as its focal length) and the depth range, so that the floor, the
// engine frame and the scene frame all draw the same picture. --layout=peers sets the other view.
Math3D::Vector3 gEye(0, 20, -40);
Math3D::Vector3 gTarget(0, 0, 0);
float gTanHalfFovY = 0.4f;
float gNear = 0.05f;
float gFar = 2000.0f;
// The share of pixels the scene and the floor may cover differently (edge pixels whose matrices
// round otherwise).
constexpr double kCoverageTolerance = 0.002;

struct Placement {
    float x, y, z, scale;
};

// Where cube i of count stands on the floor, and its size: a grid filling a 36 x 48 patch that
// the view holds whole, cubes shrinking with their spacing beyond a few hundred, so that every
// count draws every cube and covers about the same pixels.
Placement FloorPatchPlacement(int i, int count) {
    constexpr float kPatchWidth = 36, kPatchDepth = 48;
    const int columns = std::max(1, int(std::lround(std::sqrt(double(count) * kPatchWidth / kPatchDepth))));
    const int rows = (count + columns - 1) / columns;
    const float spacing = std::min(kPatchWidth / float(columns), kPatchDepth / float(rows));
    constexpr float kPatchLeft = -18, kPatchNear = -18;
    return {kPatchLeft + spacing * (float(i % columns) + 0.5f), 0,
            kPatchNear + spacing * (float(i / columns) + 0.5f), std::min(1.0f, spacing / 2)};
}

// The layout other engines' figures are measured in: cubes of edge 1 at a pitch of 2 on the plane
// z = 0, in a grid shaped like the screen and centred on the origin, seen head-on from -z at 72
// degrees, near 1, far 3000, from just far enough that the grid's cells (half a pitch around
// each cube) fill the view.
struct PeersGrid {
    explicit PeersGrid(int count)
        : columns(std::max(1, int(std::lround(std::sqrt(double(count) * kWidth / kHeight))))),
          rows((count + columns - 1) / columns) {}
    int columns, rows;
};

Placement PeersPlacement(int i, int count) {
    const PeersGrid grid(count);
    return {2 * float(i % grid.columns) - float(grid.columns - 1),
            float(grid.rows - 1) - 2 * float(i / grid.columns), 0, 1};
}

void UsePeersLayout(int count) {
    const PeersGrid grid(count);
    gTanHalfFovY = float(std::tan(36.0 * 3.14159265358979 / 180));
    gNear = 1;
    gFar = 3000;
    const float aspect = float(kWidth) / float(kHeight);
    const float distance = std::max(float(grid.columns) / (gTanHalfFovY * aspect), float(grid.rows) / gTanHalfFovY);
    // The cubes' near faces stand half an edge in front of the plane.
    gEye = Math3D::Vector3(0, 0, -(distance + 0.5f));
    gTarget = Math3D::Vector3(0, 0, 0);
}

Placement (*gPlacement)(int, int) = FloorPatchPlacement;

Placement CubePlacement(int i, int count) { return gPlacement(i, count); }

// The timed frames' work apart from the warm-up's, for instruction counts of whole frames:
// callgrind --collect-atstart=no --toggle-collect='*Timed<*' (with LP_NUM_THREADS=0 the
// rasteriser runs on this thread), divided by the iterations.
template <typename Work>
__attribute__((noinline)) void Timed(Work&& work) {
    work();
}

// Whether the program runs under valgrind.
bool Counting() {
#ifdef VL_BENCH_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// Under callgrind (run with --instr-atstart=no) only the timed loops are instrumented, so that
// building the device and the shaders runs at the tool's uninstrumented speed; the timed frames
// of one run of a benchmark then go to a dump of their own, named after the benchmark and its
// frames (scripts/frame-instructions reads them). Elsewhere both do nothing.
void StartTimedInstructions() {
#ifdef VL_BENCH_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
#endif
}

void DumpTimedInstructions(const std::string& benchmark, int64_t frames) {
#ifdef VL_BENCH_CALLGRIND
    CALLGRIND_STOP_INSTRUMENTATION;
    const std::string name = benchmark + " frames=" + std::to_string(frames);
    CALLGRIND_DUMP_STATS_AT(name.c_str());
#else
    (void)benchmark;
    (void)frames;
#endif
}

// Constant registers the GPU layer sends per draw between its construction and PerDraw: what a
// driver copies for the draws' constants.
struct ConstantTraffic {
    explicit ConstantTraffic(Gpu::DeviceContext* context)
        : context(context), registers(context->ConstantRegistersSent()), draws(context->DrawCount()) {}
    double PerDraw() const {
        const uint64_t drawn = context->DrawCount() - draws;
        return drawn ? double(context->ConstantRegistersSent() - registers) / double(drawn) : 0.0;
    }
    Gpu::DeviceContext* context;
    uint64_t registers, draws;
};

// The camera and light constants shared by every draw of the frame, written as the engine's camera
// writes its own: by their places in the program, found once per program build, never by name in a
// frame (the names are the engine's name table's).
struct FrameLink : ShaderComponentLink {
    enum Constant {
        kViewProj,
        kViewProjInverse,
        kCameraPos,
        kDrawPhase,
        kBackgroundType,
        kLightFactor,
        kLightColor,
        kDiffuseColor,
        kConstantCount
    };
    void ApplyShaderConstants(ShaderProgram& p) override {
        static const InternString names[kConstantCount] = {
            EngineNames::ViewProj,   EngineNames::ViewProjInverse, EngineNames::CameraPos,
            EngineNames::DrawPhase,  EngineNames::BackgroundType,  EngineNames::LightFactor,
            EngineNames::LightColor, EngineNames::DiffuseColor};
        const Scene::DeclaredConstants::Places& at = declared.For(p, names, kConstantCount);
        const float cameraPos[4] = {gEye.x, gEye.y, gEye.z, 1};
        const float drawPhase[4] = {0, 0, 0, 0};
        const float backgroundType[4] = {2, 0, 0, 0};
        const float diffuse[4] = {0.8f, 0.6f, 0.4f, 1};
        at.WriteMatrix(kViewProj, viewProj);
        at.WriteMatrix(kViewProjInverse, viewProjInverse);
        at.Write(kCameraPos, cameraPos, 16);
        at.Write(kDrawPhase, drawPhase, 16);
        at.Write(kBackgroundType, backgroundType, 16);
        at.Write(kLightFactor, lights, 17 * 16);
        at.Write(kLightColor, colours, 16 * 16);
        at.Write(kDiffuseColor, diffuse, 16);
    }
    // As the engine's providers do: a new stamp whenever the values change, so that programs
    // keep what they hold of them.
    uint64_t ConstantsStamp() override { return stamp; }
    Math3D::Matrix viewProj;
    Math3D::Matrix viewProjInverse;
    Math3D::Vector4 lights[17];
    Math3D::Vector4 colours[16];
    Scene::DeclaredConstants declared;
    uint64_t stamp = 0;
};

// The environment map the camera's sky reads (its default, the scene path's), with its gamma.
struct SkyLink : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& p) override {
        p.SetVector4(EngineNames::BackgroundGamma, Math3D::Vector4(gamma, 0, 0, 0));
        p.SetTexture(EngineNames::TextureBackground, view);
    }
    Gpu::ShaderResourceView* view = nullptr;
    float gamma = 1;
};

// The shared environment texture (loads the shared resources); null without them.
Resource::Texture* EnvironmentTexture() {
    Context::Context::LoadSharedResources();
    Resource::SharedResource* shared = Resource::SharedResource::Current();
    Resource::Texture* texture =
        shared ? shared->GetDefaultTexture(Resource::SharedResource::kEnvironment) : nullptr;
    return texture && texture->GetImpl() && texture->GetImpl()->GetView() ? texture : nullptr;
}

// Where one cube stands, written as a transform group writes it: by places found once per program.
struct ObjectLink : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& p) override {
        static const InternString names[] = {EngineNames::World, EngineNames::WorldInverse};
        if (!slots.Resolve(p, names, 2))
            return;
        slots.WriteMatrix(0, world);
        slots.WriteMatrix(1, world);
    }
    Math3D::Matrix world;
    Renderer::ShaderConstantSlots slots;
};

struct Frame {
    RenderDeviceDX* device = nullptr;
    std::unique_ptr<RenderWindowDX> window;
    std::unique_ptr<Resource::ResourceShaderProgram> defaultProgram;
    std::unique_ptr<Resource::ResourceShaderProgram> backgroundProgram;
    std::unique_ptr<VertexBuffer> cube;
    std::unique_ptr<VertexBuffer> quad;
    FrameLink frameLink;
    SkyLink skyLink;
    std::vector<ObjectLink> objects;
    Gpu::Texture2D* staging = nullptr;
    bool drawBackground = true;
    // The sky after the cubes, its depth test less-or-equal; else first, into the cleared depth.
    bool skyAfterCubes = true;
    Gpu::DepthStencilState* cubeDepth = nullptr;
    Gpu::DepthStencilState* skyAfterCubesDepth = nullptr;

    // backgroundPixel: the background pass's pixel shader; null draws no background pass.
    bool Create(const char* backgroundPixel = "BackgroundPaintedSky") {
        drawBackground = backgroundPixel != nullptr;
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        {
            // The scene groups' class defaults outlive every render context: build them while
            // none is current.
            Scene::PropertyLight light;
            Scene::PropertyCamera camera;
            Scene::PropertyShadowMap shadow;
            Scene::PropertyFog fog;
        }
        Context::Context::Create();
        device = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
        if (!device || !device->CreateDevice())
            return false;
        window = std::make_unique<RenderWindowDX>();
        window->SetHandle(reinterpret_cast<void*>(uintptr_t(0x5000)));
        device->AddWindowSized(window.get(), kWidth, kHeight);
        ShaderSource::SetShaderFolder("enginedata/hls11");
        defaultProgram = std::make_unique<Resource::ResourceShaderProgram>();
        backgroundProgram = std::make_unique<Resource::ResourceShaderProgram>();
        if (!defaultProgram->Load(InternString("Default"), InternString("Default")) ||
            !backgroundProgram->Load(
                InternString("Background"),
                InternString(backgroundPixel ? backgroundPixel : "BackgroundPaintedSky")))
            return false;
        BuildCube();
        BuildQuad();
        Math3D::Matrix view, proj;
        view.LookAtLH(gEye, gTarget, Math3D::Vector3(0, 1, 0));
        proj.PerspectiveLH(2 * gTanHalfFovY * gNear * kWidth / kHeight, 2 * gTanHalfFovY * gNear, gNear,
                           gFar);
        view.Multiply(frameLink.viewProj, proj);
        frameLink.viewProjInverse = frameLink.viewProj.Inverse();
        frameLink.lights[0] = Math3D::Vector4(0.3f, -1, 0.2f, 1);
        frameLink.colours[0] = Math3D::Vector4(1, 1, 1, 0);
        frameLink.stamp = ShaderComponentLink::NewConstantsStamp();
        objects.resize(size_t(gCubes));
        for (int i = 0; i < gCubes; ++i) {
            const Placement at = CubePlacement(i, gCubes);
            Math3D::Matrix& world = objects[size_t(i)].world;
            world.Translation(at.x, at.y, at.z);
            world.m[0] = world.m[5] = world.m[10] = at.scale;
        }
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
        Gpu::DepthStencilDesc depth;
        device->GetDevice()->CreateDepthStencilState(&depth, &cubeDepth);
        depth.depthFunc = Gpu::Comparison::LessEqual;
        device->GetDevice()->CreateDepthStencilState(&depth, &skyAfterCubesDepth);
        return staging != nullptr && cubeDepth && skyAfterCubesDepth;
    }

    Gpu::Texture2D* BackBuffer() {
        Gpu::Texture2D* buffer = nullptr;
        auto* record = device->GetState()->GetSwapChains().Find(window->GetHandle());
        if (!record || Gpu::Failed(record->swapChain->GetBuffer(0, &buffer)))
            return nullptr;
        return buffer;
    }

    void BuildCube() {
        static const float face[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
        cube = std::make_unique<VertexBuffer>();
        cube->SetProgram(defaultProgram->GetProgram());
        VertexBufferImpl& impl = *cube->GetImpl();
        // Four corners a face and two triangles over them, drawn indexed as the floor draws.
        impl.Allocate(24);
        uint16_t indices[36];
        int v = 0;
        for (const auto& n : face) {
            // Two axes spanning the face, ordered so that the face winds clockwise seen from outside.
            const Math3D::Vector3 normal(n[0], n[1], n[2]);
            const Math3D::Vector3 a =
                std::fabs(n[1]) > 0.5f ? Math3D::Vector3(1, 0, 0) : Math3D::Vector3(0, 1, 0);
            Math3D::Vector3 b;
            a.Cross(b, normal);
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i)
                indices[v / 4 * 6 + i] = uint16_t(v + order[i]);
            for (int k = 0; k < 4; ++k) {
                const float p[3] = {0.5f * (n[0] + corners[k][0] * a.x + corners[k][1] * b.x),
                                    0.5f * (n[1] + corners[k][0] * a.y + corners[k][1] * b.y),
                                    0.5f * (n[2] + corners[k][0] * a.z + corners[k][1] * b.z)};
                std::memcpy(impl.AttributeAddress(v, InternString("Position")), p, sizeof p);
                if (float* out = impl.AttributeAddress(v, InternString("Normal")))
                    std::memcpy(out, n, sizeof n);
                ++v;
            }
        }
        impl.UploadIndices16(36, indices);
    }

    void BuildQuad() {
        quad = std::make_unique<VertexBuffer>();
        quad->SetProgram(backgroundProgram->GetProgram());
        VertexBufferImpl& impl = *quad->GetImpl();
        impl.Allocate(4);
        const float corners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
        for (int v = 0; v < 4; ++v)
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), corners[v], sizeof corners[v]);
    }

    // The engine's share of a frame; the device may still be drawing when it returns.
    __attribute__((noinline)) void Submit() {
        window->BeginFrame();
        device->ClearAll(Math3D::Color(0.1f, 0.1f, 0.2f, 1), 1.0f, 0);
        Gpu::DeviceContext* context = device->GetImmediateContext();
        context->OMSetDepthStencilState(cubeDepth, 0);
        if (drawBackground && !skyAfterCubes)
            DrawSky();
        DrawCubes();
        if (drawBackground && skyAfterCubes) {
            context->OMSetDepthStencilState(skyAfterCubesDepth, 0);
            DrawSky();
        }
        window->Present();
    }

    void DrawSky() {
        ShaderProgram& background = *backgroundProgram->GetProgram();
        ShaderComponentLinkSet backgroundLinks;
        backgroundLinks.Add(&window->screen);
        backgroundLinks.Add(&frameLink);
        if (skyLink.view)
            backgroundLinks.Add(&skyLink);
        background.GetImpl()->Bind();
        backgroundLinks.Apply(background, 0);
        background.GetImpl()->GetPixelObject()->BindTextures();
        quad->GetImpl()->Draw(4, PrimitiveTriangleStrip);
    }

    void DrawCubes() {
        ShaderProgram& program = *defaultProgram->GetProgram();
        for (ObjectLink& object : objects) {
            ShaderComponentLinkSet links;
            links.Add(&window->screen);
            links.Add(&frameLink);
            links.Add(&object);
            program.GetImpl()->Bind();
            links.Apply(program, 0);
            program.GetImpl()->GetPixelObject()->BindTextures();
            cube->GetImpl()->DrawIndexed();
        }
    }

    // Each cube's link set, bind and textures without its draw: the engine's per-draw CPU work
    // alone, for instruction counts (callgrind --toggle-collect='*Frame::SetUpCubes*'; a whole
    // frame is Frame::Submit or Frame::RenderScene with Frame::Finish).
    __attribute__((noinline)) void SetUpCubes() { SetUpCubesBody(); }
    void SetUpCubesBody() {
        ShaderProgram& program = *defaultProgram->GetProgram();
        for (ObjectLink& object : objects) {
            ShaderComponentLinkSet links;
            links.Add(&window->screen);
            links.Add(&frameLink);
            links.Add(&object);
            program.GetImpl()->Bind();
            links.Apply(program, 0);
            program.GetImpl()->GetPixelObject()->BindTextures();
        }
    }

    // One frame of a scene through the window's cameras.
    __attribute__((noinline)) void RenderScene(Component::Container* root) {
        window->BeginFrame();
        window->RenderWorld(root);
        window->Present();
    }

    // The window's picture as RGBA8 rows, top row first; empty when it cannot be read.
    std::vector<uint8_t> ReadImage() {
        std::vector<uint8_t> image;
        Gpu::Texture2D* buffer = BackBuffer();
        if (!buffer)
            return image;
        Gpu::DeviceContext* context = device->GetImmediateContext();
        context->CopyResource(staging, buffer);
        Gpu::MappedSubresource mapped;
        if (Gpu::Succeeded(context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped))) {
            image.resize(size_t(kWidth) * kHeight * 4);
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(&image[size_t(y) * kWidth * 4],
                            static_cast<const uint8_t*>(mapped.data) + size_t(y) * mapped.rowPitch,
                            size_t(kWidth) * 4);
            context->Unmap(staging, 0);
        }
        buffer->Release();
        return image;
    }

    // Every cube's world matrix, one after the other, as the floor takes them.
    std::vector<float> Worlds() const {
        std::vector<float> worlds(objects.size() * 16);
        for (size_t i = 0; i < objects.size(); ++i)
            std::memcpy(&worlds[i * 16], objects[i].world.m, 64);
        return worlds;
    }

    // Waits until the device has drawn everything submitted.
    __attribute__((noinline)) void Finish() {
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
        Gpu::SafeRelease(cubeDepth);
        Gpu::SafeRelease(skyAfterCubesDepth);
        quad.reset();
        cube.reset();
        defaultProgram.reset();
        backgroundProgram.reset();
        if (device && window)
            device->RemoveWindow(window.get());
        window.reset();
        Context::Context::ReleaseDeviceObjects(0);
        if (device)
            device->Shutdown();
        Context::Context::DestroyAll();
    }
};

// Arg: 0 the painted sky (what the camera draws without an environment texture), 1 the texture
// sky's program with nothing bound (what it drew before), 2 no background pass, 3 the painted sky
// drawn first (before the camera held it back), 4 the texture sky drawn first, 5 the texture sky
// reading the camera's default environment map (as the scene path draws it).
void EngineFrame(benchmark::State& state) {
    static const char* const kBackgrounds[] = {"BackgroundPaintedSky", "BackgroundSky", nullptr,
                                               "BackgroundPaintedSky", "BackgroundSky", "BackgroundSky"};
    Frame frame;
    frame.skyAfterCubes = state.range(0) < 3 || state.range(0) == 5;
    if (!frame.Create(kBackgrounds[state.range(0)])) {
        state.SkipWithError("no GPU device or engine shaders");
        frame.Release();
        return;
    }
    if (state.range(0) == 5) {
        Resource::Texture* environment = EnvironmentTexture();
        if (!environment) {
            state.SkipWithError("no environment texture");
            frame.Release();
            return;
        }
        frame.skyLink.view = environment->GetImpl()->GetView();
        frame.skyLink.gamma = environment->GetProperties().textureGamma.value;
    }
    frame.Submit();  // the rasteriser's first variants stay out of the timing
    frame.Finish();
    const ConstantTraffic traffic(frame.device->GetImmediateContext());
    double cpu = 0, gl = 0;
    StartTimedInstructions();
    for (auto _ : state) {
        const auto start = Clock::now();
        Timed([&] { frame.Submit(); });
        const auto submitted = Clock::now();
        Timed([&] { frame.Finish(); });
        const auto done = Clock::now();
        cpu += std::chrono::duration<double, std::milli>(submitted - start).count();
        gl += std::chrono::duration<double, std::milli>(done - submitted).count();
    }
    DumpTimedInstructions("EngineFrame/background:" + std::to_string(state.range(0)), state.iterations());
    state.counters["engine_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
    state.counters["gl_wait_ms"] = benchmark::Counter(gl / double(state.iterations()));
    state.counters["cubes"] = benchmark::Counter(gCubes);
    state.counters["constant_registers_per_draw"] = benchmark::Counter(traffic.PerDraw());
    state.SetItemsProcessed(state.iterations() * gCubes);
    gEngineFrameMs[state.range(0)] = (cpu + gl) / double(state.iterations());
    frame.Release();
}
BENCHMARK(EngineFrame)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond);

// The per-draw CPU work of EngineFrame without the draws (see Frame::SetUpCubes).
void EngineDrawSetUp(benchmark::State& state) {
    Frame frame;
    if (!frame.Create()) {
        state.SkipWithError("no GPU device or engine shaders");
        frame.Release();
        return;
    }
    frame.SetUpCubesBody();  // the shader copies are made outside the timing
    for (auto _ : state)
        frame.SetUpCubes();
    state.counters["cubes"] = benchmark::Counter(gCubes);
    state.SetItemsProcessed(state.iterations() * gCubes);
    frame.Release();
}
BENCHMARK(EngineDrawSetUp)->Unit(benchmark::kMillisecond);

// The same 1,000 cubes as a scene: each a container with its group and a drawable, a camera and a
// directional light, drawn through RenderWindow::RenderWorld (draw list, cull, sort, link sets).
// The draw list is built once and kept while nothing changes (moving:0), or built again every
// frame because one cube moves (moving:1); the camera's default sky (the environment texture's);
// without or with the camera's shadow map (shadow:1: the light's view draws the cubes first).
class SceneCube : public Scene::DrawableComponent {
public:
    SceneCube(Resource::ResourceShaderProgram* program, VertexBuffer* cube) : program(program), cube(cube) {
        shown = true;
    }
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override {
        out = Geometry::BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
        return out;
    }
    void ApplyShaderConstants(ShaderProgram& p) override {
        p.SetColor(EngineNames::DiffuseColor, Math3D::Color(0.8f, 0.6f, 0.4f, 1));
    }
    // Opaque and depth-tested as a mesh whose material writes depth with the less test: the camera
    // holds the sky back behind the cubes.
    bool DrawsBeforeBackground(Scene::Camera*) override { return true; }
    bool Draw(Scene::Camera* camera, ShaderComponentLinkSet* links) override {
        ShaderProgram& p = *program->GetProgram();
        ShaderComponentLinkSet own(links);
        own.Add(GetDrawGroup(camera));
        own.Add(this);
        p.GetImpl()->Bind();
        own.Apply(p, 0);
        p.GetImpl()->GetPixelObject()->BindTextures();
        return cube->GetImpl()->DrawIndexed();
    }
    Resource::ResourceShaderProgram* program;
    VertexBuffer* cube;
};

// The share of pixels that one picture covers with cubes and the other not; a pixel is background
// when it has the colour of the top left corner, which no cube reaches.
double CoverageDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.size() < 4)
        return 1;
    const auto covered = [](const std::vector<uint8_t>& image, size_t p) {
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(image[p + c]) - int(image[c])) > 3)
                return true;
        return false;
    };
    size_t differing = 0;
    for (size_t p = 0; p < a.size(); p += 4)
        differing += covered(a, p) != covered(b, p);
    return double(differing) / double(a.size() / 4);
}

// The floor's picture of the frame's cubes, without a sky; empty when its program does not build.
// It changes the GL state behind the engine's back: the frame draws no more after it.
std::vector<uint8_t> FloorImage(Frame& frame) {
    Gpu::GlReferenceCubes reference;
    if (!reference.Prepare(kWidth, kHeight))
        return {};
    reference.Submit(frame.frameLink.viewProj.m, frame.Worlds().data(), uint32_t(gCubes));
    reference.Finish();
    return reference.Image();
}

// The scene of SceneFrame: a root with its world, the camera's container, a light and the cubes.
struct CubeScene {
    std::unique_ptr<Component::Container> root;
    Scene::Camera* camera = nullptr;

    void Build(Frame& frame) {
        Context::Context::LoadSharedResources();
        Scene::RegisterWorldModule();
        root = std::make_unique<Component::Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        root->CreateComponent(EngineNames::World);
        const auto child = [&](float x, float y, float z) {
            auto* c = new Component::Container;
            root->AppendChild(c);
            auto* group =
                static_cast<Scene::TransformGroup*>(c->CreateComponent(EngineNames::TransformGroup));
            group->SetLocalPosition(x, y, z);
            return c;
        };
        Component::Container* eye = child(gEye.x, gEye.y, gEye.z);
        static_cast<Scene::TransformGroup*>(eye->GetComponentBySlot(0))
            ->LookAt(gEye, gTarget, Math3D::Vector3(0, 1, 0));
        camera = static_cast<Scene::Camera*>(eye->CreateComponent(EngineNames::Camera));
        camera->property.focalLength.value = Scene::Camera::kHalfFrameDiagonal / gTanHalfFovY;
        camera->property.nearViewPlane.value = gNear;
        camera->property.farViewPlane.value = gFar;
        camera->OnLoaded();
        auto* light = static_cast<Scene::Light*>(child(0, 10, 0)->CreateComponent(EngineNames::Light));
        light->OnLoaded();
        for (int i = 0; i < gCubes; ++i) {
            const Placement at = CubePlacement(i, gCubes);
            Component::Container* c = child(at.x, at.y, at.z);
            static_cast<Scene::TransformGroup*>(c->GetComponentBySlot(0))
                ->SetLocalScale(at.scale, at.scale, at.scale);
            c->AddComponent(new SceneCube(frame.defaultProgram.get(), frame.cube.get()));
        }
    }

    void End() {
        if (root)
            root->RemoveAllChildren();
        root.reset();
    }
};

void SceneFrame(benchmark::State& state) {
    Frame frame;
    if (!frame.Create()) {
        state.SkipWithError("no GPU device or engine shaders");
        frame.Release();
        return;
    }
    CubeScene scene;
    scene.Build(frame);
    Component::Container* root = scene.root.get();
    Scene::Camera* camera = scene.camera;

    // With moving:1 one cube steps back and forth each frame, so the draw list is built again
    // every frame; still, it is kept.
    auto* moved =
        static_cast<Scene::TransformGroup*>(root->GetChild(root->GetChildCount() - 1)->GetComponentBySlot(0));
    const Math3D::Vector3 home = moved->GetPosition();
    int step = 0;
    // sky_first:1 draws the sky before the scene, as the camera did before it held the sky back.
    Scene::Camera::holdSkyBack = state.range(1) == 0;
    camera->shadowMap.useShadowMap.value = state.range(2) == 1;
    const auto render = [&] {
        if (state.range(0) == 1) {
            ++step;
            moved->SetLocalPosition(home.x, home.y + float(step % 2), home.z);
        }
        frame.RenderScene(root);
    };
    // The rasteriser makes the last shader variants of the shadow map's first use in the second
    // frame: three frames keep them out of the timing. Without the map the second frame still
    // does a little more than those after it (0.9 M instructions).
    const int warmFrames = state.range(2) == 1 ? 3 : 2;
    for (int warm = 0; warm < warmFrames; ++warm) {
        render();
        frame.Finish();
    }
    // The still scene's picture on a plain background, for the check against the floor's; left to
    // the ordinary runs when callgrind counts, whose untimed frames cost seconds each.
    const bool checked = state.range(0) == 0 && state.range(1) == 0 && state.range(2) == 0 && !Counting();
    std::vector<uint8_t> sceneImage;
    if (checked) {
        camera->property.backgroundType.value = Scene::TypeBackgroundType::BackColor;
        render();
        sceneImage = frame.ReadImage();
        camera->property.backgroundType.value = Scene::TypeBackgroundType::Sky;
        render();
        frame.Finish();
    }
    const ConstantTraffic traffic(frame.device->GetImmediateContext());
    double cpu = 0, gl = 0;
    StartTimedInstructions();
    for (auto _ : state) {
        const auto start = Clock::now();
        Timed(render);
        const auto submitted = Clock::now();
        Timed([&] { frame.Finish(); });
        const auto done = Clock::now();
        cpu += std::chrono::duration<double, std::milli>(submitted - start).count();
        gl += std::chrono::duration<double, std::milli>(done - submitted).count();
    }
    DumpTimedInstructions("SceneFrame/moving:" + std::to_string(state.range(0)) +
                              "/sky_first:" + std::to_string(state.range(1)) +
                              "/shadow:" + std::to_string(state.range(2)),
                          state.iterations());
    state.counters["engine_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
    state.counters["gl_wait_ms"] = benchmark::Counter(gl / double(state.iterations()));
    state.counters["cubes"] = benchmark::Counter(gCubes);
    state.counters["constant_registers_per_draw"] = benchmark::Counter(traffic.PerDraw());
    state.SetItemsProcessed(state.iterations() * gCubes);
    if (checked) {
        gSceneFrameMs = (cpu + gl) / double(state.iterations());
        // A scene that draws other pixels than the floor is no measure against it.
        const std::vector<uint8_t> floorImage = FloorImage(frame);
        const double difference = CoverageDifference(sceneImage, floorImage);
        state.counters["coverage_differs"] = benchmark::Counter(difference);
        if (sceneImage.empty() || floorImage.empty()) {
            state.SkipWithError("the scene's or the floor's picture could not be read for the comparison");
        } else if (difference > kCoverageTolerance) {
            std::fprintf(
                stderr,
                "render_frame_bench: the scene's cubes cover %.3f %% of the pixels otherwise than the "
                "floor's; the comparison is void\n",
                difference * 100);
            std::exit(1);
        }
    }
    Scene::Camera::holdSkyBack = true;
    scene.End();
    frame.Release();
}
BENCHMARK(SceneFrame)
    ->ArgNames({"moving", "sky_first", "shadow"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The same cubes in direct GL: the floor. Its counters give the engine's ratios to it
// (the engine benchmarks run first). Arg: 0 no sky, 1 the painted sky after the cubes, 2 the
// sky from the engine's environment map (its texture object), each the same maths as the
// engine's sky in a program of its own: the sky pass's floor.
void RawCubeFloor(benchmark::State& state) {
    Frame frame;
    if (!frame.Create()) {
        state.SkipWithError("no GPU device");
        frame.Release();
        return;
    }
    {
        Gpu::GlReferenceCubes reference;
        Resource::Texture* environment = state.range(0) == 2 ? EnvironmentTexture() : nullptr;
        if (!reference.Prepare(kWidth, kHeight)) {
            state.SkipWithError("the floor's GL program did not build");
        } else if (state.range(0) == 2 && !environment) {
            state.SkipWithError("no environment texture");
        } else {
            if (state.range(0) == 1)
                reference.SetSky(Gpu::GlReferenceCubes::Sky::Painted, 0, 1,
                                 frame.frameLink.viewProjInverse.m);
            if (environment)
                reference.SetSky(Gpu::GlReferenceCubes::Sky::Textured,
                                 environment->GetImpl()->GetView()->GetTexture()->GlName(),
                                 environment->GetProperties().textureGamma.value,
                                 frame.frameLink.viewProjInverse.m);
            const std::vector<float> worlds = frame.Worlds();
            const float* viewProj = frame.frameLink.viewProj.m;
            reference.Submit(viewProj, worlds.data(), uint32_t(gCubes));
            reference.Finish();
            // The grid lies around the point the view centres on: mostly a cube's colour there.
            uint8_t centre[4];
            reference.ReadPixel(kWidth / 2, kHeight / 2, centre);
            state.counters["centre_red"] = benchmark::Counter(centre[0]);
            double cpu = 0, gl = 0;
            StartTimedInstructions();
            for (auto _ : state) {
                const auto start = Clock::now();
                Timed([&] { reference.Submit(viewProj, worlds.data(), uint32_t(gCubes)); });
                const auto submitted = Clock::now();
                Timed([&] { reference.Finish(); });
                const auto done = Clock::now();
                cpu += std::chrono::duration<double, std::milli>(submitted - start).count();
                gl += std::chrono::duration<double, std::milli>(done - submitted).count();
            }
            DumpTimedInstructions("RawCubeFloor/sky:" + std::to_string(state.range(0)), state.iterations());
            const double floorMs = (cpu + gl) / double(state.iterations());
            state.counters["floor_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
            state.counters["gl_wait_ms"] = benchmark::Counter(gl / double(state.iterations()));
            state.counters["cubes"] = benchmark::Counter(gCubes);
            // The engine frame with the same sky (none, painted, the map's) over this floor.
            static const int kEngineCase[] = {2, 0, 5};
            const double engineMs = gEngineFrameMs[kEngineCase[state.range(0)]];
            if (floorMs > 0 && engineMs > 0)
                state.counters["engine_over_floor"] = benchmark::Counter(engineMs / floorMs);
            if (floorMs > 0 && gSceneFrameMs > 0)
                state.counters["scene_over_floor"] = benchmark::Counter(gSceneFrameMs / floorMs);
        }
    }
    state.SetItemsProcessed(state.iterations() * gCubes);
    frame.Release();
}
BENCHMARK(RawCubeFloor)->ArgName("sky")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The share of pixels whose colour differs by more than a rounding step between two pictures.
double PixelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 1;
    size_t differing = 0;
    for (size_t p = 0; p < a.size(); p += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[p + c]) - int(b[p + c])) > 2) {
                ++differing;
                break;
            }
    return double(differing) / double(a.size() / 4);
}

// The floor with the engine's own shaders: one frame of the engine's draws, recorded as the device
// context issued them (the cubes' and the sky's programs, the constant registers each draw held,
// vertex input, textures and states), replayed by direct GL calls that send each draw only what
// differs from the draw before. Arg: 0 the frame of EngineFrame/background:2, 1 the scene's frame
// of SceneFrame/moving:0/sky_first:0/shadow:0 (the engines' benchmarks run first); its counters
// give their ratios to it. The replay's picture must be the engine's.
void EngineShaderFloor(benchmark::State& state) {
    const bool sceneFrame = state.range(0) == 1;
    Frame frame;
    if (!frame.Create(nullptr)) {
        state.SkipWithError("no GPU device or engine shaders");
        frame.Release();
        return;
    }
    CubeScene scene;
    if (sceneFrame)
        scene.Build(frame);
    const auto engineFrame = [&] {
        if (sceneFrame)
            frame.RenderScene(scene.root.get());
        else
            frame.Submit();
    };
    // As the engine's benchmarks warm up: the rasteriser's variants and the draw list made.
    for (int warm = 0; warm < 2; ++warm) {
        engineFrame();
        frame.Finish();
    }
    {
        Gpu::GlReferenceReplay replay;
        const float background[4] = {0.1f, 0.1f, 0.2f, 1};
        replay.Record(frame.device->GetImmediateContext());
        engineFrame();
        const bool recorded = replay.Stop();
        const std::vector<uint8_t> engineImage = Counting() ? std::vector<uint8_t>() : frame.ReadImage();
        if (!recorded) {
            state.SkipWithError("the engine's frame drew nothing or into more than one target");
        } else if (!replay.Prepare(kWidth, kHeight, background)) {
            state.SkipWithError("the replay's target could not be made");
        } else {
            replay.Submit();
            replay.Finish();
            // Left to the ordinary runs when callgrind counts.
            if (!engineImage.empty()) {
                const double difference = PixelDifference(engineImage, replay.Image());
                state.counters["pixels_differ"] = benchmark::Counter(difference);
                if (difference > kCoverageTolerance) {
                    std::fprintf(stderr,
                                 "render_frame_bench: the replay of the engine's frame differs in %.3f %% of "
                                 "the pixels; the comparison is void\n",
                                 difference * 100);
                    std::exit(1);
                }
            }
            double cpu = 0, gl = 0;
            StartTimedInstructions();
            for (auto _ : state) {
                const auto start = Clock::now();
                Timed([&] { replay.Submit(); });
                const auto submitted = Clock::now();
                Timed([&] { replay.Finish(); });
                const auto done = Clock::now();
                cpu += std::chrono::duration<double, std::milli>(submitted - start).count();
                gl += std::chrono::duration<double, std::milli>(done - submitted).count();
            }
            DumpTimedInstructions("EngineShaderFloor/scene:" + std::to_string(state.range(0)),
                                  state.iterations());
            const double floorMs = (cpu + gl) / double(state.iterations());
            state.counters["floor_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
            state.counters["gl_wait_ms"] = benchmark::Counter(gl / double(state.iterations()));
            state.counters["cubes"] = benchmark::Counter(gCubes);
            state.counters["draws"] = benchmark::Counter(double(replay.DrawCount()));
            const double engineMs = sceneFrame ? gSceneFrameMs : gEngineFrameMs[2];
            if (floorMs > 0 && engineMs > 0)
                state.counters[sceneFrame ? "scene_over_shader_floor" : "engine_over_shader_floor"] =
                    benchmark::Counter(engineMs / floorMs);
        }
    }
    state.SetItemsProcessed(state.iterations() * gCubes);
    scene.End();
    frame.Release();
}
BENCHMARK(EngineShaderFloor)->ArgName("scene")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// --cubes=N picks the number of cubes, --layout=peers the peers' grid and view (floor, the cubes on
// a patch of the floor seen from above, unless given); every other argument goes to the benchmark
// library.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i > 0 && argument.rfind("--cubes=", 0) == 0) {
            const long count = std::strtol(argument.c_str() + 8, nullptr, 10);
            if (count < 1 || count > 1000000) {
                std::fprintf(stderr, "render_frame_bench: --cubes takes 1 to 1000000, not '%s'\n",
                             argument.c_str() + 8);
                return 2;
            }
            gCubes = int(count);
            continue;
        }
        if (i > 0 && argument.rfind("--layout=", 0) == 0) {
            if (argument != "--layout=peers" && argument != "--layout=floor") {
                std::fprintf(stderr, "render_frame_bench: --layout takes floor or peers, not '%s'\n",
                             argument.c_str() + 9);
                return 2;
            }
            gPlacement = argument == "--layout=peers" ? PeersPlacement : FloorPatchPlacement;
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (gPlacement == PeersPlacement)
        UsePeersLayout(gCubes);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
