#pragma once
#include <cstdint>
#include <functional>

#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImagePalette.h"

namespace Tovra {
namespace TexImage {

class ImageStream;

// PNG image read and written through libpng.
class TextureImagePNG : public TextureImageBase {
public:
    TextureImagePNG();
    ~TextureImagePNG() override;

    // Reads the file through the virtual file layer.
    bool Load(const FileIO::Path& path) override;
    // Writes a PNG file; the extension plays no part in the output.
    bool Save(const FileIO::Path& path, const BasicType::String& extension) override;

    // Decodes a PNG from the stream; false on any libpng error.
    bool LoadFromStream(ImageStream& stream);
    // Encodes the image as PNG into the stream; false on a write error or an image
    // that PNG cannot hold.
    bool SaveToStream(ImageStream& stream);

private:
    TextureImagePalette ownPalette;
};

// Writes an 8-bit RGBA PNG whose rows rowAt fills in, width * 4 bytes each, row 0 on top; it
// favours time over size (one cheap row filter, zlib's fastest level): for frames written while a
// run goes on, in about a third of the time at twice the bytes. False on a write error.
bool SaveRgbaRowsQuickly(const FileIO::Path& path, int width, int height,
                         const std::function<void(int, uint8_t*)>& rowAt);

}  // namespace TexImage
}  // namespace Tovra
