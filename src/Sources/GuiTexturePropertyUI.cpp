#include "Sources/GuiTexturePropertyUI.h"

#include <string>

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/File.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Gui {

namespace {

Component::PropertyDefault textureGroupDefaults;

// Replaces the relative text and keeps how the path is anchored (base, alias or none).
void SetTextureRelativeText(FileIO::Path& path, const char* text) {
    if (path.GetBase() != nullptr) {
        path.SetRelativeToPath(path.GetBase(), text);
    } else if (!path.GetAlias().IsEmpty()) {
        path.SetAliased(path.GetAlias(), text);
    } else {
        path.SetAbsolute(text);
    }
}

}  // namespace

EGUITexturePropertyUI::EGUITexturePropertyUI() {
    static const BasicType::InternString groupName("EGuiTexture");
    name = groupName;
    border.value = Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    pixelPerfect.value = false;
    using Component::Property;
    AddProperty(new Property("Border", "", "", &border, 0, 0, ""));
    AddProperty(new Property("PixelPerfect", "Option", "", &pixelPerfect, 0, 0, ""));
    AddProperty(new Property("TextureFile", "", "", &textureFile, 0, 0, ""));
    if (textureGroupDefaults.IsEmpty()) {
        BuildDefaults(textureGroupDefaults);
    }
    defaults = &textureGroupDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGUITexturePropertyUI::~EGUITexturePropertyUI() {
    RemoveAllProperties();
}

bool EGUITexturePropertyUI::Apply() {
    return LoadTexture();
}

bool EGUITexturePropertyUI::LoadTexture() {
    FileIO::Path file(textureFile.value);
    std::string text = file.GetRelative().GetText() ? file.GetRelative().GetText() : "";
    imageName = BasicType::String();
    const size_t open = text.find('[');
    if (!text.empty() && open != std::string::npos) {
        const size_t close = text.find(']', open + 1);
        const std::string inside =
            text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        imageName = BasicType::String(inside.c_str());
        text = text.substr(0, open);
        SetTextureRelativeText(file, text.c_str());
    }
    if (text.empty()) {
        handle.Release();
        return true;
    }
    const FileIO::Path& folder = GetOwnFolder();
    if (!folder.IsEmpty()) {
        // A texture kept next to the scene is found even when its stored path points elsewhere.
        std::string joined = folder.GetFullPath().GetText();
        if (!joined.empty() && joined.back() != '/') {
            joined += "/";
        }
        joined += file.GetFileName().GetText();
        FileIO::Path nearby;
        nearby.SetAbsolute(FileIO::Path::NormalizeSeparators(joined.c_str()).GetText());
        nearby.ApplyBestAlias(BasicType::InternString("project"));
        // Only a file that is there is tried: a miss next to the scene is no load error.
        FileIO::File probe;
        if (probe.Open(nearby, FileIO::File::kBinary)) {
            probe.Close();
            if (handle.Load(nearby)) {
                return true;
            }
        }
    }
    handle.Load(file);
    return true;
}

}  // namespace Gui
}  // namespace Tovra
