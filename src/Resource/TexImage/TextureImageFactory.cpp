/*
 * Picks a reader class by lower-cased file extension, has it load the file and hands the object
 * over only when that succeeded. Until then a unique_ptr holds it, so each failing return deletes
 * it.
 */
#include "Resource/TexImage/TextureImageFactory.h"

#include <cctype>
#include <memory>
#include <string>

#include "Resource/TexImage/CTextureImageGIF.h"
#include "Resource/TexImage/TextureImageJPG.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "Resource/TexImage/TextureVideo.h"
#include "foundation/Debugger.h"
#include "foundation/Path.h"

namespace Tovra {
namespace TexImage {

namespace {

// Null text gives an empty string, which matches no extension.
std::string Lower(const char* text) {
    std::string out(text ? text : "");
    for (char& c : out) {
        // tolower is undefined for negative values other than EOF, which a signed char beyond
        // ASCII would give, hence the unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

TextureImageBase* CreateTextureImage(BasicType::String extension, const FileIO::Path& path,
                                     RgbaRowsTarget* rows) {
    if (!extension.IsNotEmpty()) {
        extension = path.GetExtension();
    }
    std::string ext = Lower(extension.GetText());
    Debugger::LogFiltered(Debugger::LogMediaOpen, "Open Texture %s", path.GetRelative().GetText());
    std::unique_ptr<TextureImageBase> image;
    if (ext == "jpg" || ext == "jpeg") {
        image.reset(new TextureImageJPG());
    } else if (ext == "png") {
        image.reset(new TextureImagePNG());
    } else if (ext == "gif") {
        image.reset(new CTextureImageGIF());
    } else {
        return nullptr;
    }
    // Must come before Load: the JPEG and PNG readers take the target and clear it in
    // LoadFromStream. A file that does not open never gets there, so the reset below also covers
    // that case.
    image->DecodeInto(rows);
    const bool loaded = image->Load(path);
    image->DecodeInto(nullptr);  // a reader that decodes only into its own pixels leaves it set
    if (!loaded) {
        return nullptr;
    }
    return image.release();
}

TextureImageBase* CreateTextureVideo(const FileIO::Path& path) {
    std::string ext = Lower(path.GetExtension().GetText());
    Debugger::LogFiltered(Debugger::LogMediaOpen, "Open Video %s", path.GetRelative().GetText());
    if (ext != "mp4")
        return nullptr;
    std::unique_ptr<TextureVideo> video(new TextureVideo());
    if (!video->Open(path))
        return nullptr;
    return video.release();
}

}  // namespace TexImage
}  // namespace Tovra
