// Imported models in the scene: per frame, the palette update and draw of a
// 60-bone skinned mesh against the same mesh unskinned; the upload of the
// "Default" constant image with and without the 200-matrix palette; the
// CPU-skinned copy of 100,000 vertices; instantiating a 2,000-node model and
// removing it, timed apart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxNode.h"
#include "Object/Fbx/Base/FbxResourceLoaders.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Scene/TransformGroup.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "Scene/WorldModule.h"
#include "render/GpuAccess.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderSource.h"

using namespace Tovra;

namespace {

constexpr int kBones = 60;
// This total includes the 24 vertices of the box, so the benchmark subtracts them when it asks for
// extra ones.
constexpr int kCopyVertices = 100000;
constexpr int kNodes = 2000;

// A headless device, a render context, and a project folder in /tmp holding the models.
struct ModelBench {
    // If the device cannot be created, setup stops before the context and the scene exist.
    // Benchmarks therefore test bench.context before touching root or adding a model.
    ModelBench() {
        folder = "/tmp/vl-bench-models-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        // Makes $project stand for the temporary folder; Add relies on this to find the models
        // written there.
        FileIO::DefaultFolders::Instance()
            .GetPath(FileIO::DefaultFolders::Project)
            .SetAbsolute(folder.c_str());
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        if (Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context) !=
            Gpu::Results::Ok)
            return;
        Renderer::GpuAccess::Install(device, context);
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        Fbx::FbxResourceLoaders::Install();
        // The model makes its node containers through the registered creators.
        Scene::RegisterWorldModule();
        root.reset(new Component::Container);
        // The container is made its own root before components are attached to it.
        root->SetRootContainer(root.get());
        root->AddComponent(new Scene::TransformGroup);
    }
    ~ModelBench() {
        // The scene is removed and its deferred deletes are flushed while the render context and
        // the GPU device still exist. After that the context is destroyed, the device is
        // uninstalled, and both GPU objects are released.
        root.reset();
        Component::Container::FlushDeferredDeletes();
        Context::Context::DestroyAll();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        Gpu::SafeRelease(device);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Builds a child container with a transform and then the model, sets the file and calls
    // OnLoaded by hand, since nothing is read from a saved scene here. The model belongs to its
    // container, so the returned pointer ends with RemoveAllChildren. The file must already have
    // been written.
    Fbx::Fbx* Add(const char* name) {
        auto* container = new Component::Container;
        root->AppendChild(container);
        container->AddComponent(new Scene::TransformGroup);
        auto* model = new Fbx::Fbx;
        container->AddComponent(model);
        FileIO::Path path;
        // For "wide" this gives $project/wide.ffbx.
        path.SetText((std::string("$project/") + name + ".ffbx").c_str());
        model->fileProperty.fbxFile.value.Assign(path);
        model->OnLoaded();
        return model;
    }
    // Returns the first listed mesh node after entry 0, or null when the model has no node root or
    // no mesh, so callers must check. The loop condition covers the missing root, and the kind
    // test is what makes the downcast valid.
    static Fbx::FbxNodeMesh* FirstMesh(Fbx::Fbx* model) {
        Fbx::FbxNodeRoot* nodes = model->GetNodeRoot();
        for (int i = 1; nodes && i < nodes->nodeList.GetCount(); ++i) {
            Fbx::FbxNodeBase* node = nodes->GetListedNode(i);
            if (node && node->IsKindOf(Fbx::FbxNodeMesh::ClassName()))
                return static_cast<Fbx::FbxNodeMesh*>(node);
        }
        return nullptr;
    }

    std::string folder;
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    std::unique_ptr<Component::Container> root;
};

// A chain of 60 bones and a box mesh; skinned to every bone, or not skinned at all.
void WriteBoneModel(const std::string& folder, const char* name, bool skinned, int extraVertices) {
    // Builds the whole model in memory and writes it in one go at the end. The name given here
    // must be the one later passed to Add.
    Fbx::ModelBuilder model;
    std::vector<Fbx::Node*> bones;
    Fbx::Node* parent = nullptr;
    for (int i = 0; i < kBones; ++i) {
        const std::string bone = "bone" + std::to_string(i);
        // Each new bone becomes the parent of the next, so bone59 sits 59 levels below bone0. The
        // first has a null parent and goes to the top level.
        parent = model.AddNode(parent, bone.c_str(), Math3D::Vector3(0, 0.1f, 0));
        bones.push_back(parent);
    }
    Fbx::Node* skin = model.AddNode(nullptr, "Skin");
    model.AddMaterial((std::string(name) + ".fmat").c_str());
    Fbx::Mesh* mesh = model.AddMesh((std::string(name) + ".fmesh").c_str(), skin);
    Fbx::MeshVertexBuffer* box = model.AddBox(mesh, Math3D::Vector3(), 0.5f, 0);
    // The extra positions form rows of 100: number 250 lies at (0.5, 0.002, 0). No indices are
    // added for them, so they raise the vertex count without adding triangles. They go in before
    // Skin is called, so it sees the full list.
    for (int i = 0; i < extraVertices; ++i)
        box->positions.Add(Math3D::Vector3(float(i % 100) * 0.01f, float(i / 100) * 0.001f, 0.0f));
    if (skinned)
        model.Skin(mesh, box, bones);
    model.Write(folder, name);
}

void WriteWideModel(const std::string& folder) {
    Fbx::ModelBuilder model;
    for (int b = 0; b < 40; ++b) {
        Fbx::Node* branch = model.AddNode(nullptr, ("branch" + std::to_string(b)).c_str());
        // 2000 / 40 - 1 = 49 leaves, which with their branch make 50 nodes, and 40 x 50 = 2,000.
        // The names carry both numbers to stay unique.
        for (int l = 0; l < kNodes / 40 - 1; ++l)
            model.AddNode(branch, ("leaf" + std::to_string(b) + "_" + std::to_string(l)).c_str());
    }
    model.Write(folder, "wide");
}

// Both frame benchmarks run this same body and differ only in the skinned flag, so the gap between
// their times is the cost of skinning. Writing and loading the model happen before the loop.
void DrawFrames(benchmark::State& state, bool skinned) {
    ModelBench bench;
    if (!bench.context) {
        state.SkipWithError("no device");
        return;
    }
    WriteBoneModel(bench.folder, skinned ? "skinned" : "rigid", skinned, 0);
    Fbx::FbxNodeMesh* mesh = ModelBench::FirstMesh(bench.Add(skinned ? "skinned" : "rigid"));
    // A missing or invisible mesh ends the run with an error, because timing a draw that does
    // nothing would look like a very fast result.
    if (!mesh || !mesh->IsVisible()) {
        state.SkipWithError("no drawable mesh");
        return;
    }
    for (auto _ : state) {
        // Each frame starts with an empty link set, so nothing gathered by the previous draw
        // carries over.
        Renderer::ShaderComponentLinkSet links;
        benchmark::DoNotOptimize(mesh->Draw(nullptr, &links));
        // Flushing in every iteration counts the submission with its own frame and keeps commands
        // from piling up over the run.
        bench.context->Flush();
    }
    // Shows how many entries the mesh's palette holds, so a reader can tell the skinned run from
    // the rigid one.
    state.counters["palette"] = double(mesh->GetBonePalette().size());
}

void BM_SkinnedSixtyBoneFrame(benchmark::State& state) {
    DrawFrames(state, true);
}
BENCHMARK(BM_SkinnedSixtyBoneFrame)->Unit(benchmark::kMicrosecond);

void BM_SameMeshUnskinnedFrame(benchmark::State& state) {
    DrawFrames(state, false);
}
BENCHMARK(BM_SameMeshUnskinnedFrame)->Unit(benchmark::kMicrosecond);

// What every "Default" draw pays for the palette: the whole constant image is
// uploaded per draw, 12,800 bytes larger with it.
void BM_DefaultConstantUpload(benchmark::State& state) {
    ModelBench bench;
    if (!bench.context) {
        state.SkipWithError("no device");
        return;
    }
    Gpu::BufferDesc desc;
    // The two registered sizes are 1,792 and 1,792 + 12,800 = 14,592 bytes, where 12,800 is 200
    // matrices of 64 bytes. Both are multiples of 16, as Direct3D 11 demands of constant buffers.
    desc.byteWidth = static_cast<uint32_t>(state.range(0));
    // Dynamic usage with CPU write access is what the WriteDiscard mapping in the loop needs.
    desc.usage = Gpu::Usage::Dynamic;
    desc.bindFlags = Gpu::Bind::ConstantBuffer;
    desc.cpuAccessFlags = Gpu::CpuAccess::Write;
    Gpu::Buffer* buffer = nullptr;
    if (bench.device->CreateBuffer(&desc, nullptr, &buffer) != Gpu::Results::Ok) {
        state.SkipWithError("no buffer");
        return;
    }
    std::vector<uint8_t> image(desc.byteWidth, 1);
    for (auto _ : state) {
        Gpu::MappedSubresource mapped;
        // WriteDiscard gives up the old contents, so the full image has to be copied each time,
        // even where only a part has changed.
        if (bench.context->Map(buffer, 0, Gpu::MapType::WriteDiscard, 0, &mapped) == Gpu::Results::Ok) {
            std::memcpy(mapped.data, image.data(), image.size());
            bench.context->Unmap(buffer, 0);
        }
    }
    // Released by hand while bench, and with it the device, is still alive.
    buffer->Release();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
// The "Default" image without the palette (1,792 bytes: 6 matrices and 76 vectors) and with it.
BENCHMARK(BM_DefaultConstantUpload)->Arg(1792)->Arg(1792 + 12800);

void BM_CpuSkinnedCopy100k(benchmark::State& state) {
    ModelBench bench;
    if (!bench.context) {
        state.SkipWithError("no device");
        return;
    }
    // The box brings 24 vertices of its own, so 100,000 - 24 extra ones give exactly the reported
    // total.
    WriteBoneModel(bench.folder, "copied", true, kCopyVertices - 24);
    Fbx::FbxNodeMesh* mesh = ModelBench::FirstMesh(bench.Add("copied"));
    if (!mesh || !mesh->IsVisible()) {
        state.SkipWithError("no drawable mesh");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->BuildMesh(true));
    state.counters["vertices"] = kCopyVertices;
}
BENCHMARK(BM_CpuSkinnedCopy100k)->Unit(benchmark::kMillisecond);

// Writes the model file and returns true, or marks the run as skipped and returns false when there
// is no device. The caller then only has to return.
bool WideModelReady(ModelBench& bench, benchmark::State& state) {
    if (!bench.context) {
        state.SkipWithError("no device");
        return false;
    }
    WriteWideModel(bench.folder);
    return true;
}

void BM_Instantiate2000Nodes(benchmark::State& state) {
    ModelBench bench;
    if (!WideModelReady(bench, state))
        return;
    for (auto _ : state) {
        Fbx::Fbx* model = bench.Add("wide");
        benchmark::DoNotOptimize(model->GetNodeRoot());
        // Removal happens with the clock stopped, and it leaves the root without children again,
        // so every iteration adds the model to an equally empty scene.
        state.PauseTiming();
        bench.root->RemoveAllChildren();
        Component::Container::FlushDeferredDeletes();
        state.ResumeTiming();
    }
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_Instantiate2000Nodes)->Unit(benchmark::kMillisecond);

void BM_Remove2000NodeModel(benchmark::State& state) {
    ModelBench bench;
    if (!WideModelReady(bench, state))
        return;
    for (auto _ : state) {
        // The mirror image of the instantiation benchmark: loading is hidden from the clock and
        // only the removal is timed.
        state.PauseTiming();
        bench.Add("wide");
        state.ResumeTiming();
        bench.root->RemoveAllChildren();
        // Deletes that were put off during the removal are carried out here, inside the timed
        // part; without this call their cost would be missing and the queue would grow.
        Component::Container::FlushDeferredDeletes();
    }
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_Remove2000NodeModel)->Unit(benchmark::kMillisecond);

}  // namespace
