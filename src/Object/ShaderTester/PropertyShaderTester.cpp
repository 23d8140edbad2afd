/*
 * Keeps a shader program and a diffuse texture loaded to match three editable properties, and
 * holds the device states for drawing without a material. Each property's change callback reloads
 * just its own resource, while Apply loads both and then rebuilds the four states. Loading the
 * texture cuts the stored path at a bracket and tries the group's own folder before the path
 * itself.
 */
#include "Object/ShaderTester/PropertyShaderTester.h"

#include <string>

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Resource/Material/MaterialImpl.h"
#include "foundation/File.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::Property;

namespace {

// Shared by the instances. The first constructor fills it once its properties are added and hold
// their starting names.
Component::PropertyDefault shaderTesterDefaults;

// The same place expressed with another relative text.
void SetTesterRelativeText(FileIO::Path& path, const char* text) {
    // The base is tested first, then the alias, so the new text stays relative to whatever the
    // path hangs on. With neither, the text is taken as an absolute path.
    if (path.GetBase() != nullptr)
        path.SetRelativeToPath(path.GetBase(), text);
    else if (!path.GetAlias().IsEmpty())
        path.SetAliased(path.GetAlias(), text);
    else
        path.SetAbsolute(text);
}

}  // namespace

PropertyShaderTester::PropertyShaderTester() : materialStates(new Resource::MaterialImpl(nullptr)) {
    name = InternString("ShaderTester");
    key = -1;
    vertexShader.value.AssignText("ShaderTester");
    pixelShader.value.AssignText("ShaderTester");
    AddProperty(new Property("VertexShader", "", "", &vertexShader, 0, 0, "버텍스 쉐이더"));
    AddProperty(new Property("PixelShader", "", "", &pixelShader, 0, 0, "픽셀 쉐이더"));
    AddProperty(new Property("TextureDiffuse", "", "", &textureDiffuse, 0, 0, "텍스쳐 파일의 주변광"));
    if (shaderTesterDefaults.IsEmpty())
        BuildDefaults(shaderTesterDefaults);
    defaults = &shaderTesterDefaults;
    // Registered after the names are assigned, so the constructor's own values start no load
    // through these callbacks.
    vertexShader.changed.Add(this, &OnShaderChanged);
    pixelShader.changed.Add(this, &OnShaderChanged);
    textureDiffuse.changed.Add(this, &OnTextureChanged);
}

PropertyShaderTester::~PropertyShaderTester() {
    // The callbacks carry this object as their context, so they are removed before the resources
    // they would reload are released.
    vertexShader.changed.Remove(this);
    pixelShader.changed.Remove(this);
    textureDiffuse.changed.Remove(this);
    materialStates.reset();
    texture.Release();
    program.Release();
}

bool PropertyShaderTester::OnShaderChanged(void* context, Component::TypeBase*) {
    static_cast<PropertyShaderTester*>(context)->LoadProgram();
    return true;
}

bool PropertyShaderTester::OnTextureChanged(void* context, Component::TypeBase*) {
    static_cast<PropertyShaderTester*>(context)->LoadTexture();
    return true;
}

bool PropertyShaderTester::Apply() {
    LoadProgram();
    LoadTexture();
    // Without a material: solid, no culling, no blending, depth ALWAYS with writes, linear sampling.
    materialStates->UpdateRasterizerState();
    materialStates->UpdateBlendState();
    materialStates->UpdateSamplerState();
    materialStates->UpdateDepthStencilState();
    return true;
}

bool PropertyShaderTester::LoadProgram() {
    return program.Load(InternString(vertexShader.value.GetText()),
                        InternString(pixelShader.value.GetText()));
}

bool PropertyShaderTester::LoadTexture() {
    FileIO::Path cut(textureDiffuse.value);
    const BasicType::String& relative = textureDiffuse.value.GetRelative();
    // A stored "skin.dds[2]" is cut to "skin.dds". A bracket at position 0 leaves an empty text,
    // which releases the texture below and returns false.
    const int open = relative.Find("[", 0);
    if (open >= 0)
        SetTesterRelativeText(cut, relative.Left(open).GetText());
    if (cut.GetRelative().GetLength() == 0) {
        texture.Release();
        return false;
    }
    const FileIO::Path& folder = GetOwnFolder();
    if (!folder.IsEmpty()) {
        // A texture kept next to the scene is found even when its stored path points elsewhere.
        std::string joined = folder.GetFullPath().GetText();
        if (!joined.empty() && joined.back() != '/')
            joined += "/";
        // Only the file name is joined, so the stored directories are dropped: folder "D:/scene"
        // and path "old/skin.dds" give "D:/scene/skin.dds".
        joined += cut.GetFileName().GetText();
        FileIO::Path nearby;
        nearby.SetAbsolute(FileIO::Path::NormalizeSeparators(joined.c_str()).GetText());
        nearby.ApplyBestAlias(InternString("project"));
        // Only a file that is there is tried: a miss next to the scene is no load error.
        FileIO::File probe;
        if (probe.Open(nearby, FileIO::File::kBinary)) {
            probe.Close();
            // A file that opens but does not load as a texture falls through to the stored path.
            if (texture.Load(nearby))
                return true;
        }
    }
    return texture.Load(cut);
}

}  // namespace Scene
}  // namespace Tovra
