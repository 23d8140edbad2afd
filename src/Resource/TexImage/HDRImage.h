#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace FileIO {
class Path;
}
}  // namespace Tovra

namespace Tovra {
namespace TexImage {

// Radiance RGBE picture; each pixel packs R, G, B (9 bits each) and the low five bits of the
// exponent: R in bits 0-8, G in 9-17, B in 18-26, E in 27-31. Rows top-down.
class HDRImage {
public:
    HDRImage() = default;
    virtual ~HDRImage() = default;

    // Reads the file named by the path's full text.
    bool Load(const FileIO::Path& path);
    bool LoadFromMemory(const uint8_t* data, size_t size);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const std::vector<uint32_t>& GetPixels() const { return pixels; }

private:
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Reads a Radiance file held in memory.
bool ReadRadianceMemory(const uint8_t* data, size_t size, int& width, int& height,
                        std::vector<uint32_t>& pixels);
// Reads a Radiance file by its full path.
bool ReadRadianceFile(const char* fullPath, int& width, int& height, std::vector<uint32_t>& pixels);

}  // namespace TexImage
}  // namespace Tovra
