/*
 * Holds a material's editable properties and turns them into shader constants, texture bindings
 * and device states. The constructor sets the default values, adds the properties and attaches
 * callbacks, so that changing a texture, shader or state property reloads or updates what depends
 * on it. OnLoaded does all of this work at once: textures, program and four states. Apply with a
 * ShaderProgram is the drawing step; it reads the current values, sends the constants that program
 * declares and binds a texture or a fallback to each sampler.
 */
#include "Resource/Material/PropertyMaterial.h"

#include <string>

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/MaterialTextureAccess.h"
#include "Resource/SharedResource.h"
#include "foundation/EngineNames.h"
#include "foundation/File.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

using BasicType::InternString;
using BasicType::String;
using Component::Property;
using Component::TypeBase;

namespace {

// Shared by all materials and filled by the first one constructed.
Component::PropertyDefault materialDefaults;

// The position is the slot index used by typedTextures, typedHandles and typedAtlasNames.
// PropertyMaterial::Apply addresses the slots by number (0 environment, 1 normal, 4 roughness, 5
// shininess), so reordering this table means changing those numbers too.
const char* const kTypedSlotNames[PropertyMaterial::kTypedSlotCount] = {
    "TextureEnv",        "TextureNormal",    "TextureSpecular",
    "TextureGlossiness", "TextureRoughness", "TextureShininess"};
const char* const kTypedSlotDescriptions[PropertyMaterial::kTypedSlotCount] = {
    "텍스쳐파일의 환경", "텍스쳐파일의 노말",   "텍스쳐파일의 반사",
    "텍스쳐파일의 윤기", "텍스쳐파일의 거칠기", "텍스쳐파일의 반사도"};
// These names exist as properties only while Load runs; otherwise the four slots share the name
// "TextureEtc" and differ by key.
const char* const kLegacyEtcNames[PropertyMaterial::kEtcSlotCount] = {"TextureEtc1", "TextureEtc2",
                                                                      "TextureEtc3", "TextureEtc4"};

// The constant names of Apply, in the order of PropertyMaterial's cache entries.
const InternString& ConstantName(int index) {
    // The index is not range-checked. A new cache entry needs its name at the same position here,
    // or the constants after it would be sent under a neighbour's name.
    static const InternString names[] = {
        InternString("Opacity"),
        InternString("Glossiness"),
        InternString("AlphaTest"),
        InternString("AmbientColor"),
        InternString("AmbientColorRate"),
        InternString("MaterialDiffuse"),
        InternString("MaterialAmbient"),
        InternString("MaterialSpecular"),
        InternString("NormalMapDirection"),
        InternString("ShadingModel"),
        InternString("DiffuseColor"),
        InternString("UVInfo"),
        InternString("NearDepthPlane"),
        InternString("FarDepthPlane"),
        InternString("FarClamp"),
        InternString("FocusingDistance"),
        InternString("DOFEnable"),
        InternString("FocalSize"),
        InternString("FogFactor"),
        InternString("IsPBRMaterial"),
        InternString("UseAlbedoTexture"),
        InternString("UseAOTexture"),
        InternString("UseMetalSmoothnessTexture"),
        InternString("Metalliness"),
        InternString("Smoothness"),
        InternString("AlbedoColor"),
        InternString("EnvMapProjection"),
        InternString("EnvironmentGamma"),
        InternString("TextureUVTransform"),
        InternString("InternalMipMapInfo"),
        InternString("TextureGamma"),
    };
    return names[index];
}

struct SamplerNames {
    InternString diffuse{"TextureDiffuse"};
    InternString normal{"TextureNormal"};
    InternString env{"TextureEnv"};
    InternString specular{"TextureSpecular"};
    InternString glossiness{"TextureGlossiness"};
    InternString shininess{"TextureShininess"};
    InternString roughness{"TextureRoughness"};
    InternString etc[4] = {InternString("TextureEtc1"), InternString("TextureEtc2"),
                           InternString("TextureEtc3"), InternString("TextureEtc4")};
};

// The names are interned on the first call and then reused, so drawing does not intern them again.
const SamplerNames& Samplers() {
    static const SamplerNames names;
    return names;
}

// Single numbers also travel as four-component vectors, with the value in x and zeros in the rest.
Math3D::Vector4 Scalar(float value) {
    return Math3D::Vector4(value, 0.0f, 0.0f, 0.0f);
}

Math3D::Vector4 FromColor(const Math3D::Color& c) {
    return Math3D::Vector4(c.r, c.g, c.b, c.a);
}

// The relative text of a path with another text, keeping what it is relative to.
void SetRelativeText(FileIO::Path& path, const char* text) {
    // A base path wins over an alias, and a path with neither becomes absolute. An aliased
    // "project" path with the text "a/b.dds" that is given "a/c.dds" is still relative to
    // "project".
    if (path.GetBase() != nullptr)
        path.SetRelativeToPath(path.GetBase(), text);
    else if (!path.GetAlias().IsEmpty())
        path.SetAliased(path.GetAlias(), text);
    else
        path.SetAbsolute(text);
}

// A folder path re-expressed through the most specific folder alias that holds it.
void ApplyAnyAlias(FileIO::Path& path) {
    // The order decides: the loop stops at the first alias that applies, so "resource" is tried
    // before "project".
    static const char* const aliases[] = {"resource", "project", "enginedata", "program"};
    for (const char* alias : aliases) {
        if (path.ApplyBestAlias(InternString(alias)))
            return;
    }
}

}  // namespace

PropertyMaterial::PropertyMaterial() : impl(new MaterialImpl(this)) {
    name = InternString("Material");

    vertexShader.value.AssignText("Default");
    pixelShader.value.AssignText("Default");
    ambientColor.value = Math3D::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ambientColorRate.value = 0.0f;
    opacity.value = 1.0f;
    opacity.minimum = 0.0f;
    opacity.maximum = 1.0f;
    alphaTest.value = 0.0f;
    glossiness.value = 0.0f;
    shininess.value = 0.0f;
    roughness.value = 0.0f;
    cullBackFace.value = 1;
    depthFunc.value = 2;
    depthWriteMask.value = 1;
    addressing.value = 0;
    textureCacheSize.value = 0;
    diffuse.value = 1.0f;
    ambient.value = 0.2f;
    specular.value = 0.2f;
    magFilter.value = 2;
    minFilter.value = 0;
    shadowDarkness.value = 0.5f;
    wireFrame.value = false;
    normalMapDirection.value = Math3D::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    diffuseColor.value = Math3D::Color(0.0f, 0.0f, 0.0f, 0.0f);
    uvOffset.value = Math3D::Vector2(0.0f, 0.0f);
    uvScale.value = Math3D::Vector2(1.0f, 1.0f);
    fog.value = false;
    isPBRMaterial.value = 0;
    useAlbedoTexture.value = 1;
    useMetalSmoothnessTexture.value = 0;
    useAOTexture.value = 0;
    metalliness.value = 0.3f;
    smoothness.value = 0.0f;
    albedoColor.value = Math3D::Color(1.0f, 1.0f, 1.0f, 1.0f);

    // Each Property gets the address of a member of this object, so the values live as long as the
    // material does. The key matters only for properties that share a name.
    auto add = [this](const char* propertyName, TypeBase* value, const char* description,
                      int propertyKey = 0) {
        AddProperty(new Property(propertyName, "", "", value, 0, propertyKey, description));
    };
    add("ShadingModel", &shadingModel, "쉐이딩 모델");
    add("VertexShader", &vertexShader, "버텍스 쉐이더");
    add("PixelShader", &pixelShader, "픽셀 쉐이더");
    add("AmbientColor", &ambientColor, "주변광 색상");
    add("AmbientColorRate", &ambientColorRate, "주변광 농도");
    add("Opacity", &opacity, "불투명함");
    add("AlphaBlending", &alphaBlending, "알파블랜딩 타입");
    add("AlphaTest", &alphaTest, "알파테스트");
    add("Glossiness", &glossiness, "반들반들한 정도");
    add("Shininess", &shininess, "반사광의 정도");
    add("Roughness", &roughness, "표면의 거칠기");
    add("CullBackFace", &cullBackFace, "컬백모드");
    add("DepthFunc", &depthFunc, "뎁스함수");
    add("DepthWriteMask", &depthWriteMask, "뎁스기록여부");
    add("Addressing", &addressing, "타일 여부");
    add("TextureCacheSize", &textureCacheSize, "미리 로드 되어있는 텍스쳐 캐쉬 크기");
    add("Diffuse", &diffuse, "분산광");
    add("Ambient", &ambient, "주변광");
    add("Specular", &specular, "반사광");
    add("MagFilter", &magFilter, "샘플러필터 mag");
    add("MinFilter", &minFilter, "샘플러필터 min");
    add("ShadowDarkness", &shadowDarkness, "그림자 명암");
    add("WireFrame", &wireFrame, "와이어 프레임 여부");
    add("NormalMapDirection", &normalMapDirection, "리소스텍스쳐의 노말맵방향");
    add("DiffuseColor", &diffuseColor, "Diffuse색상을 텍스쳐 대신 지정하고 싶을때");
    add("UVOffset", &uvOffset, "텍스쳐 UV 시작점");
    add("UVScale", &uvScale, "텍스쳐 UV 크기");
    add("Fog", &fog, "Fog 영향 여부");
    add("IsPBRMaterial", &isPBRMaterial, "IsPBRMaterial");
    add("UseAlbedoTexture", &useAlbedoTexture, "UseAlbedoTexture");
    add("UseMetalSmoothnessTexture", &useMetalSmoothnessTexture, "UseMetalSmoothnessTexture");
    add("UseAOTexture", &useAOTexture, "UseAOTexture");
    add("Metalliness", &metalliness, "Metalliness");
    add("Smoothness", &smoothness, "Smoothness");
    add("AlbedoColor", &albedoColor, "AlbedoColor");
    add("TextureDiffuse", &textureDiffuse, "텍스쳐 파일의 주변광");
    for (int i = 0; i < kTypedSlotCount; ++i)
        add(kTypedSlotNames[i], &typedTextures[i], kTypedSlotDescriptions[i]);
    // All four have the same name, so the keys 1 to 4 tell them apart.
    for (int i = 0; i < kEtcSlotCount; ++i)
        add("TextureEtc", &textureEtc[i], "", i + 1);

    // Must come after the values are set and the properties added, since the first material built
    // here supplies the defaults for the later ones.
    if (materialDefaults.IsEmpty())
        BuildDefaults(materialDefaults);
    defaults = &materialDefaults;
    // Attached last, so no callback can run while the constructor is still setting values.
    RegisterChangeCallbacks();
}

PropertyMaterial::~PropertyMaterial() {
    // impl was given a pointer to this material, so it is destroyed while the other members still
    // exist.
    impl.reset();
    textureCache.clear();
}

// Attaches callbacks that capture nothing and get the material back through self. Properties such
// as fog or diffuse need none, because Apply reads their current value whenever it sends the
// constants.
void PropertyMaterial::RegisterChangeCallbacks() {
    textureCacheSize.changed.Add(this, [](void* self, TypeBase* value) -> bool {
        PropertyMaterial* material = static_cast<PropertyMaterial*>(self);
        // The kind check guards the cast to TypeInt below.
        if (value->IsKindOf(1)) {
            const int size = static_cast<Component::TypeInt*>(value)->value;
            std::vector<std::unique_ptr<ResourceTexture>>& cache = material->textureCache;
            // Zero and negative sizes keep nothing. The oldest entries are at the front and go
            // first: with 5 cached textures and a new size of 2, the first 3 are erased. Raising
            // the size loads nothing by itself.
            const size_t keep = size > 0 ? static_cast<size_t>(size) : 0;
            if (cache.size() > keep)
                cache.erase(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(cache.size() - keep));
        }
        return false;
    });
    textureDiffuse.changed.Add(this, [](void* self, TypeBase*) -> bool {
        PropertyMaterial* material = static_cast<PropertyMaterial*>(self);
        material->LoadTextureSlot(material->textureDiffuse, material->texture, material->atlasImageName);
        return true;
    });
    for (int i = 0; i < kTypedSlotCount; ++i) {
        typedTextures[i].changed.Add(this, [](void* self, TypeBase* value) -> bool {
            PropertyMaterial* material = static_cast<PropertyMaterial*>(self);
            // The slot index is recovered from the address of the changed value: &typedTextures[2]
            // minus typedTextures gives 2. This works only while the callback is attached to
            // elements of that array, and the range check stops any other index from reaching the
            // handles.
            const int slot = static_cast<int>(static_cast<TypeTexture*>(value) - material->typedTextures);
            if (slot >= 0 && slot < kTypedSlotCount) {
                material->LoadTextureSlot(material->typedTextures[slot], material->typedHandles[slot],
                                          material->typedAtlasNames[slot]);
            }
            return true;
        });
    }
    for (int i = 0; i < kEtcSlotCount; ++i) {
        textureEtc[i].changed.Add(this, [](void* self, TypeBase* value) -> bool {
            PropertyMaterial* material = static_cast<PropertyMaterial*>(self);
            const int slot = static_cast<int>(static_cast<TypeTexture*>(value) - material->textureEtc);
            if (slot >= 0 && slot < kEtcSlotCount)
                material->LoadTextureSlot(material->textureEtc[slot], material->etcHandles[slot],
                                          material->atlasImageName);
            return true;
        });
    }
    auto program = [](void* self, TypeBase*) -> bool {
        static_cast<PropertyMaterial*>(self)->LoadProgram();
        return true;
    };
    vertexShader.changed.Add(this, program);
    pixelShader.changed.Add(this, program);
    cullBackFace.changed.Add(this, [](void* self, TypeBase*) -> bool {
        static_cast<PropertyMaterial*>(self)->impl->UpdateRasterizerState();
        return true;
    });
    auto blend = [](void* self, TypeBase*) -> bool {
        static_cast<PropertyMaterial*>(self)->impl->UpdateBlendState();
        return true;
    };
    alphaBlending.changed.Add(this, blend);
    // Opacity updates the blend state as well as being sent as a constant by Apply.
    opacity.changed.Add(this, blend);
    auto sampler = [](void* self, TypeBase*) -> bool {
        static_cast<PropertyMaterial*>(self)->impl->UpdateSamplerState();
        return true;
    };
    magFilter.changed.Add(this, sampler);
    minFilter.changed.Add(this, sampler);
    auto depth = [](void* self, TypeBase*) -> bool {
        static_cast<PropertyMaterial*>(self)->impl->UpdateDepthStencilState();
        return true;
    };
    depthFunc.changed.Add(this, depth);
    depthWriteMask.changed.Add(this, depth);
}

bool PropertyMaterial::Load(FileIO::Archive& ar) {
    // Clears out any property with these names first, so that the ones added below are not
    // duplicates.
    for (const char* legacyName : kLegacyEtcNames)
        RemoveProperty(InternString(legacyName), 0);
    // With these in place, values stored under the numbered names have a property to be read into;
    // they land in legacyEtc.
    for (int i = 0; i < kEtcSlotCount; ++i)
        AddProperty(new Property(kLegacyEtcNames[i], "", "", &legacyEtc[i], 0, 0, ""));
    // The result is held back so that the temporary properties are removed after a failed load
    // too.
    const bool result = Component::PropertyGroup::Load(ar);
    for (const char* legacyName : kLegacyEtcNames)
        RemoveProperty(InternString(legacyName), 0);
    return result;
}

// Repeats the whole of OnLoaded; the overload that takes a ShaderProgram is the one that draws.
bool PropertyMaterial::Apply() {
    return OnLoaded();
}

// Returns true even if a texture or the program could not be loaded, so a missing file does not
// fail the material.
bool PropertyMaterial::OnLoaded() {
    LoadTextures();
    LoadProgram();
    impl->UpdateRasterizerState();
    impl->UpdateBlendState();
    impl->UpdateSamplerState();
    impl->UpdateDepthStencilState();
    return true;
}

// A material that belongs to a file uses that file's path, any other its own. LoadTextureSlot
// searches for textures in the folder of this path.
const FileIO::Path& PropertyMaterial::GetMaterialPath() const {
    return file ? file->GetOwnPath() : GetOwnPath();
}

String PropertyMaterial::GetDisplayName() const {
    if (file) {
        const FileIO::Path& path = file->GetOwnPath();
        String extension = path.GetExtension();
        std::string lower = extension.GetText();
        // Lowers ASCII letters only, which is enough for the comparison: "FMAT" and "fmat" both
        // match. Any other extension, like a material without a file, gives an empty name.
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == "fmat")
            return path.GetFileName();
    }
    return String();
}

void PropertyMaterial::GetText(String& out) {
    out = GetDisplayName();
}

bool PropertyMaterial::LoadProgram() {
    return program.Load(InternString(vertexShader.value.GetText()),
                        InternString(pixelShader.value.GetText()));
}

// Fills one texture slot from its path value. It splits off an atlas image name written in
// brackets, adds to the texture cache when that is enabled, then looks for the file name in the
// material's own folder before it falls back to the path as named. The callbacks and LoadTextures
// both come through here.
void PropertyMaterial::LoadTextureSlot(const TypeTexture& value, ResourceTexture& handle, String& atlasName) {
    FileIO::Path cut(value.value);
    // Cleared first, so a path without brackets does not keep the image name of the previous
    // value.
    atlasName = String();
    const String& relative = value.value.GetRelative();
    // For "ui/icons.xml[sword]", open is 12 and close is 18: the atlas name becomes the 5
    // characters "sword" and the path is cut to "ui/icons.xml".
    const int open = relative.Find("[", 0);
    if (open >= 0) {
        const int close = relative.Find("]", open + 1);
        atlasName = close >= 0 ? relative.Mid(open + 1, close - open - 1) : relative.Mid(open + 1, -1);
        SetRelativeText(cut, relative.Left(open).GetText());
    }
    // An empty path empties the slot, and Apply then binds the fallback texture. Returning here
    // also keeps empty values out of the cache.
    if (cut.GetRelative().GetLength() == 0) {
        handle.Release();
        return;
    }
    if (textureCacheSize.value > 0) {
        textureCache.emplace_back(new ResourceTexture());
        textureCache.back()->Load(value.value);
        // Erasing one entry is enough, because each call adds just one and the size callback trims
        // the rest. With a size of 2, the third texture pushes out the first.
        if (textureCache.size() > static_cast<size_t>(textureCacheSize.value))
            textureCache.erase(textureCache.begin());
    }
    const FileIO::Path& own = GetMaterialPath();
    // A material without a path has no folder to search, so the named path is used directly.
    if (!own.IsEmpty()) {
        FileIO::Path folder = own.GetFolder();
        ApplyAnyAlias(folder);
        String fileName = cut.GetFileName();
        FileIO::Path candidate(folder);
        String text = folder.GetRelative();
        std::string joined = text.GetText();
        // Only the file name of the texture is kept: "other/a.dds" with a material folder "mats"
        // gives "mats/a.dds". When the folder is the alias root its text is empty, and skipping
        // the slash avoids "/a.dds".
        if (!joined.empty())
            joined += "/";
        joined += fileName.GetText();
        SetRelativeText(candidate, FileIO::Path::NormalizeSeparators(joined.c_str()).GetText());
        // Only a file that is there is tried: a miss next to the material is
        // no load error, the named path below is.
        FileIO::File probe;
        if (probe.Open(candidate, FileIO::File::kBinary)) {
            // Closed before loading, so the probe does not hold the file open. If the file opens
            // but does not load, control falls through to the named path.
            probe.Close();
            if (handle.Load(candidate))
                return;
        }
    }
    handle.Load(cut);
}

bool PropertyMaterial::LoadTextures() {
    // The etc slots and the diffuse slot all write atlasImageName. Diffuse has to come after them,
    // because Apply uses that name to pick the page of the diffuse atlas.
    for (int i = 0; i < kEtcSlotCount; ++i)
        LoadTextureSlot(textureEtc[i], etcHandles[i], atlasImageName);
    LoadTextureSlot(textureDiffuse, texture, atlasImageName);
    for (int i = 0; i < kTypedSlotCount; ++i)
        LoadTextureSlot(typedTextures[i], typedHandles[i], typedAtlasNames[i]);
    return true;
}

// Releases the handles but leaves the path values and the texture cache alone, so LoadTextures can
// fill the slots again.
bool PropertyMaterial::UnloadTextures() {
    for (ResourceTexture& handle : etcHandles)
        handle.Release();
    texture.Release();
    for (ResourceTexture& handle : typedHandles)
        handle.Release();
    return true;
}

// Resolves the constant's cache entry against the given program. The parameter hides the member of
// the same name, so the answer is about the program being drawn with, which need not be the
// material's own.
bool PropertyMaterial::Declares(Renderer::ShaderProgram& program, CachedConstant constant) {
    return constantCache[constant].Resolve(&program, ConstantName(constant));
}

// Sends the constants first and the textures after them. The Glossiness constant packs three
// properties, glossiness, roughness and shininess in x, y and z, and UVInfo holds the offset in x
// and y and the scale in z and w.
void PropertyMaterial::Apply(Renderer::ShaderProgram& target) {
    auto set = [&](CachedConstant constant, const Math3D::Vector4& value) {
        if (Declares(target, constant))
            target.SetVector4(ConstantName(constant), value);
    };
    set(kOpacity, Scalar(opacity.value));
    set(kGlossiness, Math3D::Vector4(glossiness.value, roughness.value, shininess.value, 0.0f));
    set(kAlphaTest, Scalar(alphaTest.value));
    set(kAmbientColor, FromColor(ambientColor.value));
    set(kAmbientColorRate, Scalar(ambientColorRate.value));
    set(kMaterialDiffuse, Scalar(diffuse.value));
    set(kMaterialAmbient, Scalar(ambient.value));
    set(kMaterialSpecular, Scalar(specular.value));
    set(kNormalMapDirection, normalMapDirection.value);
    set(kShadingModel, Scalar(static_cast<float>(shadingModel.value)));
    set(kDiffuseColor, FromColor(diffuseColor.value));
    set(kUVInfo, Math3D::Vector4(uvOffset.value.x, uvOffset.value.y, uvScale.value.x, uvScale.value.y));
    // Without a camera these six constants are not sent. The pointer is cleared at the end of this
    // method, so it has to be set again before each call that needs them.
    if (camera) {
        set(kNearDepthPlane, Scalar(camera->nearDepthPlane));
        set(kFarDepthPlane, Scalar(camera->farDepthPlane));
        set(kFarClamp, Scalar(camera->farClamp));
        set(kFocusingDistance, Scalar(camera->focusingDistance));
        set(kDOFEnable, Scalar(camera->dofEnable));
        set(kFocalSize, Scalar(camera->focalSize));
    }
    // Sent only to switch fog off; with fog on, the material leaves this constant alone.
    if (!fog.value)
        set(kFogFactor, Math3D::Vector4(0.0f, 0.0f, 100.0f, 0.0f));
    set(kIsPBRMaterial, Scalar(static_cast<float>(isPBRMaterial.value)));
    set(kUseAlbedoTexture, Scalar(static_cast<float>(useAlbedoTexture.value)));
    set(kUseAOTexture, Scalar(static_cast<float>(useAOTexture.value)));
    set(kUseMetalSmoothnessTexture, Scalar(static_cast<float>(useMetalSmoothnessTexture.value)));
    set(kMetalliness, Scalar(metalliness.value));
    set(kSmoothness, Scalar(smoothness.value));
    set(kAlbedoColor, FromColor(albedoColor.value));

    // Without a current SharedResource every default is null, and an empty slot then binds a null
    // view.
    SharedResource* shared = SharedResource::Current();
    Texture* defaultDiffuse = shared ? shared->GetDefaultTexture(SharedResource::kDiffuseFallback) : nullptr;
    Texture* defaultNormal = shared ? shared->GetDefaultTexture(SharedResource::kNormalFallback) : nullptr;
    Texture* defaultDetail = shared ? shared->GetDefaultTexture(SharedResource::kDetailFallback) : nullptr;
    Texture* defaultEnv = shared ? shared->GetDefaultTexture(SharedResource::kEnvironment) : nullptr;

    Texture* env = typedHandles[0].GetTexture();
    // The camera's environment takes precedence over the shared default, and both give way to the
    // material's own texture.
    Texture* envFallback = camera && camera->environment ? camera->environment : defaultEnv;
    // The projection is sent only for the material's own environment texture, while the gamma
    // below follows whichever texture gets bound and is 1 if there is none.
    if (env && Declares(target, kEnvMapProjection)) {
        float projection[4];
        MaterialTextureAccess::EnvironmentProjection(env, projection);
        target.SetVector4(ConstantName(kEnvMapProjection),
                          Math3D::Vector4(projection[0], projection[1], projection[2], projection[3]));
    }
    set(kEnvironmentGamma, Scalar(MaterialTextureAccess::Gamma(env ? env : envFallback)));

    Texture* diffuseTexture = texture.GetTexture();
    // These values stay in force unless the atlas has the named image; AtlasPage then replaces
    // them and its page replaces the diffuse texture. Sending the constant in both cases keeps an
    // earlier material's transform from lingering.
    float uvTransform[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (Atlas* atlas = texture.GetAtlas().GetAtlas()) {
        if (Texture* page = MaterialTextureAccess::AtlasPage(atlas, atlasImageName, uvTransform))
            diffuseTexture = page;
    }
    set(kTextureUVTransform, Math3D::Vector4(uvTransform[0], uvTransform[1], uvTransform[2], uvTransform[3]));

    const SamplerNames& samplers = Samplers();
    // The fallback is chosen when the slot has no texture object, before View looks for a device
    // view.
    auto bind = [&](const InternString& sampler, Texture* own, Texture* fallback) {
        target.SetTexture(sampler, MaterialTextureAccess::View(own ? own : fallback));
    };
    bind(samplers.diffuse, diffuseTexture, defaultDiffuse);
    bind(samplers.normal, typedHandles[1].GetTexture(), defaultNormal);
    bind(samplers.env, env, envFallback);
    bind(samplers.specular, typedHandles[2].GetTexture(), defaultDetail);
    bind(samplers.glossiness, typedHandles[3].GetTexture(), defaultDetail);
    // Shininess is slot 5 and roughness slot 4, as in kTypedSlotNames; the order of these calls
    // does not matter.
    bind(samplers.shininess, typedHandles[5].GetTexture(), defaultDetail);
    bind(samplers.roughness, typedHandles[4].GetTexture(), defaultDetail);
    // Empty etc slots fall back to the diffuse default, not the detail one.
    for (int i = 0; i < kEtcSlotCount; ++i)
        bind(samplers.etc[i], etcHandles[i].GetTexture(), defaultDiffuse);

    if (Declares(target, kInternalMipMapInfo)) {
        // The position here is the index in the array sent to the shader: diffuse is 0,
        // environment 1, roughness 5 and the first etc slot 7. Fallback textures are left out, so
        // an empty slot sends zeros.
        Texture* slots[11] = {texture.GetTexture(),         env,
                              typedHandles[1].GetTexture(), typedHandles[2].GetTexture(),
                              typedHandles[3].GetTexture(), typedHandles[4].GetTexture(),
                              typedHandles[5].GetTexture(), etcHandles[0].GetTexture(),
                              etcHandles[1].GetTexture(),   etcHandles[2].GetTexture(),
                              etcHandles[3].GetTexture()};
        Math3D::Vector4 info[11];
        for (int i = 0; i < 11; ++i) {
            float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (slots[i])
                MaterialTextureAccess::MipMapInfo(slots[i], values);
            info[i] = Math3D::Vector4(values[0], values[1], values[2], values[3]);
        }
        target.SetVector4Array(ConstantName(kInternalMipMapInfo), info, 11);
    }

    // Taken from the diffuse slot's own texture, not from an atlas page or a fallback. A gamma
    // setting of 2.2 is sent as 2.2 for an ordinary image, but as 1 for an HDR image; an empty
    // slot also gives 1.
    Texture* gammaSource = texture.GetTexture();
    const float gamma = !gammaSource || MaterialTextureAccess::IsHdr(gammaSource)
                            ? 1.0f
                            : MaterialTextureAccess::Gamma(gammaSource);
    set(kTextureGamma, Scalar(gamma));
    // The camera counts for one call, so a later draw cannot reach a camera that may be gone by
    // then.
    camera = nullptr;
}

}  // namespace Resource
}  // namespace Tovra
