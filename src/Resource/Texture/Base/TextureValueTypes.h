#pragma once
// The enumerated settings of a texture's "Texture" group.
#include "Component/TypeInt.h"

namespace Tovra {
namespace Resource {

// How a texture is wrapped onto the surface: "Plane" 0, "Cross" 1, "ERP" 2.
class TypeMapProjection : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1021;
    TypeMapProjection();
    static Component::TypeBase* Create();
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

// Whose mip maps the shaders sample: "Internal" 0 (the engine's atlas), "DX" 1.
class TypeMipMapType : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1022;
    TypeMipMapType();
    static Component::TypeBase* Create();
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

// "RGBA" 0, "RGB" 1, "YUV" 2. Stored as a plain int (it keeps the int's type id and factory).
class TypeChannelType : public Component::TypeInt {
public:
    static Component::TypeEnumerator* SharedEnumerator();
    Component::TypeEnumerator* GetEnumerator() const override;
};

}  // namespace Resource
}  // namespace Tovra
