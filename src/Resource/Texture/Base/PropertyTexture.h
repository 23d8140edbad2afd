#pragma once
// The per-file settings of a texture (group "Texture"), kept in its ".info" sidecar.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Resource/Texture/Base/TextureValueTypes.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Resource {

class Texture;

class PropertyTexture : public Component::PropertyGroup, public Context::ContextObject {
public:
    explicit PropertyTexture(Texture* owner);
    ~PropertyTexture() override;

    void SetDefaults();
    Texture* GetTexture() const { return texture; }

    TypeMapProjection mapProjection;
    Component::TypeBool useMipMap;
    Component::TypeBool useAnimation;
    TypeMipMapType mipMapType;
    TypeChannelType channelType;
    Component::TypeFloat textureGamma;

private:
    Texture* texture;  // the texture whose settings these are
};

}  // namespace Resource
}  // namespace Tovra
