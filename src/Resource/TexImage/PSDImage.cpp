/*
 * Loads a layered document through psdlite and prepares a blank canvas for its composite. Both
 * loaders begin with a fresh document and end in Finish, which leaves zero sizes and an empty
 * composite on failure.
 */
#include "Resource/TexImage/PSDImage.h"

#include "Resource/TexImage/ImageLimits.h"
#include "Resource/TexImage/PsdLite.h"
#include "foundation/Path.h"

namespace Tovra {
namespace TexImage {

PSDImage::PSDImage() = default;
// Defined here because unique_ptr needs the complete document type to delete it.
PSDImage::~PSDImage() = default;

bool PSDImage::LoadFromMemory(const uint8_t* data, size_t size) {
    document.reset(new psdlite::document());
    return Finish(psdlite::LoadMemory(*document, data, size));
}

bool PSDImage::Load(const FileIO::Path& path) {
    document.reset(new psdlite::document());
    return Finish(psdlite::Load(*document, path.GetFullPath().GetText()));
}

void PSDImage::ReleaseLayerPixels() {
    if (document) {
        for (psdlite::layer& l : document->layers) {
            // Swapping with an empty vector gives the memory back, which clear() need not do.
            std::vector<psdlite::pixel>().swap(l.pixels);
        }
    }
}

bool PSDImage::Finish(int result) {
    width = height = 0;
    composite.clear();
    // psdlite allows sides up to 300000, so the texture limits are applied before the canvas is
    // allocated.
    if (result != 0 || !AcceptImageSize(document->width, document->height, sizeof(RGBA))) {
        return false;
    }
    width = document->width;
    height = document->height;
    composite.assign(size_t(width) * size_t(height), RGBA());
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
