#pragma once
// What a panorama's XML text describes: the movie paths of "PanoramaObjects", one entry per
// "Hotspot" child and one per "Object3D" child, each with its element printed back as text for
// the hotspot to read its keyframes from. Free of the scene graph, so it can be fuzzed alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tovra {
namespace Scene {

struct PanoramaXmlHotspot {
    std::string name;  // at most kMaxHotspotName characters
    std::string xml;
};

struct PanoramaXmlObject {
    int64_t uid = -1;  // -1 without a "UID" attribute
    std::string xml;
};

struct PanoramaXmlContent {
    std::vector<std::string> moviePaths;
    std::vector<PanoramaXmlHotspot> hotspots;
    std::vector<PanoramaXmlObject> objects;
};

enum class PanoramaXmlResult {
    Read,
    NoPanoramaObjects,
    Rejected,  // malformed or nested too deeply
};

constexpr size_t kMaxHotspotName = 31;

PanoramaXmlResult ReadPanoramaXml(const char* text, size_t length, PanoramaXmlContent& out);

}  // namespace Scene
}  // namespace Tovra
