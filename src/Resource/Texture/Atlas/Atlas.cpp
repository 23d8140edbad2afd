/*
 * Loads an atlas description and one texture per page, then points a page texture at a source
 * image on request. Load runs the inherited parser first, since the page names and image records
 * it fills drive both the page loop and SelectImage.
 */
#include "Resource/Texture/Atlas/Atlas.h"

#include "Resource/Texture/Atlas/AtlasPagePath.h"
#include "Resource/Texture/Base/Texture.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Resource {

namespace {
constexpr int32_t kTextureLoadErrors = 0x2000;
}

Atlas::Atlas() {}

Atlas::~Atlas() {}

bool Atlas::Load(const FileIO::Path& atlasPath) {
    path = atlasPath;
    pages.clear();
    if (!Parse(path))
        return false;
    for (int i = 0; i < pageCount && i < textureNames.GetCount(); ++i) {
        std::unique_ptr<Texture> page(new Texture());
        const FileIO::Path pagePath = MakeAtlasPagePath(path, textureNames[i].GetText());
        if (!IsInsideRegisteredFolders(pagePath)) {
            Debugger::LogFiltered(kTextureLoadErrors, "Atlas Page Outside The Project Refused %s",
                                  textureNames[i].GetText());
        } else {
            page->Load(pagePath);
        }
        // A refused page is pushed too, still empty, so that positions in pages keep matching the
        // page numbers stored in the image records.
        pages.push_back(std::move(page));
    }
    return true;
}

Texture* Atlas::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages[size_t(index)].get() : nullptr;
}

// The selection is written into the page texture itself, so two images on one page share it:
// selecting the second replaces the region and coordinates of the first. Use the result before
// selecting again on that page.
Texture* Atlas::SelectImage(const char* name) {
    if (!name || images.GetCount() == 0)
        return nullptr;
    const int index = images.IndexOf(name);
    if (index < 0)
        return nullptr;
    const SourceImageInfo* image = images.GetAt(index);
    // GetPage checks the range, so a record without a loaded page gives null.
    Texture* page = GetPage(image->page);
    if (!page)
        return nullptr;
    page->region.x = image->x;
    page->region.y = image->y;
    page->region.width = image->width;
    page->region.height = image->height;
    page->region.flipped = image->flipped;
    page->uvTransform[0] = image->u0;
    page->uvTransform[1] = image->v0;
    page->uvTransform[2] = image->u1;
    page->uvTransform[3] = image->v1;
    if (image->flipped)
        page->uvTransform[3] += 1.0f;
    return page;
}

}  // namespace Resource
}  // namespace Tovra
