// Lines and full-screen passes per frame: 100,000 world-space lines through one
// LineDrawer3D (a hundred batches), and a frame buffer's Begin, one DrawQuad
// and End at 1280x716 in RGBA32F.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/LineDrawer.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

namespace {

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

constexpr int kWidth = 1280;
constexpr int kHeight = 716;

// Owns the device, its context and the line target for the whole program. The constructor installs
// the device before creating the render context, and leaves the target and viewport bound for the
// line benchmark.
struct Bench {
    Bench() {
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context);
        GpuAccess::Install(device, context);
        Context::Context::Create();
        ShaderSource::SetShaderFolder("enginedata/hls11");
        // A window-sized RGBA8 target for the lines.
        Gpu::Texture2DDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.format = Gpu::Format::R8G8B8A8Unorm;
        desc.bindFlags = Gpu::Bind::RenderTarget;
        device->CreateTexture2D(&desc, nullptr, &target);
        device->CreateRenderTargetView(target, nullptr, &targetView);
        context->OMSetRenderTargets(1, &targetView, nullptr);
        Gpu::Viewport viewport{0, 0, float(kWidth), float(kHeight), 0, 1};
        context->RSSetViewports(1, &viewport);
    }
    // Undoes the constructor from the top down: the render contexts go while the device is still
    // installed, then the installed pointers are cleared. ClearState drops the bindings to the
    // target before its view and texture are released, and the device goes last.
    ~Bench() {
        Context::Context::DestroyAll();
        GpuAccess::Install(nullptr, nullptr);
        context->ClearState();
        Gpu::SafeRelease(targetView);
        Gpu::SafeRelease(target);
        context->Release();
        device->Release();
    }
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    Gpu::Texture2D* target = nullptr;
    Gpu::RenderTargetView* targetView = nullptr;
};

// The device is created on the first call and then serves both benchmarks until the program exits.
Bench& Shared() {
    static Bench bench;
    return bench;
}

// Supplies a default-constructed matrix as ViewProj; the line loop accordingly gives its points
// already within -1 to 1.
struct IdentityCamera : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& program) override {
        program.SetMatrix(InternString("ViewProj"), Math3D::Matrix());
    }
};

void HundredThousandLinesPerFrame(benchmark::State& state) {
    Bench& bench = Shared();
    IdentityCamera camera;
    ShaderComponentLinkSet cameraSet;
    cameraSet.Add(&camera);
    {
        // The first drawer compiles the line program; keep that out of the frames.
        LineDrawer3D warmUp(&cameraSet);
    }
    for (auto _ : state) {
        // A new drawer for each frame, so its construction and destruction are part of the time.
        LineDrawer3D drawer(&cameraSet);
        if (!drawer.GetProgram()) {
            state.SkipWithError("no line program");
            return;
        }
        // Short segments spread over the window, as gizmos and grids draw them.
        for (int i = 0; i < 100000; ++i) {
            // 400 columns 0.005 apart, from -1 to 0.995.
            const float x = float(i % 400) / 200.0f - 1.0f;
            // The integer division gives the row: 250 rows 0.008 apart, from -1 to 0.992. Segments
            // extend 0.004 each way, less than either spacing, so neighbours do not touch and the
            // last one ends inside the window.
            const float y = float(i / 400) / 125.0f - 1.0f;
            drawer.MoveTo(Math3D::Vector3(x, y, 0.5f));
            drawer.LineTo(x + 0.004f, y + 0.004f, 0.5f);
        }
    }
    bench.context->Flush();
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(HundredThousandLinesPerFrame)->Unit(benchmark::kMillisecond);

void BeginDrawQuadEnd(benchmark::State& state) {
    // Called only for its effect: the device has to be installed before the buffers below are
    // used.
    Shared();
    RenderFrameBuffer source;
    RenderFrameBuffer target;
    RenderFrameProgramBuffer pass;
    pass.BuildProgram("DefaultFrame", "FrameColor");
    // The source goes through one Begin and End before the loop, so DrawQuad has a finished buffer
    // to read from.
    if (!pass.GetProgram() || !source.Begin(kWidth, kHeight, 0)) {
        state.SkipWithError("no frame program or targets");
        return;
    }
    source.End();
    for (auto _ : state) {
        // Drawn into a second buffer, so the pass does not read the one it is writing. The size is
        // the same in every iteration.
        target.Begin(kWidth, kHeight, 0);
        pass.DrawQuad(&source);
        target.End();
    }
    Shared().context->Flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BeginDrawQuadEnd)->Unit(benchmark::kMillisecond);

}  // namespace
