// CPU cost of the GPU layer per draw, against the same draws in direct GL; the
// same draws through the engine's frame path (link set, program bind, texture
// bind, vertex buffer draw); and the cost of refilling a dynamic buffer with
// WRITE_DISCARD.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/GlReferenceDraws.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/gpu/Shaders.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/View.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

namespace {

using namespace Tovra::Gpu;

// Every frame ends in one copy and read-back, and this many draws share its cost. It also sizes
// the object array in EngineFramePathDraws and turns iterations into draws for SetItemsProcessed.
constexpr uint32_t kDrawsPerFrame = 10000;
constexpr uint32_t kSize = 8;  // tiny target: the CPU side dominates

// The position goes through untransformed, so the corners given in Create are already clip
// coordinates. The POSITION semantic and its three floats must agree with the InputElementDesc
// there.
const char* kVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) { VS_OUTPUT o; o.Pos = float4(input.Position, 1.0); return o; }
)";
const char* kPixel = R"(
cbuffer SHADER_EXTERN { float4 Colour; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Colour; }
)";

// Holds raw references and has no destructor, so each way out of a benchmark has to call Release,
// including the one after a failed Create. The members start as null so that a half-built scene
// can be told from a complete one.
struct Scene {
    Device* device = nullptr;
    DeviceContext* context = nullptr;
    Texture2D* target = nullptr;
    RenderTargetView* view = nullptr;
    Texture2D* staging = nullptr;
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;
    InputLayout* layout = nullptr;
    Buffer* vertices = nullptr;
    Buffer* constants = nullptr;
    BlendState* blend[2] = {};
    RasterizerState* raster[2] = {};

    // Returns false as soon as the device or either shader's code is missing, and at the end if a
    // shader, the layout or a buffer was not made. Whatever was created by then stays in the
    // members for the caller's Release.
    bool Create() {
        if (Failed(CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &device, nullptr, &context))) {
            return false;
        }
        Texture2DDesc desc;
        desc.width = desc.height = kSize;
        desc.format = Format::R8G8B8A8Unorm;
        desc.bindFlags = Bind::RenderTarget;
        device->CreateTexture2D(&desc, nullptr, &target);
        device->CreateRenderTargetView(target, nullptr, &view);
        // The descriptor is reused with its size and format unchanged, because Finish copies the
        // whole target into this texture. A staging texture takes no bind flags, so they are
        // cleared, and the CPU read access is what allows the Map in Finish.
        desc.usage = Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = CpuAccess::Read;
        device->CreateTexture2D(&desc, nullptr, &staging);
        Blob* vsCode = nullptr;
        Blob* psCode = nullptr;
        CompileShader(kVertex, std::strlen(kVertex), "", "VS", "vs_4_0", 0, 0, &vsCode, nullptr);
        CompileShader(kPixel, std::strlen(kPixel), "", "PS", "ps_5_0", 0, 0, &psCode, nullptr);
        if (!vsCode || !psCode) {
            return false;
        }
        device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &vs);
        device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), &ps);
        InputElementDesc element{"POSITION", 0, Format::R32G32B32Float, 0, 0};
        // The layout is matched against the vertex shader's compiled code, so the two blobs can be
        // released only after this call.
        device->CreateInputLayout(&element, 1, vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &layout);
        vsCode->Release();
        psCode->Release();
        // Lower left, upper left, lower right: clockwise with y pointing up, covering half of the
        // viewport. Nine floats make 36 bytes, which is three vertices at the stride of 12 used in
        // Bind.
        const float triangle[9] = {-1, -1, 0.5f, -1, 1, 0.5f, 1, -1, 0.5f};
        BufferDesc vbDesc;
        vbDesc.byteWidth = sizeof triangle;
        vbDesc.usage = Usage::Immutable;
        vbDesc.bindFlags = Bind::VertexBuffer;
        SubresourceData data{triangle, 0, 0};
        device->CreateBuffer(&vbDesc, &data, &vertices);
        BufferDesc cbDesc;
        // Exactly one float4, the pixel shader's Colour; LayerFrame copies the same 16 bytes for
        // each draw.
        cbDesc.byteWidth = 16;
        cbDesc.usage = Usage::Dynamic;
        cbDesc.bindFlags = Bind::ConstantBuffer;
        cbDesc.cpuAccessFlags = CpuAccess::Write;
        device->CreateBuffer(&cbDesc, nullptr, &constants);
        BlendDesc blendDesc;
        device->CreateBlendState(&blendDesc, &blend[0]);
        // blend[0] was made from the untouched descriptor, and blend[1] takes the same one with
        // blending on. The colours drawn have alpha 1, so the source factor comes to 1 and the
        // destination factor to 0.
        blendDesc.renderTarget[0].blendEnable = true;
        blendDesc.renderTarget[0].srcBlend = blendDesc.renderTarget[0].srcBlendAlpha = BlendFactor::SrcAlpha;
        blendDesc.renderTarget[0].destBlend = blendDesc.renderTarget[0].destBlendAlpha =
            BlendFactor::InvSrcAlpha;
        device->CreateBlendState(&blendDesc, &blend[1]);
        RasterizerDesc rasterDesc;
        rasterDesc.cullMode = CullMode::None;
        device->CreateRasterizerState(&rasterDesc, &raster[0]);
        rasterDesc.cullMode = CullMode::Back;
        device->CreateRasterizerState(&rasterDesc, &raster[1]);
        return vs && ps && layout && vertices && constants;
    }

    // Sets what stays the same for a whole run. LayerFrame afterwards changes only the constants'
    // contents, the blend state and the rasterizer state, so this has to run once before the first
    // frame.
    void Bind() {
        context->OMSetRenderTargets(1, &view, nullptr);
        Viewport viewport{0, 0, kSize, kSize, 0, 1};
        context->RSSetViewports(1, &viewport);
        context->IASetInputLayout(layout);
        const uint32_t stride = 12, offset = 0;
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->IASetPrimitiveTopology(PrimitiveTopology::TriangleList);
        context->VSSetShader(vs);
        context->PSSetShader(ps);
        context->PSSetConstantBuffers(0, 1, &constants);
    }

    // Waits for the GPU, as the reference does with glFinish.
    void Finish() {
        // The copy depends on the draws into the target, so mapping its result for reading cannot
        // complete until they have run. Unmap is called only when Map returned 0, its success
        // value.
        context->CopyResource(staging, target);
        MappedSubresource mapped;
        if (context->Map(staging, 0, MapType::Read, 0, &mapped) == 0) {
            context->Unmap(staging, 0);
        }
    }

    // Clearing the state first makes the context let go of the bound objects before their
    // references are dropped. The context is tested because Create can fail before there is one.
    // The device goes last, after the objects made from it.
    void Release() {
        if (context) {
            context->ClearState();
        }
        for (int i = 0; i < 2; ++i) {
            SafeRelease(blend[i]);
            SafeRelease(raster[i]);
        }
        SafeRelease(constants);
        SafeRelease(vertices);
        SafeRelease(layout);
        SafeRelease(ps);
        SafeRelease(vs);
        SafeRelease(staging);
        SafeRelease(view);
        SafeRelease(target);
        SafeRelease(context);
        SafeRelease(device);
    }
};

// The low three bits of i choose the state, so the pattern repeats every 8 draws: the colour
// changes at each draw, the blend state at every second and the rasterizer state at every fourth.
// For i = 5 (binary 101), v is 1, the colour is (1, 0, 0, 1), and blend[0] and raster[1] are set.
void LayerFrame(Scene& scene, const float blendFactor[4]) {
    for (uint32_t i = 0; i < kDrawsPerFrame; ++i) {
        MappedSubresource mapped;
        // Discarding gives this draw fresh storage while earlier draws that are still queued keep
        // their own colour. The old contents are lost, so all 16 bytes must be written each time.
        scene.context->Map(scene.constants, 0, MapType::WriteDiscard, 0, &mapped);
        const float v = (i & 1) ? 1.0f : 0.5f;
        const float colour[4] = {v, 0.0f, 1.0f - v, 1.0f};
        std::memcpy(mapped.data, colour, 16);
        scene.context->Unmap(scene.constants, 0);
        scene.context->OMSetBlendState(scene.blend[(i >> 1) & 1], blendFactor, 0xFFFFFFFFu);
        scene.context->RSSetState(scene.raster[(i >> 2) & 1]);
        scene.context->Draw(3, 0);
    }
    // Part of the timed frame, so the time covers the execution of the draws as well as their
    // submission.
    scene.Finish();
}

void LayerDrawsWithStateChanges(benchmark::State& state) {
    Scene scene;
    if (!scene.Create()) {
        state.SkipWithError("no GPU device");
        scene.Release();
        return;
    }
    scene.Bind();
    const float blendFactor[4] = {1, 1, 1, 1};
    // The first frame pays for the software rasteriser's shader variants; keep it out of the timing.
    LayerFrame(scene, blendFactor);
    for (auto _ : state) {
        LayerFrame(scene, blendFactor);
    }
    // Counts draws rather than frames, so the reported items per second are draws per second and
    // compare directly with the other two draw benchmarks.
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    scene.Release();
}
BENCHMARK(LayerDrawsWithStateChanges)->Unit(benchmark::kMillisecond);

void RawGlDrawsWithStateChanges(benchmark::State& state) {
    Scene scene;  // the device makes the GL context current
    if (!scene.Create()) {
        state.SkipWithError("no GPU device");
        scene.Release();
        return;
    }
    {
        // The inner block destroys the reference's objects while the scene's device, and with it
        // the GL context, still exists; scene.Release() comes after it.
        GlReferenceDraws reference;
        reference.Prepare(kSize, kSize);
        reference.Frame(kDrawsPerFrame);  // warm-up, as for the layer
        for (auto _ : state) {
            reference.Frame(kDrawsPerFrame);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    scene.Release();
}
BENCHMARK(RawGlDrawsWithStateChanges)->Unit(benchmark::kMillisecond);

// The frame path's stages: a block shared by both (as the engine's scene shaders
// share theirs), per-object World in the vertex stage, the colour in the pixel stage.
const char* kFramePathExtern = R"(cbuffer SHADER_EXTERN
{
    float4x4 World;
    float4x4 ViewProj;
    float4 Colour;
    float4 LightFactor[17];
};
)";

// The frame's constants, applied before each object's own.
struct FramePathCameraLink : Tovra::Renderer::ShaderComponentLink {
    void ApplyShaderConstants(Tovra::Renderer::ShaderProgram& p) override {
        p.SetMatrix(viewProjName, viewProj);
        // The count 17 must agree with LightFactor[17] in kFramePathExtern and with the size of
        // the lights array below.
        p.SetVector4Array(lightsName, lights, 17);
    }
    Tovra::BasicType::InternString viewProjName{"ViewProj"};
    Tovra::BasicType::InternString lightsName{"LightFactor"};
    Tovra::Math3D::Matrix viewProj;
    Tovra::Math3D::Vector4 lights[17];
};

// One object: where it stands and its colour, both changing from draw to draw.
struct FramePathObjectLink : Tovra::Renderer::ShaderComponentLink {
    void ApplyShaderConstants(Tovra::Renderer::ShaderProgram& p) override {
        p.SetMatrix(worldName, world);
        p.SetColor(colourName, colour);
    }
    // The names are interned when the link is built, before the timing starts, so applying the
    // constants in the draw loop does not construct strings.
    Tovra::BasicType::InternString worldName{"World"};
    Tovra::BasicType::InternString colourName{"Colour"};
    Tovra::Math3D::Matrix world;
    Tovra::Math3D::Color colour;
};

// Repeats LayerFrame's pattern of colours and states, but lets the engine bind the program, apply
// the constants and draw. Setup runs in the order device, context, shader folder, program;
// teardown undoes it from the inside out. A program that fails to build skips the loop without
// returning early, so the teardown still runs.
void EngineFramePathDraws(benchmark::State& state) {
    Scene scene;
    if (!scene.Create()) {
        state.SkipWithError("no GPU device");
        scene.Release();
        return;
    }
    Tovra::Renderer::GpuAccess::Install(scene.device, scene.context);
    Tovra::Context::Context::Create();
    const std::string folder = Tovra::Bench::Scratch("frame-path");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the program is loaded. The LightFactor term adds zero: the shader names the array but
    // the position does not change.
    std::ofstream(folder + "/FramePath.Vertex.hls")
        << kFramePathExtern
        << "struct VS_INPUT\n{\n    float3 Position : POSITION;\n};\n"
           "float4 VS(VS_INPUT i) : SV_POSITION { return mul(mul(float4(i.Position, 1), World), ViewProj) "
           "+ LightFactor[0] * 0; }\n";
    std::ofstream(folder + "/FramePath.Pixel.hls")
        << kFramePathExtern << "float4 PS(float4 p : SV_POSITION) : SV_Target { return Colour; }\n";
    Tovra::Renderer::ShaderSource::SetShaderFolder(folder.c_str());
    {
        // The handle, the vertex buffer and the links live in this block so that they are gone
        // before the context is destroyed and the device released.
        Tovra::Resource::ResourceShaderProgram handle;
        Tovra::Renderer::VertexBuffer triangle;
        Tovra::Renderer::ShaderProgram* program = nullptr;
        if (handle.Load(Tovra::BasicType::InternString("FramePath"),
                        Tovra::BasicType::InternString("FramePath")))
            program = handle.GetProgram();
        if (!program || !program->GetImpl()->IsComplete()) {
            state.SkipWithError("the frame path's program did not build");
        } else {
            triangle.SetProgram(program);
            Tovra::Renderer::VertexBufferImpl& impl = *triangle.GetImpl();
            impl.Allocate(3);
            const float corners[3][3] = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, -1, 0.5f}};
            for (int v = 0; v < 3; ++v)
                std::memcpy(impl.AttributeAddress(v, Tovra::BasicType::InternString("Position")), corners[v],
                            sizeof corners[v]);
            impl.Upload(3);
            // scene.Bind() is not called here: the target and viewport are set by hand, while the
            // shaders, constants and vertices come from the engine's own objects.
            scene.context->OMSetRenderTargets(1, &scene.view, nullptr);
            Viewport viewport{0, 0, kSize, kSize, 0, 1};
            scene.context->RSSetViewports(1, &viewport);
            FramePathCameraLink camera;
            Tovra::Renderer::ShaderComponentLinkSet frameLinks;
            frameLinks.Add(&camera);
            std::vector<FramePathObjectLink> objects(kDrawsPerFrame);
            // Filled before the timing. Both values differ between neighbouring draws: i = 10
            // gives a shift of 0.03 (10 % 7 = 3) and the colour (0.5, 0, 0.5, 1), i = 11 gives
            // 0.04 and (1, 0, 0, 1).
            for (uint32_t i = 0; i < kDrawsPerFrame; ++i) {
                const float v = (i & 1) ? 1.0f : 0.5f;
                objects[i].world.Translation(float(i % 7) * 0.01f, 0, 0);
                objects[i].colour = Tovra::Math3D::Color(v, 0.0f, 1.0f - v, 1.0f);
            }
            const float blendFactor[4] = {1, 1, 1, 1};
            const auto frame = [&] {
                for (uint32_t i = 0; i < kDrawsPerFrame; ++i) {
                    // A new set is built for each draw on top of the shared frame links, so its
                    // construction is part of the measured cost. It refers to frameLinks and the
                    // object by address, and both outlive it.
                    Tovra::Renderer::ShaderComponentLinkSet links(&frameLinks);
                    links.Add(&objects[i]);
                    scene.context->OMSetBlendState(scene.blend[(i >> 1) & 1], blendFactor, 0xFFFFFFFFu);
                    scene.context->RSSetState(scene.raster[(i >> 2) & 1]);
                    program->GetImpl()->Bind();
                    links.Apply(*program, 0);
                    program->GetImpl()->GetPixelObject()->BindTextures();
                    triangle.GetImpl()->Draw(3, Tovra::Renderer::PrimitiveTriangleList);
                }
                scene.Finish();
            };
            frame();  // the rasteriser's shader variants stay out of the timing
            for (auto _ : state)
                frame();
        }
    }
    Tovra::Context::Context::DestroyAll();
    // Withdraws the device and context from the engine before scene.Release() drops them, so that
    // no stale pointers stay installed for a later benchmark.
    Tovra::Renderer::GpuAccess::Install(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    scene.Release();
}
BENCHMARK(EngineFramePathDraws)->Unit(benchmark::kMillisecond);

// Each iteration is one refill and one draw, with no wait for the GPU inside the loop.
void WriteDiscardOrphaning(benchmark::State& state) {
    Scene scene;
    if (!scene.Create()) {
        state.SkipWithError("no GPU device");
        scene.Release();
        return;
    }
    scene.Bind();
    const uint32_t bytes = static_cast<uint32_t>(state.range(0));
    BufferDesc desc;
    desc.byteWidth = bytes;
    desc.usage = Usage::Dynamic;
    desc.bindFlags = Bind::VertexBuffer;
    desc.cpuAccessFlags = CpuAccess::Write;
    Buffer* dynamic = nullptr;
    scene.device->CreateBuffer(&desc, nullptr, &dynamic);
    // The size must be a multiple of 4, or the copy of `bytes` would read past the end of this
    // vector; 4096 bytes give 1024 floats. With every coordinate 0.25 the three corners coincide,
    // so the triangle has no area and covers no pixels.
    std::vector<float> source(bytes / 4, 0.25f);
    const uint32_t stride = 12, offset = 0;
    // Replaces the vertex buffer that Bind set; the layout, shaders and target from Bind stay in
    // use.
    scene.context->IASetVertexBuffers(0, 1, &dynamic, &stride, &offset);
    for (auto _ : state) {
        MappedSubresource mapped;
        scene.context->Map(dynamic, 0, MapType::WriteDiscard, 0, &mapped);
        std::memcpy(mapped.data, source.data(), bytes);
        scene.context->Unmap(dynamic, 0);
        scene.context->Draw(3, 0);  // each refill is used by a draw before the next discard
    }
    // Lets the queued draws finish before the buffer is released, outside the timed loop.
    scene.Finish();
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    SafeRelease(dynamic);
    scene.Release();
}
// Buffer sizes of 4 KiB, 64 KiB and 1 MiB, passed in bytes.
BENCHMARK(WriteDiscardOrphaning)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
