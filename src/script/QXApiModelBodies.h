#pragma once
// What the declaration lists of the animation component, the imported model and its node meshes
// call beyond one engine call: the path and text conversions of the animation methods, and the
// material a node mesh draws with, reached member by member.
#include <cstdint>

#include "Object/Animation/Animation.h"
#include "Object/Animation/PropertyAnimation.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Resource/Material/PropertyMaterial.h"
#include "foundation/Path.h"
#include "script/QXApiAccessors.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Models {

// The group of no component, for the animation group's interface generator.
struct DetachedPropertyAnimation : ::Tovra::Animation::PropertyAnimation {
    DetachedPropertyAnimation() : PropertyAnimation(nullptr) {}
};

// The UTF-16 text made a path (an alias text or a plain one).
inline FileIO::Path PathOf(const char16_t* text) {
    FileIO::Path path;
    const BasicType::String utf8 = Utf8(text);
    path.SetText(utf8.GetText() != nullptr ? utf8.GetText() : "");
    return path;
}

inline const char16_t* AliasText(const FileIO::Path& path, BasicType::WideString& slot) {
    return TextOut(slot, path.ToAliasText().GetText());
}

// The member of the material the node mesh draws with, or null without one.
template <class Value>
Value* MaterialValue(::Tovra::Fbx::FbxNodeMesh* node, Value Resource::PropertyMaterial::*member) {
    Resource::PropertyMaterial* material = node->GetMaterialProperty();
    return material != nullptr ? &(material->*member) : nullptr;
}

// One of the six typed texture slots (Env, Normal, Specular, Glossiness, Roughness, Shininess).
inline Resource::TypeTexture* TypedTexture(::Tovra::Fbx::FbxNodeMesh* node, int slot) {
    Resource::PropertyMaterial* material = node->GetMaterialProperty();
    return material != nullptr ? &material->typedTextures[slot] : nullptr;
}

// One of the four extra texture slots, 0-based.
inline Resource::TypeTexture* EtcTexture(::Tovra::Fbx::FbxNodeMesh* node, int element) {
    Resource::PropertyMaterial* material = node->GetMaterialProperty();
    if (material == nullptr || element < 0 || element >= Resource::PropertyMaterial::kEtcSlotCount) {
        return nullptr;
    }
    return &material->textureEtc[element];
}

}  // namespace Models
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
