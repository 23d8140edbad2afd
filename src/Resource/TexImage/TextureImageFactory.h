#pragma once
// Image objects chosen by file extension. The caller owns and deletes the result.

namespace Tovra {
namespace BasicType {
class String;
}
namespace FileIO {
class Path;
}
namespace TexImage {

class RgbaRowsTarget;
class TextureImageBase;

// "jpg"/"jpeg", "png" and "gif" (any letter case); an empty extension is taken from the
// path. Null for other extensions and when the file does not load. With rows, a reader that can
// decodes into the target's rows when the target takes the picture (the image then has no pixels).
TextureImageBase* CreateTextureImage(BasicType::String extension, const FileIO::Path& path,
                                     RgbaRowsTarget* rows = nullptr);
// Video textures ("mp4"); null while none can be opened.
TextureImageBase* CreateTextureVideo(const FileIO::Path& path);

}  // namespace TexImage
}  // namespace Tovra
