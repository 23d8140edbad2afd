#pragma once
// The file-reference value types of materials: each is a path with the
// file-dialog filter of its kind, starting at the "project" folder alias.
#include "Component/TypePath.h"

namespace Tovra {
namespace Resource {

// Type id 1006: an image file.
class TypeTexture : public Component::TypePath {
public:
    static constexpr int kTypeId = 1006;
    TypeTexture();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
};

// Type id 1007: a ".fmat" material file.
class TypeMaterialFile : public Component::TypePath {
public:
    static constexpr int kTypeId = 1007;
    TypeMaterialFile();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
};

// Type id 1037: an atlas description (XML).
class TypeAtlas : public Component::TypePath {
public:
    static constexpr int kTypeId = 1037;
    TypeAtlas();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
};

}  // namespace Resource
}  // namespace Tovra
