// Fuzz target: what the engine does with a loaded model. A model component loads the ".ffbx"
// with its mesh, material and animation files, instantiates its node tree, builds each mesh
// node's GPU mesh with its bone palette and CPU-skinned copy, draws it, and a camera picks
// through it. The input is the model file, then the mesh, the material and the animation file,
// separated by kSeparator; each is written under the names the committed models give it.
#include <vector>

#include "EngineFuzz.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "render/ShaderComponentLink.h"

namespace {

using namespace Tovra;

const char kSeparator[] = "\n--next-file--\n";
const std::vector<std::vector<const char*>> kFileNames = {{"model.ffbx"},
                                                          {"flag.fmesh", "mesh/arm.fmesh"},
                                                          {"flag.fmat", "material/arm.fmat"},
                                                          {"swing.fani", "anim/bend.fani"}};

std::vector<std::pair<const uint8_t*, size_t>> Split(const uint8_t* data, size_t size) {
    std::vector<std::pair<const uint8_t*, size_t>> parts;
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t separator = sizeof kSeparator - 1;
    size_t start = 0;
    while (parts.size() + 1 < kFileNames.size()) {
        const size_t found = all.find(kSeparator, start);
        if (found == std::string::npos)
            break;
        parts.emplace_back(data + start, found - start);
        start = found + separator;
    }
    parts.emplace_back(data + start, size - start);
    return parts;
}

// A 32 x 32 target, so that draws reach the device.
void BindTarget() {
    Gpu::Device* device = Renderer::GpuAccess::GetDevice();
    Gpu::Texture2DDesc desc;
    desc.width = 32;
    desc.height = 32;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::RenderTarget;
    Gpu::Texture2D* target = nullptr;
    Gpu::RenderTargetView* view = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &target) != Gpu::Results::Ok ||
        device->CreateRenderTargetView(target, nullptr, &view) != Gpu::Results::Ok)
        std::abort();
    Gpu::DeviceContext* context = Renderer::GpuAccess::GetContext();
    context->OMSetRenderTargets(1, &view, nullptr);
    Gpu::Viewport viewport{0, 0, 32.0f, 32.0f, 0.0f, 1.0f};
    context->RSSetViewports(1, &viewport);
}

Component::Container* AddGroup(Component::Container& parent) {
    auto* container = new Component::Container;
    parent.AppendChild(container);
    container->AddComponent(new Scene::TransformGroup);
    return container;
}

// The model of the input in a scene of its own with a camera, every mesh node built, drawn
// and picked through; null when its files could not be written.
std::unique_ptr<Component::Container> UseModel(const uint8_t* data, size_t size) {
    const std::string folder = EngineFuzz::FreshFolder();
    const std::vector<std::pair<const uint8_t*, size_t>> parts = Split(data, size);
    for (size_t i = 0; i < parts.size(); ++i) {
        for (const char* name : kFileNames[i]) {
            if (!EngineFuzz::WriteProjectFile(folder + "/" + name, parts[i].first, parts[i].second))
                return nullptr;
        }
    }

    std::unique_ptr<Component::Container> root = EngineFuzz::NewRoot();
    root->AddComponent(new Scene::TransformGroup);
    root->CreateComponent(EngineNames::World);
    auto* model = new Fbx::Fbx;
    AddGroup(*root)->AddComponent(model);
    model->fileProperty.fbxFile.value.Assign(EngineFuzz::ProjectPath(folder + "/model.ffbx"));
    model->OnLoaded();
    Component::Container* eye = AddGroup(*root);
    auto* camera = static_cast<Scene::Camera*>(eye->CreateComponent(EngineNames::Camera));
    camera->OnLoaded();
    camera->SetupView(32, 32);

    Renderer::ShaderComponentLinkSet links;
    Fbx::FbxNodeRoot* nodes = model->GetNodeRoot();
    for (int i = 0; nodes && i < nodes->nodeList.GetCount(); ++i) {
        Fbx::FbxNodeBase* node = nodes->GetListedNode(i);
        if (!node || !node->IsKindOf(Fbx::FbxNodeMesh::ClassName()))
            continue;
        auto* mesh = static_cast<Fbx::FbxNodeMesh*>(node);
        mesh->BuildMesh(true);
        Geometry::BoundingBox box;
        mesh->GetWorldBox(box);
        mesh->Draw(camera, &links);
    }
    static_cast<Scene::TransformGroup*>(root->GetComponentBySlot(0))->UpdateSumBox();
    camera->GetPickedObject(nullptr, 16, 16, true, true);
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::Start();
    BindTarget();
    for (const std::vector<uint8_t>& seed : EngineFuzz::Seeds("model"))
        EngineFuzz::KeepAlive(UseModel(seed.data(), seed.size()));
    EngineFuzz::DropKeptScenesAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Component::Container> root = UseModel(data, size);
    EngineFuzz::Drop(root);
    return 0;
}
