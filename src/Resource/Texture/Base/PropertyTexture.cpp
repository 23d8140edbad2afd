/*
 * Binds six texture settings to named properties and gives them their starting values. The first
 * instance also records those values as the defaults that every instance points to.
 */
#include "Resource/Texture/Base/PropertyTexture.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Resource {

namespace {

// The class's defaults, recorded from the first instance.
Component::PropertyDefault textureDefaults;

}  // namespace

PropertyTexture::PropertyTexture(Texture* owner) : texture(owner) {
    name = BasicType::InternString("Texture");
    SetDefaults();
    AddProperty(new Component::Property("MapProjection", "", "", &mapProjection, 0, 0, "MapProjection"));
    AddProperty(new Component::Property("UseMipMap", "", "", &useMipMap, 0, 0, "UseMipMap"));
    AddProperty(new Component::Property("UseAnimation", "", "", &useAnimation, 0, 0, "UseAnimation"));
    AddProperty(new Component::Property("MipMapType", "", "", &mipMapType, 0, 0, "MipMapType"));
    AddProperty(new Component::Property("ChannelType", "", "", &channelType, 0, 0, "ChannelType"));
    AddProperty(new Component::Property("TextureGamma", "", "", &textureGamma, 0, 0, "TextureGamma"));
    // Must follow SetDefaults and the AddProperty calls, since the record is taken from this
    // instance.
    if (textureDefaults.IsEmpty()) {
        BuildDefaults(textureDefaults);
        Debugger::Log("Default PropertyTexture.UseMipMap = %d", useMipMap.value ? 1 : 0);
    }
    defaults = &textureDefaults;
    // TextureImpl adds its gamma handler only after this constructor has ended, so that handler
    // does not run here.
    textureGamma.changed.Invoke(&textureGamma);
}

PropertyTexture::~PropertyTexture() {}

// Assigns the values directly and invokes no changed handlers.
void PropertyTexture::SetDefaults() {
    mapProjection.value = 0;
    useMipMap.value = false;
    useAnimation.value = false;
    mipMapType.value = 0;
    channelType.value = 0;
    textureGamma.value = 1.0f;
}

}  // namespace Resource
}  // namespace Tovra
