#pragma once
// The cache of converted images: a source whose sides are both not powers of two is
// resampled to the powers of two below them once and kept as
// $project/Temp/Converted/Assets_<name>.png. The PNG carries a text record of its source
// (relative text with extension), so that sources of the same name in other folders or
// with other extensions never share a stale cache file.
#include <functional>
#include <memory>
#include <string>

#include "foundation/Path.h"

namespace Tovra {
namespace TexImage {
class TextureImageBase;
}
namespace Resource {

class ConvertedImageCache {
public:
    using Resampler = std::function<bool(TexImage::TextureImageBase& target, int width, int height)>;

    static bool IsPowerOfTwo(int value);
    static bool NeedsConversion(int width, int height);
    // The largest power of two below the value (1 for values up to 2).
    static int PowerOfTwoBelow(int value);

    // The cache file of a source; creates the cache folder when it is missing.
    static FileIO::Path GetConvertedPath(const FileIO::Path& source);

    // Null when the source needs no conversion or cannot be resampled. Otherwise the
    // converted image, read from the cache when it is newer than the source and made for
    // it, else resampled and written to the cache; width and height become its size.
    static std::unique_ptr<TexImage::TextureImageBase> Convert(const FileIO::Path& source, int& width,
                                                               int& height, const Resampler& resample);

    // The text record kept in a cache file; false when the file has none.
    static bool ReadSourceRecord(const FileIO::Path& png, std::string& record);
    static bool WriteSourceRecord(const FileIO::Path& png, const std::string& record);
    static std::string SourceRecordOf(const FileIO::Path& source);
};

}  // namespace Resource
}  // namespace Tovra
