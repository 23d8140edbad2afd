#pragma once
// Window icons: an RGBA image, and the reader of icon files (".ico") that
// picks the image closest to a wanted size.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Win {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

// Reads the icon file's image whose size is closest to preferredSize (the
// deepest colour of those); false with a log line when the file is missing,
// truncated or holds no image that can be read.
bool LoadIconFile(const char* path, int preferredSize, IconImage* icon);
// The same from bytes in memory.
bool ReadIconData(const uint8_t* data, size_t size, int preferredSize, IconImage* icon);

}  // namespace Win
}  // namespace Tovra
