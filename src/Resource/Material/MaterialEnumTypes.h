#pragma once
// The enumerated render-state value types of materials: integers whose names
// come from one shared table per type, filled on first request.
#include "Component/TypeInt.h"
#include "platform/gpu/GpuTypes.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Component {
class TypeEnumerator;
}
namespace Resource {

#define VL_MATERIAL_ENUM_TYPE(ClassName, id)                       \
    class ClassName : public Component::TypeInt {                  \
    public:                                                        \
        static constexpr int kTypeId = id;                         \
        ClassName();                                               \
        static Component::TypeBase* Create();                      \
        static Component::TypeEnumerator* SharedEnumerator();      \
        Component::TypeBase* Clone() const override;               \
        Component::TypeEnumerator* GetEnumerator() const override; \
    }

// "Linear" 0, "Nearest" 1, "Anisotropic" 2.
VL_MATERIAL_ENUM_TYPE(TypeSamplerMinFilter, 1008);
// "Linear" 0, "Nearest" 1, "Anisotropic" 6, "LinearMipmapLinear" 2, "LinearMipmapNearest" 3,
// "NearestMipmapLinear" 4, "NearestMipmapNearest" 5.
VL_MATERIAL_ENUM_TYPE(TypeSamplerMagFilter, 1009);
// "None" 0, "ClockWise" 1, "CounterClockWise" 2.
VL_MATERIAL_ENUM_TYPE(TypeCullMode, 1010);
// "None" 0, "AlphaTransparent" 1, "ColorTransparent" 2, "ColorLight" 3, "AlphaLight" 4, "AlphaAdd" 5.
VL_MATERIAL_ENUM_TYPE(TypeAlphaBlending, 1011);
// "Always" 0, "Never" 1, "Less" 2, "Equal" 3, "LessEqual" 4, "Greater" 5, "NotEqual" 6, "GreaterEqual" 7.
class TypeDepthFunc : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1039;
    TypeDepthFunc();
    static Component::TypeBase* Create();
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
    // The device comparison of a value; "Always" and anything outside 0..7 compare ALWAYS.
    static Gpu::Comparison ToComparison(int value);
};
// "Zero" 0, "All" 1.
VL_MATERIAL_ENUM_TYPE(TypeDepthWriteMask, 1040);
// "Wrap" 0, "Mirror" 1, "Clamp" 2.
VL_MATERIAL_ENUM_TYPE(TypeAddressing, 1042);

#undef VL_MATERIAL_ENUM_TYPE

// "Full" 0, "Flat" 1. A context object bound to no context.
class TypeShadingModel : public Component::TypeInt, public Context::ContextObject {
public:
    static constexpr int kTypeId = 1024;
    TypeShadingModel();
    static Component::TypeBase* Create();
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

}  // namespace Resource
}  // namespace Tovra
