/*
 * Loads a DDS texture and converts its first face and mip level to R, G, B, A bytes. Load passes
 * the file's bytes to LoadFromMemory, which parses them with a fresh DDSFile and copies its sizes.
 * GetRGBA then decodes from the data that object holds, so a load must have succeeded first. The
 * caller supplies the output buffer, and this object keeps just the pointer.
 */
#include "Resource/TexImage/DDSImage.h"

#include <squish.h>

#include <vector>

#include "Resource/TexImage/DDSFile.h"
#include "Resource/TexImage/FileImageStream.h"

namespace Tovra {
namespace TexImage {

// Defined here, where DDSFile is a complete type, because the unique_ptr member has to delete it.
DDSImage::DDSImage() = default;
DDSImage::~DDSImage() = default;

bool DDSImage::Load(const FileIO::Path& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        file.reset(new DDSFile());
        width = height = depth = 0;
        return false;
    }
    return LoadFromMemory(bytes.data(), bytes.size());
}

bool DDSImage::LoadFromMemory(const uint8_t* data, size_t size) {
    file.reset(new DDSFile());
    width = height = depth = 0;
    if (!file->Read(data, size)) {
        return false;
    }
    width = file->GetWidth();
    height = file->GetHeight();
    depth = file->GetDepth();
    return true;
}

bool DDSImage::GetRGBA(uint8_t* destination) {
    if (!file || !destination || width <= 0 || height <= 0) {
        return false;
    }
    // DDSFile::Read sized this buffer for the whole image and zero-filled what the file lacked, so
    // decoding count pixels stays inside it even for a short file.
    const uint8_t* src = file->GetData().data();
    size_t count = size_t(width) * size_t(height);
    switch (file->GetFormat()) {
        case DDSFile::kB8G8R8A8: {
            // Stored B, G, R, A: swapped into R, G, B, A. Without the alpha flag the fourth
            // byte carries nothing and the pixel is opaque.
            bool alpha = file->HasAlphaFlag();
            for (size_t i = 0; i < count; ++i, src += 4) {
                uint8_t* out = destination + 4 * i;
                out[0] = src[2];
                out[1] = src[1];
                out[2] = src[0];
                out[3] = alpha ? src[3] : 255;
            }
            break;
        }
        case DDSFile::kB8G8R8:
            // Stored B, G, R without alpha.
            for (size_t i = 0; i < count; ++i, src += 3) {
                uint8_t* out = destination + 4 * i;
                out[0] = src[2];
                out[1] = src[1];
                out[2] = src[0];
                out[3] = 255;
            }
            break;
        case DDSFile::kDXT1:
            squish::DecompressImage(destination, width, height, src, squish::kDxt1);
            break;
        case DDSFile::kDXT3:
            squish::DecompressImage(destination, width, height, src, squish::kDxt3);
            break;
        case DDSFile::kDXT5:
            squish::DecompressImage(destination, width, height, src, squish::kDxt5);
            break;
        default:
            return false;
    }
    // Set only after a decode, so a refused format leaves the earlier pointer in place.
    rgba = destination;
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
