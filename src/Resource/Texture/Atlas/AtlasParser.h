#pragma once
// Reads an atlas description (XML): the page image names and every source image's
// page, rectangle, texture coordinates and flip flag.
#include "Resource/Texture/Atlas/SourceImageDataMap.h"
#include "foundation/Array.h"
#include "foundation/String.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Resource {

class AtlasParser {
public:
    virtual ~AtlasParser() = default;

    // Reads and parses the file. False for an unreadable or malformed file or a root
    // element without attributes. Missing attributes read as empty text (0); counts
    // larger than the elements present stop at the last element.
    bool Parse(const FileIO::Path& path);
    // Parses text already in memory (the bytes are copied).
    bool ParseText(const char* text, int length);

    BasicType::String GetTextureName(int index) const;

    int rootValue1 = 0;
    int rootValue2 = 0;
    int pageCount = 0;
    DataCollection::Array<BasicType::String> textureNames;
    SourceImageDataMap images;
};

}  // namespace Resource
}  // namespace Tovra
