#pragma once
#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImagePalette.h"

namespace Tovra {
namespace TexImage {

class ImageStream;

// GIF image (87a and 89a) with its own LZW decoder and encoder. A loaded GIF is an 8-bit
// palette image holding the first picture of the file.
class CTextureImageGIF : public TextureImageBase {
public:
    CTextureImageGIF();
    ~CTextureImageGIF() override;

    bool Load(const FileIO::Path& path) override;
    // Writes the image to the given path.
    virtual bool SaveFile(const FileIO::Path& path);

    bool LoadFromStream(ImageStream& stream);
    // Writes a GIF87a file; false for images deeper than 8 bits and on write errors.
    bool SaveToStream(ImageStream& stream);

private:
    void BuildPalette(const uint8_t* table, int entries);

    TextureImagePalette ownPalette;
};

}  // namespace TexImage
}  // namespace Tovra
