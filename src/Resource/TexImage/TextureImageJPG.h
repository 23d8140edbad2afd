#pragma once
#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImagePalette.h"

namespace Tovra {
namespace TexImage {

class ImageStream;

// JPEG image read and written through libjpeg.
class TextureImageJPG : public TextureImageBase {
public:
    TextureImageJPG();
    ~TextureImageJPG() override;

    bool Load(const FileIO::Path& path) override;
    virtual bool SaveFile(const FileIO::Path& path);

    // Decodes a JPEG; a file that ends early decodes as far as it goes.
    bool LoadFromStream(ImageStream& stream);
    // Encodes the image at its quality; false on any libjpeg error (a failed write
    // included), never ending the process.
    bool SaveToStream(ImageStream& stream);

private:
    TextureImagePalette ownPalette;
};

}  // namespace TexImage
}  // namespace Tovra
