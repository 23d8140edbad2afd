// The per-frame scene passes of a camera: building and sorting the draw list, picking through a
// large tree, and the dynamic lighting of one draw with sixteen lights.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "BenchScratch.h"
#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Resource/ResourceShaderHandles.h"
#include "Scene/Camera.h"
#include "Scene/DrawStructure.h"
#include "Scene/DynamicLighting.h"
#include "Scene/Light.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/EngineNames.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

namespace {

using namespace Tovra;
using namespace Tovra::Scene;
using Component::Container;
using Math3D::Vector3;

class BoxDrawable : public DrawableComponent {
public:
    BoxDrawable() { shown = true; }
    Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out) override {
        out = Geometry::BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
        return out;
    }
};

// A root with a World, a camera at the origin looking along +z, and a grid of containers ahead of
// it, each with a group and `drawablesEach` drawables.
struct BenchScene {
    BenchScene(int containers, int drawablesEach, bool pickableBoxes) {
        // Registration comes before the first CreateComponent, since the components below are
        // created by class name.
        RegisterWorldModule();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        rootGroup = static_cast<TransformGroup*>(root->CreateComponent(EngineNames::TransformGroup));
        world = static_cast<World*>(root->CreateComponent(EngineNames::World));
        Container* eye = Add(0, 0, 0);
        camera = static_cast<Camera*>(eye->CreateComponent(EngineNames::Camera));
        // The camera is created here and not loaded from a file, so its load step is called by
        // hand. The far plane is set before SetupView, and at 5000 it lies well behind the grid,
        // whose depths run from 150 to 186.
        camera->OnLoaded();
        camera->property.farViewPlane.value = 5000.0f;
        camera->SetupView(1280, 720);
        // Column, row and depth all come from i. For i = 1234 the column is 34 and the row 12,
        // giving x = -12.8 and y = -30.4, and 1234 % 37 = 13 gives z = 163. From i = 10,000 on,
        // the x and y places repeat.
        for (int i = 0; i < containers; ++i) {
            // A 100 x 100 grid in front of the camera, all of it inside the view.
            Container* c =
                Add(static_cast<float>(i % 100) * 0.8f - 40.0f,
                    static_cast<float>((i / 100) % 100) * 0.8f - 40.0f, 150.0f + static_cast<float>(i % 37));
            for (int d = 0; d < drawablesEach; ++d)
                c->AddComponent(new BoxDrawable);
            if (pickableBoxes) {
                // A point light is picked by its box, as rigid meshes are.
                Light* light = static_cast<Light*>(c->CreateComponent(EngineNames::Light));
                light->light.lightType.value = TypeLightType::Point;
            }
        }
    }
    // The body runs before the members are destroyed, so the children go while the root container
    // is still whole.
    ~BenchScene() { root->RemoveAllChildren(); }
    // Each container hangs directly under the root, which keeps the tree one level deep however
    // many are added.
    Container* Add(float x, float y, float z) {
        Container* c = new Container;
        root->AppendChild(c);
        TransformGroup* group = static_cast<TransformGroup*>(c->CreateComponent(EngineNames::TransformGroup));
        group->SetLocalPosition(x, y, z);
        return c;
    }
    // Holds the tree; the three pointers below are borrowed from components inside it and must not
    // outlive it.
    std::unique_ptr<Container> root;
    TransformGroup* rootGroup = nullptr;
    World* world = nullptr;
    Camera* camera = nullptr;
};

void BM_DrawListBuildAndSort(benchmark::State& state) {
    // Two drawables in each of 10,000 containers offer 20,000 boxes to the list. The list lives
    // outside the loop, so every build after the first reuses the same object.
    BenchScene scene(10000, 2, false);
    DrawStructure list;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            list.Build(scene.root.get(), scene.camera, scene.camera, Vector3(), Vector3(0, 0, 1)));
    state.counters["entries"] = list.GetCount();
}
BENCHMARK(BM_DrawListBuildAndSort)->Unit(benchmark::kMillisecond);

void BM_PickThroughTenThousandBoxes(benchmark::State& state) {
    BenchScene scene(10000, 0, true);
    // No frame pass runs in this benchmark, so the summed boxes are brought up to date once here,
    // before the first pick. Nothing moves afterwards.
    scene.rootGroup->UpdateSumBox();
    int x = 0;
    for (auto _ : state) {
        // The pixel wanders over x 400 to 879 and y 200 to 519, inside the 1280 x 720 view, so the
        // picks do not all follow one ray. At x = 500 it is (420, 380); the pattern repeats after
        // 960 picks.
        benchmark::DoNotOptimize(
            scene.camera->GetPickedObject(nullptr, 400 + (x % 480), 200 + (x % 320), false, false));
        ++x;
    }
}
BENCHMARK(BM_PickThroughTenThousandBoxes)->Unit(benchmark::kMicrosecond);

// Written at the head of both shader files so that the two stages declare the same block. Each
// stage also reads one entry of it, because the shader compiler drops a constant buffer that no
// code uses.
const char* kLightBlock =
    "cbuffer SHADER_EXTERN { float3 SunLight; float4 LightFactor[17]; float4 LightFactorSpotDirection[16]; "
    "float4 LightFactorSpotFactor[16]; float4 LightColor[16]; };\n";

void BM_DynamicLightingSixteenLights(benchmark::State& state) {
    const uint32_t level = Gpu::FeatureLevel::Level11_0;
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context);
    Renderer::GpuAccess::Install(device, context);
    Context::Context::Create();
    const std::string folder = Tovra::Bench::Scratch();
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the shader is loaded. The pixel shader below relies on the same.
    std::ofstream(folder + "/WorldLights.Vertex.hls")
        << kLightBlock
        << "struct VS_INPUT\n{\n    float3 Position : POSITION;\n};\n"
           "float4 VS(VS_INPUT i) : SV_POSITION { return float4(i.Position, 1) + LightFactor[1]; }\n";
    std::ofstream(folder + "/WorldLights.Pixel.hls")
        << kLightBlock << "float4 PS(float4 p : SV_POSITION) : SV_Target { return LightColor[0]; }\n";
    // Must come before Load, which is given only the bare name WorldLights that both files begin
    // with.
    Renderer::ShaderSource::SetShaderFolder(folder.c_str());
    {
        // This block ends the lifetime of the program and the scene before the context and the
        // device are torn down below.
        auto handle = std::make_unique<Resource::ResourceShaderProgram>();
        handle->Load(BasicType::InternString("WorldLights"), BasicType::InternString("WorldLights"));
        Renderer::ShaderProgram* program = handle->GetProgram();
        BenchScene scene(0, 0, false);
        DynamicLighting* lighting = scene.world->GetDynamicLighting();
        // Multiples of 4 are directional, odd numbers point and the rest spot: 4, 8 and 4 of the
        // sixteen, so each update handles a mix of types.
        for (int i = 0; i < 16; ++i) {
            Container* c = scene.Add(static_cast<float>(i), 0, 0);
            Light* light = static_cast<Light*>(c->CreateComponent(EngineNames::Light));
            light->light.lightType.value = i % 4 == 0 ? TypeLightType::Directional
                                                      : (i % 2 ? TypeLightType::Point : TypeLightType::Spot);
            // Put into the list by hand, as no frame pass runs here to gather the lights.
            lighting->lights.Add(light);
        }
        for (auto _ : state) {
            // With a null program the constants are skipped and only the empty loop is timed.
            if (program != nullptr)
                lighting->ApplyShaderConstants(*program);
        }
        handle.reset();
    }
    // Teardown runs from user to owner: the render contexts go first, then the installed pointers
    // are cleared, and only then are the device context and the device released.
    Context::Context::DestroyAll();
    Renderer::GpuAccess::Install(nullptr, nullptr);
    context->ClearState();
    context->Release();
    device->Release();
}
BENCHMARK(BM_DynamicLightingSixteenLights)->Unit(benchmark::kMicrosecond);

}  // namespace
