// 5,000 cubes a frame: rigid meshes sharing one pooled geometry and material file,
// each drawn through its own transform group, against the same count of raw
// indexed draws of that geometry (the GPU layer's floor).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Component/Container.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/TransformGroup.h"
#include "foundation/Path.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

using namespace Tovra;

namespace {

// Times a frame of many small draws at two levels. CubeField sets up the device, the render
// context and the cubes, and each benchmark builds its own field and skips itself if the geometry
// or program it needs is absent. One benchmark goes through each mesh's Draw; the other binds the
// shared program and buffer once and repeats only the indexed draw. Both flush at the end of an
// iteration, so the difference is the engine's work per cube.
constexpr int kCubes = 5000;

// A headless device, a render context and 5,000 placed cubes on one material file.
struct CubeField {
    CubeField() {
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        // On failure the constructor returns early with meshes still empty. Shared then gives
        // null, and the benchmarks report an error instead of drawing.
        if (Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context) !=
            Gpu::Results::Ok)
            return;
        // Has to come before the render context is created, which works on the installed device.
        Renderer::GpuAccess::Install(device, context);
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        for (int i = 0; i < kCubes; ++i) {
            auto container = std::make_unique<Component::Container>();
            container->SetRootContainer(container.get());
            auto* group = new Scene::TransformGroup;
            container->AddComponent(group);
            // Lays the cubes out in 50 rows of 100: cube 250 lands at (50, 2) and the last one,
            // 4999, at (99, 49).
            group->SetLocalPosition(float(i % 100), float(i / 100), 0.0f);
            auto* mesh = new Scene::RigidMesh;
            container->AddComponent(mesh);
            // Both paths are set before OnLoaded and are the same for each cube, which is what
            // lets the cubes share one geometry and one material.
            mesh->meshProperty.material.value = FileIO::Path("materials/bench.fmat");
            mesh->meshProperty.mesh.value = FileIO::Path("<cube>1x1x1");
            mesh->OnLoaded();
            // Keeps a plain pointer for the draw loop. The container moved into containers on the
            // next line is what keeps the mesh alive.
            meshes.push_back(mesh);
            containers.push_back(std::move(container));
        }
    }
    ~CubeField() {
        // The pointers are dropped before the containers they point into. The scene goes before
        // the render contexts, and those before the device, because each layer uses the one below
        // it.
        meshes.clear();
        containers.clear();
        Context::Context::DestroyAll();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        Gpu::SafeRelease(device);
    }
    // Reads the first mesh only, which is enough because all cubes name the same mesh path. The
    // result is null if no cube was made.
    Resource::VerticesFormatted* Shared() const {
        return meshes.empty() ? nullptr : meshes[0]->meshProperty.drawer.vertices.GetVertices();
    }
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    std::vector<std::unique_ptr<Component::Container>> containers;
    std::vector<Scene::RigidMesh*> meshes;
};

void BM_Draw5000PooledCubes(benchmark::State& state) {
    CubeField field;
    if (!field.Shared()) {
        state.SkipWithError("no geometry");
        return;
    }
    for (auto _ : state) {
        // A new, empty set each frame, as if no outer provider supplied constants; each mesh
        // receives the same one.
        Renderer::ShaderComponentLinkSet links;
        int drawn = 0;
        for (Scene::RigidMesh* mesh : field.meshes)
            drawn += mesh->Draw(nullptr, &links) ? 1 : 0;
        // Keeps the count in use, so the results of the Draw calls are not optimised away.
        benchmark::DoNotOptimize(drawn);
        field.context->Flush();
    }
    state.counters["cubes"] = kCubes;
}
BENCHMARK(BM_Draw5000PooledCubes)->Unit(benchmark::kMillisecond);

// The same geometry and program, bound once, drawn 5,000 times with no constants.
void BM_RawIndexedDrawFloor5000(benchmark::State& state) {
    CubeField field;
    Resource::VerticesFormatted* set = field.Shared();
    Renderer::ShaderProgram* program = set && set->material.GetMaterial()
                                           ? set->material.GetMaterial()->material.program.GetProgram()
                                           : nullptr;
    // Also covers a null set, since program is null in that case, so set can be used below without
    // a check of its own.
    if (!program || !program->GetImpl()) {
        state.SkipWithError("no program");
        return;
    }
    // Program and buffer are bound outside the timed loop, so an iteration holds nothing but 5,000
    // draw calls and the flush.
    program->GetImpl()->Bind();
    set->buffer.Bind();
    Renderer::VertexBufferImpl* buffer = set->buffer.GetImpl();
    for (auto _ : state) {
        for (int i = 0; i < kCubes; ++i)
            buffer->DrawIndexed();
        field.context->Flush();
    }
    state.counters["cubes"] = kCubes;
}
BENCHMARK(BM_RawIndexedDrawFloor5000)->Unit(benchmark::kMillisecond);

}  // namespace
