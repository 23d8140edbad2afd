// Fuzz target: the panorama's XML description and the hotspot keyframe text it hands on. The
// input is read as a panorama text; each element it yields, and the input itself, are then
// read as a hotspot's keyframes and sampled as a frame would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Object/Hotspot/PanoramaObjectKeyframe.h"
#include "Object/Panorama/PanoramaXml.h"

using namespace Tovra;

namespace {

void ReadAndSample(const char* text, size_t length) {
    std::vector<Scene::PanoramaObjectKeyframe> keyframes;
    Scene::ReadPanoramaKeyframes(text, length, keyframes);
    if (keyframes.empty())
        return;
    Scene::KeyframeSample sample;
    const int count = static_cast<int>(keyframes.size());
    for (float t : {-1.0f, 0.0f, 0.5f, keyframes.back().time, 1e9f})
        Scene::SampleKeyframes(keyframes.data(), count, t, sample);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    Scene::PanoramaXmlContent content;
    if (Scene::ReadPanoramaXml(text, size, content) == Scene::PanoramaXmlResult::Read) {
        for (const Scene::PanoramaXmlHotspot& hotspot : content.hotspots)
            ReadAndSample(hotspot.xml.data(), hotspot.xml.size());
        for (const Scene::PanoramaXmlObject& object : content.objects)
            ReadAndSample(object.xml.data(), object.xml.size());
    }
    ReadAndSample(text, size);
    return 0;
}
