// The panorama's frame: its time change passed to 50 hotspots, each sampling 100 keyframes and
// posing its group, against the floor of sampling the same keyframes alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/Hotspot/Hotspot.h"
#include "Object/Hotspot/PanoramaObjectKeyframe.h"
#include "Object/Panorama/Panorama.h"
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

}  // namespace
