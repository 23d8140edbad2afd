#pragma once
// How a surface is drawn: the shader program, the values the shaders receive,
// the textures bound to their samplers and the render states. As a shader
// constant provider it writes its values into the program of every draw.
#include <memory>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "Resource/Material/MaterialEnumTypes.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/ResourceTexture.h"
#include "foundation/String.h"
#include "render/ContextObject.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Resource {

class MaterialFile;
class MaterialImpl;
class Texture;

// What a material reads from the camera of the current draw: its depth-of-field
// settings and its environment texture. The camera fills one and hands it to
// the material before the draw; Apply clears the material's pointer.
struct MaterialCamera {
    float nearDepthPlane = 0.0f;
    float farDepthPlane = 0.0f;
    float farClamp = 0.0f;
    float focusingDistance = 0.0f;
    float dofEnable = 0.0f;
    float focalSize = 0.0f;
    Texture* environment = nullptr;  // borrowed; null when the camera has none
};

class PropertyMaterial : public Component::PropertyGroup,
                         public Renderer::ShaderComponentLink,
                         public Context::ContextObject {
public:
    static constexpr int kTypedSlotCount = 6;  // Env, Normal, Specular, Glossiness, Roughness, Shininess
    static constexpr int kEtcSlotCount = 4;

    PropertyMaterial();
    ~PropertyMaterial() override;

    // A group record; older records that stored TextureEtc1..4 by name fill the legacy values.
    bool Load(FileIO::Archive& ar) override;
    // The post-load step: textures, program, then the device states.
    bool Apply() override;
    bool OnLoaded();
    // The material file's name when it came from a ".fmat", else empty.
    void GetText(BasicType::String& out) override;
    BasicType::String GetDisplayName() const;
    bool Update() override { return false; }

    bool LoadProgram();
    void LoadTextureSlot(const TypeTexture& value, ResourceTexture& handle, BasicType::String& atlasName);
    bool LoadTextures();
    bool UnloadTextures();

    // The per-draw constants and samplers, in a fixed order; clears camera.
    void Apply(Renderer::ShaderProgram& program);
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override { Apply(program); }

    MaterialImpl* GetImpl() const { return impl.get(); }
    // The file this material was loaded from: the owning file's path, else its own.
    const FileIO::Path& GetMaterialPath() const;

    // Values, in declaration order.
    TypeShadingModel shadingModel;
    Component::TypeString vertexShader;
    Component::TypeString pixelShader;
    Component::TypeColor ambientColor;
    Component::TypeFloat ambientColorRate;
    Component::TypeRange opacity;
    TypeAlphaBlending alphaBlending;
    Component::TypeFloat alphaTest;
    Component::TypeFloat glossiness;
    Component::TypeFloat shininess;
    Component::TypeFloat roughness;
    TypeCullMode cullBackFace;
    TypeDepthFunc depthFunc;
    TypeDepthWriteMask depthWriteMask;
    TypeAddressing addressing;
    Component::TypeInt textureCacheSize;
    Component::TypeFloat diffuse;
    Component::TypeFloat ambient;
    Component::TypeFloat specular;
    TypeSamplerMagFilter magFilter;
    TypeSamplerMinFilter minFilter;
    Component::TypeFloat shadowDarkness;
    Component::TypeBool wireFrame;
    Component::TypeVector4 normalMapDirection;
    Component::TypeColor diffuseColor;
    Component::TypeVector2 uvOffset;
    Component::TypeVector2 uvScale;
    Component::TypeBool fog;
    Component::TypeInt isPBRMaterial;
    Component::TypeInt useAlbedoTexture;
    Component::TypeInt useMetalSmoothnessTexture;
    Component::TypeInt useAOTexture;
    Component::TypeFloat metalliness;
    Component::TypeFloat smoothness;
    Component::TypeColor albedoColor;
    TypeTexture textureDiffuse;
    TypeTexture typedTextures[kTypedSlotCount];
    TypeTexture textureEtc[kEtcSlotCount];
    // Filled only by older files that stored TextureEtc1..4 by name.
    TypeTexture legacyEtc[kEtcSlotCount];

    MaterialFile* file = nullptr;
    Resource::ResourceShaderProgram program;
    ResourceTexture texture;
    BasicType::String atlasImageName;
    ResourceTexture typedHandles[kTypedSlotCount];
    BasicType::String typedAtlasNames[kTypedSlotCount];
    ResourceTexture etcHandles[kEtcSlotCount];
    std::vector<std::unique_ptr<ResourceTexture>> textureCache;
    const MaterialCamera* camera = nullptr;

private:
    enum CachedConstant {
        kOpacity,
        kGlossiness,
        kAlphaTest,
        kAmbientColor,
        kAmbientColorRate,
        kMaterialDiffuse,
        kMaterialAmbient,
        kMaterialSpecular,
        kNormalMapDirection,
        kShadingModel,
        kDiffuseColor,
        kUVInfo,
        kNearDepthPlane,
        kFarDepthPlane,
        kFarClamp,
        kFocusingDistance,
        kDOFEnable,
        kFocalSize,
        kFogFactor,
        kIsPBRMaterial,
        kUseAlbedoTexture,
        kUseAOTexture,
        kUseMetalSmoothnessTexture,
        kMetalliness,
        kSmoothness,
        kAlbedoColor,
        kEnvMapProjection,
        kEnvironmentGamma,
        kTextureUVTransform,
        kInternalMipMapInfo,
        kTextureGamma,
        kCachedConstantCount
    };
    bool Declares(Renderer::ShaderProgram& program, CachedConstant constant);
    void RegisterChangeCallbacks();

    std::unique_ptr<MaterialImpl> impl;
    Renderer::ShaderConstantCache constantCache[kCachedConstantCount];
};

}  // namespace Resource
}  // namespace Tovra
