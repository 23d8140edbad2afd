/*
 * Turns the XML text of a hotspot into a list of keyframes and computes the values in force at a
 * given time. The reader checks the nesting, parses a private copy, picks the owning element and
 * fills a local list that replaces the caller's only at the end. The sampler works on that list,
 * picks the first neighbouring pair around the time and blends between the two, so it relies on
 * the times ascending in document order.
 */
#include "Object/Hotspot/PanoramaObjectKeyframe.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <cstring>

#include "foundation/XmlNesting.h"

namespace Tovra {
namespace Scene {

namespace {

using KeyframeNode = rapidxml::xml_node<char>;

// The attribute names as the editor writes them ("rotaion" is its spelling).
struct KeyframeField {
    const char* name;
    // Pointer to member, so one loop can fill any of the float fields by attribute name.
    float PanoramaObjectKeyframe::*field;
};
const KeyframeField kKeyframeFields[] = {
    {"time", &PanoramaObjectKeyframe::time},
    {"X", &PanoramaObjectKeyframe::X},
    {"Y", &PanoramaObjectKeyframe::Y},
    {"Z", &PanoramaObjectKeyframe::Z},
    {"U", &PanoramaObjectKeyframe::U},
    {"V", &PanoramaObjectKeyframe::V},
    {"rotaionX", &PanoramaObjectKeyframe::rotaionX},
    {"rotaionY", &PanoramaObjectKeyframe::rotaionY},
    {"rotaionZ", &PanoramaObjectKeyframe::rotaionZ},
    {"scaleX", &PanoramaObjectKeyframe::scaleX},
    {"scaleY", &PanoramaObjectKeyframe::scaleY},
    {"scaleZ", &PanoramaObjectKeyframe::scaleZ},
};

// A text that is not a number reads 0.
float KeyframeNumber(const char* text) {
    return static_cast<float>(std::strtod(text, nullptr));
}

// Attributes missing from the element leave their field as the caller set it, and unknown ones are
// ignored. Names must match exactly, including case; a repeated attribute overwrites the earlier
// value.
void ReadKeyframe(const KeyframeNode* element, PanoramaObjectKeyframe& frame) {
    for (const auto* a = element->first_attribute(); a; a = a->next_attribute()) {
        for (const KeyframeField& f : kKeyframeFields) {
            if (std::strcmp(a->name(), f.name) == 0) {
                frame.*f.field = KeyframeNumber(a->value());
                break;
            }
        }
    }
}

// Skips siblings that are not elements, such as text, and returns null at the end of the list.
const KeyframeNode* NextKeyframeElement(const KeyframeNode* node) {
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

}  // namespace

KeyframeOwner ReadPanoramaKeyframes(const char* text, size_t length,
                                    std::vector<PanoramaObjectKeyframe>& out) {
    // Has to run before the parse, since rapidxml descends into nested elements recursively and
    // deep nesting would use up the stack.
    if (!FileIO::XmlNestingWithinLimit(text, length))
        return KeyframeOwner::Rejected;
    // rapidxml parses in place: a private, terminated copy.
    std::vector<char> buffer(text, text + length);
    // The parser stops at this zero. The document's names and values point into the buffer, so the
    // buffer must outlive it.
    buffer.push_back(0);
    rapidxml::xml_document<char> document;
    try {
        document.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        return KeyframeOwner::Rejected;
    }
    KeyframeOwner kind = KeyframeOwner::Hotspot;
    const KeyframeNode* owner = document.first_node("Hotspot");
    if (!owner) {
        kind = KeyframeOwner::Object3D;
        owner = document.first_node("Object3D");
    }
    if (!owner)
        return KeyframeOwner::None;
    // Collected apart from out, so the early returns above leave the caller's list untouched. An
    // owner without keyframe elements does empty it.
    std::vector<PanoramaObjectKeyframe> frames;
    // Declared outside the loop so that values can carry over: after a keyframe with U 0.3, one
    // without a U attribute also gets 0.3.
    PanoramaObjectKeyframe frame;
    // Every element after the first keyframe element counts, whatever its name.
    for (const KeyframeNode* e = owner->first_node("PanoramaObjectKeyframe"); e;
         e = NextKeyframeElement(e->next_sibling())) {
        // Time, U and V carry over from the keyframe before.
        frame.X = frame.Y = frame.Z = 0.0f;
        frame.rotaionX = frame.rotaionY = frame.rotaionZ = 0.0f;
        frame.scaleX = frame.scaleY = frame.scaleZ = 1.0f;
        ReadKeyframe(e, frame);
        frames.push_back(frame);
    }
    out.swap(frames);
    return kind;
}

bool SampleKeyframes(const PanoramaObjectKeyframe* k, int count, float t, KeyframeSample& out) {
    const PanoramaObjectKeyframe& first = k[0];
    const PanoramaObjectKeyframe& last = k[count - 1];
    auto take = [&out](const PanoramaObjectKeyframe& f) {
        out.position = Math3D::Vector3(f.X, f.Y, f.Z);
        out.U = f.U;
        out.V = f.V;
        out.rotation.FromEulerDegrees(f.rotaionX, f.rotaionY, f.rotaionZ);
        out.scale = Math3D::Vector3(f.scaleX, f.scaleY, f.scaleZ);
    };
    // Before the first time and after the last the end keyframe is used unblended, which also
    // covers a list of one.
    if (t <= first.time) {
        take(first);
    } else if (t >= last.time) {
        take(last);
    } else {
        int i = 0;
        // Both ends are inclusive, so a time equal to an inner keyframe's picks the pair that ends
        // there, with u equal to 1.
        while (i + 1 < count && !(k[i].time <= t && t <= k[i + 1].time))
            ++i;
        if (i + 1 >= count) {
            // Times out of order leave no pair around t.
            take(last);
        } else {
            const PanoramaObjectKeyframe& a = k[i];
            const PanoramaObjectKeyframe& b = k[i + 1];
            // The share of the way from a to b. With times 2 and 6, t = 3 gives 0.25, and an X
            // going from 10 to 20 becomes 12.5. Equal times would divide by zero, so they take a.
            const float u = a.time == b.time ? 0.0f : (t - a.time) / (b.time - a.time);
            auto mix = [u](float x, float y) { return x * (1.0f - u) + y * u; };
            out.position = Math3D::Vector3(mix(a.X, b.X), mix(a.Y, b.Y), mix(a.Z, b.Z));
            out.U = mix(a.U, b.U);
            out.V = mix(a.V, b.V);
            out.scale =
                Math3D::Vector3(mix(a.scaleX, b.scaleX), mix(a.scaleY, b.scaleY), mix(a.scaleZ, b.scaleZ));
            Math3D::Quaternion qa, qb;
            qa.FromEulerDegrees(a.rotaionX, a.rotaionY, a.rotaionZ);
            qb.FromEulerDegrees(b.rotaionX, b.rotaionY, b.rotaionZ);
            // Rotations are blended as quaternions rather than by mixing the Euler angles one by
            // one.
            Math3D::Quaternion::Slerp(out.rotation, qa, qb, u);
        }
    }
    // Independent of the values written to out, which are filled in even when the answer is false.
    return first.time <= t && t <= last.time;
}

}  // namespace Scene
}  // namespace Tovra
