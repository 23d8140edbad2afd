/*
 * Supplies the sort key of the atlas list: an image's name, or empty text for a null entry.
 */
#include "Resource/Texture/Atlas/SourceImageDataMap.h"

namespace Tovra {
namespace Resource {

SourceImageDataMap::~SourceImageDataMap() = default;

const char* SourceImageDataMap::KeyOf(SourceImageInfo* const& element) const {
    return element ? element->name.GetText() : "";
}

}  // namespace Resource
}  // namespace Tovra
