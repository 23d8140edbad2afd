#pragma once
// The keyframes of a hotspot, read from its panorama XML element, and their sampling at a
// panorama time. Free of the scene graph, so the reader can be fuzzed on its own.
#include <cstddef>
#include <vector>

#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {

struct PanoramaObjectKeyframe {
    float time = 0.0f;
    float X = 0.0f, Y = 0.0f, Z = 0.0f;                       // world position
    float U = 0.0f, V = 0.0f;                                 // panorama texture coordinates
    float rotaionX = 0.0f, rotaionY = 0.0f, rotaionZ = 0.0f;  // Euler degrees
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
};

enum class KeyframeOwner {
    Hotspot,   // a "Hotspot" element: latitude-longitude mode
    Object3D,  // an "Object3D" element: object mode
    None,      // neither: the keyframes stay as they were
    Rejected,  // malformed or nested too deeply: nothing changes
};

// Reads the keyframes of the first top-level "Hotspot" (else "Object3D") element of text.
// out is replaced only for Hotspot and Object3D.
KeyframeOwner ReadPanoramaKeyframes(const char* text, size_t length,
                                    std::vector<PanoramaObjectKeyframe>& out);

struct KeyframeSample {
    Math3D::Vector3 position;
    float U = 0.0f, V = 0.0f;
    Math3D::Quaternion rotation;
    Math3D::Vector3 scale;
};

// The keyframes' values at time t (the end values outside their range); count must be above 0.
// Answers whether t lies within the first and the last keyframe's times.
bool SampleKeyframes(const PanoramaObjectKeyframe* keyframes, int count, float t, KeyframeSample& out);

}  // namespace Scene
}  // namespace Tovra
