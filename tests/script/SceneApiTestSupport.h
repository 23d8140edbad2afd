#pragma once
// Shared by the tests of the scene classes' engine functions: a component's id halves, texts back
// from the engine, and the lookup line of a failed accessor.
#include <cstdint>
#include <string>
#include <vector>

#include "Component/ComponentBase.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "foundation/WideString.h"
#include "script/QXInterfaceApi.h"

namespace SceneApiTest {

inline uint32_t Low(const Tovra::Component::ComponentBase* c) {
    return static_cast<uint32_t>(c->GetId());
}
inline uint32_t High(const Tovra::Component::ComponentBase* c) {
    return static_cast<uint32_t>(c->GetId() >> 32);
}

inline std::string Utf8(const char16_t* text) {
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(text);
    return utf8.GetText() != nullptr ? std::string(utf8.GetText()) : std::string();
}

inline std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// access is "Get" or "Set" followed by the property.
inline std::string LookupLine(uint64_t id, const char* group, const char* access) {
    return "Script Lookup Errror COMPONENT_CLASSNAME (" + std::to_string(id) + ") in Engine_" + group + "_" +
           access;
}

// The components of a value the C API answers, for comparing with a list.
inline std::vector<float> Floats(const QXColor& c) {
    return {c.r, c.g, c.b, c.a};
}
inline std::vector<float> Floats(const QXVector4& v) {
    return {v.x, v.y, v.z, v.w};
}
inline std::vector<float> Floats(const QXVector3& v) {
    return {v.x, v.y, v.z};
}
inline std::vector<float> Floats(const Tovra::Math3D::Vector4& v) {
    return {v.x, v.y, v.z, v.w};
}
inline std::vector<float> Floats(const Tovra::Math3D::Vector3& v) {
    return {v.x, v.y, v.z};
}

}  // namespace SceneApiTest
