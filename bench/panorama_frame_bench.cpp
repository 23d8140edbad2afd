// The panorama's frame: its time change passed to 50 hotspots, each sampling 100 keyframes and
// posing its group, against the floor of sampling the same keyframes alone; and the program's
// frame under RenderPBR 1 with the guide's panorama shown, against the same frame without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSampleProgram.h"
#include "BenchScratch.h"
#include "BenchScriptText.h"
#include "Component/Container.h"
#include "Object/Hotspot/Hotspot.h"
#include "Object/Hotspot/PanoramaObjectKeyframe.h"
#include "Object/Panorama/Panorama.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/EngineNames.h"

namespace {

using namespace Tovra;
using Component::Container;

constexpr int kHotspots = 50;
constexpr int kKeyframes = 100;

std::string KeyframeXml(int index) {
    std::string xml = "<Hotspot Name=\"h" + std::to_string(index) + "\">";
    for (int k = 0; k < kKeyframes; ++k) {
        xml += "<PanoramaObjectKeyframe time=\"" + std::to_string(k) + "\" U=\"" +
               std::to_string(k % 10 / 10.0) + "\" V=\"0.5\"/>";
    }
    return xml + "</Hotspot>";
}

struct PanoramaScene {
    PanoramaScene() {
        // The panorama's diagnostics are part of its frame; here they go nowhere.
        std::freopen("/dev/null", "w", stderr);
        Scene::RegisterWorldModule();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        root->CreateComponent(EngineNames::World);
        Container* holder = new Container;
        root->AppendChild(holder);
        holder->AddComponent(new Scene::TransformGroup);
        panorama = new Scene::Panorama;
        holder->AddComponent(panorama);
        for (int i = 0; i < kHotspots; ++i) {
            Container* c = new Container;
            holder->AppendChild(c);
            c->AddComponent(new Scene::TransformGroup);
            auto* hotspot = new Scene::Hotspot;
            c->AddComponent(hotspot);
            hotspot->hotspotProperty.latLongMode.value = true;
            hotspot->ParseKeyframes(BasicType::String(KeyframeXml(i).c_str()));
        }
    }
    std::unique_ptr<Container> root;
    Scene::Panorama* panorama = nullptr;
};

void BM_PanoramaTimeToFiftyHotspots(benchmark::State& state) {
    PanoramaScene scene;
    Component::TypeFloat& time = scene.panorama->panoramaProperty.panoramaTime;
    float t = 0.0f;
    for (auto _ : state) {
        t = t >= kKeyframes ? 0.0f : t + 0.37f;
        time.value = t;
        time.changed.Invoke(&time);
    }
    state.SetItemsProcessed(state.iterations() * kHotspots);
}
BENCHMARK(BM_PanoramaTimeToFiftyHotspots);

// The floor: the same keyframes sampled without the scene graph.
void BM_SampleFiftyKeyframeLists(benchmark::State& state) {
    std::vector<std::vector<Scene::PanoramaObjectKeyframe>> lists(kHotspots);
    for (int i = 0; i < kHotspots; ++i) {
        const std::string xml = KeyframeXml(i);
        Scene::ReadPanoramaKeyframes(xml.data(), xml.size(), lists[i]);
    }
    Scene::KeyframeSample sample;
    float t = 0.0f;
    for (auto _ : state) {
        t = t >= kKeyframes ? 0.0f : t + 0.37f;
        for (const auto& list : lists)
            benchmark::DoNotOptimize(
                Scene::SampleKeyframes(list.data(), static_cast<int>(list.size()), t, sample));
    }
    state.SetItemsProcessed(state.iterations() * kHotspots);
}
BENCHMARK(BM_SampleFiftyKeyframeLists);

// The program's frame under RenderPBR 1, the sample made by its tool with the guide's panorama
// added by a set-up script: each round draws one frame with the panorama shown and one with it
// hidden, each read back so that the rasteriser's work lands in its own frame.
// with_over_without is the first's time over the second's (wall clock; cpu_ the process's CPU
// time, the rasteriser's threads included). Goal: at most 1.5. Side by side at load 9-14, the
// same bench built on 935289d: with 18,358 ms, without 528 ms, with_over_without 34.8 (cpu 36.3);
// here: with 270 ms, without 261 ms, with_over_without 1.03 (cpu 1.06).

constexpr int kImageColour[3] = {40, 160, 110};

bool WriteImage(const std::string& path) {
    TexImage::TextureImagePNG png;
    if (!png.Create(256, 128, 32, 6))
        return false;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            png.SetPixelRGBA(x, y, kImageColour[0], kImageColour[1], kImageColour[2], 255);
    FileIO::Path file;
    file.SetAbsolute(path.c_str());
    return png.Save(file, BasicType::String("png"));
}

// The sample's Spin.py replaced by one whose OnCreate adds the panorama as the guide makes it.
bool WritePanoramaProject(const std::string& project) {
    if (!Bench::RunTool(Bench::ToolPath("vistaleaf-make-sample") + " " + project) ||
        !Bench::RunTool(Bench::ToolPath("vistaleaf-make-model") + " --panorama-sphere " + project +
                        "/Assets/Models") ||
        !WriteImage(project + "/Assets/pano.png"))
        return false;
    std::ofstream(project + "/Scripts/Spin.py", std::ios::trunc)
        << "class Spin:\n"
        << Bench::kIdleMethods
        << "    def OnCreate(self, id):\n"
           "        holder = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
           "        ComponentBase(holder).SetProperty('Instance', -1, 'Name', 0, 'Pano')\n"
           "        EngineContainer.AddNewComponent(holder, 'TransformGroup')\n"
           "        model = EngineContainer.AddNewComponent(holder, 'Fbx')\n"
           "        ComponentBase(model).SetProperty('FbxFile', -1, 'FbxFile', 0, "
           "'$project/Assets/Models/PanoramaSphere.ffbx')\n"
           "        panorama = EngineContainer.AddNewComponent(holder, 'Panorama')\n"
           "        ComponentBase(panorama).SetProperty('Panorama', -1, 'PanoramaTexturePath', 0, "
           "'$project/Assets/pano.png')\n"
           "    def Update(self):\n"
           "        pass\n";
    return true;
}

// One frame, read back; true when its top row's middle shows the image's colour.
bool DrawFrame(Tool::ToolCenter& center) {
    Tool::CapturedFrame frame;
    if (!Bench::DrawFrame(center, frame))
        return false;
    const uint8_t* p = frame.Pixel(frame.width / 2, 2);
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - kImageColour[c]) > 12)
            return false;
    return true;
}

void BM_PanoramaPbrFrame(benchmark::State& state) {
    const std::string project = Bench::Scratch("project");
    const std::string docs = Bench::Scratch("docs");
    if (!WritePanoramaProject(project)) {
        state.SkipWithError("the project could not be made (run from build/plain/bench)");
        return;
    }
    Tool::CVistaleafApp app;
    if (!Bench::StartSample(app, project, docs, true)) {
        state.SkipWithError("the program did not start");
        return;
    }
    Tool::ToolCenter& center = Tool::ToolCenter::Instance();
    DrawFrame(center);
    Component::Container* holder = center.GetWorldRenderer(0)->GetRoot()->FindDescendantByName("Pano", true);
    if (!holder || !DrawFrame(center)) {
        state.SkipWithError("the panorama does not show");
    } else {
        double with = 0, without = 0, cpuWith = 0, cpuWithout = 0;
        for (auto _ : state) {
            for (bool shown : {true, false}) {
                holder->GetInstance().show.value = shown;
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = Bench::ProcessCpuSeconds();
                if (DrawFrame(center) != shown)
                    state.SkipWithError("the panorama's showing does not follow its switch");
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                (shown ? with : without) += seconds;
                (shown ? cpuWith : cpuWithout) += Bench::ProcessCpuSeconds() - cpuStart;
            }
        }
        const double n = double(state.iterations());
        state.counters["with_ms"] = with / n * 1e3;
        state.counters["without_ms"] = without / n * 1e3;
        state.counters["with_over_without"] = without > 0 ? with / without : 0;
        state.counters["cpu_with_over_without"] = cpuWithout > 0 ? cpuWith / cpuWithout : 0;
    }
    Bench::EndProgram(app);
}
BENCHMARK(BM_PanoramaPbrFrame)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
