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
    // The whole Radiance exponent byte of every pixel, in the order of the pixels.
    const std::vector<uint8_t>& GetExponents() const { return exponents; }

private:
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> exponents;
};

// Reads a Radiance file held in memory.
// When exponents is given it receives each pixel's whole exponent byte.
bool ReadRadianceMemory(const uint8_t* data, size_t size, int& width, int& height,
                        std::vector<uint32_t>& pixels, std::vector<uint8_t>* exponents = nullptr);
// Reads a Radiance file by its full path.
bool ReadRadianceFile(const char* fullPath, int& width, int& height, std::vector<uint32_t>& pixels,
                      std::vector<uint8_t>* exponents = nullptr);

// The packed pixel as a shared-exponent texel that decodes to the Radiance value when the
// bias is the format's own (15): the exponent E - 128 + bias (E the whole Radiance exponent
// byte), held to 0..31 so that very bright or dark pixels saturate instead of wrapping, and
// each 8-bit mantissa widened to the 9-bit field.
uint32_t WithSharedExponent(uint32_t packed, uint8_t radianceExponent, int bias);

}  // namespace TexImage
}  // namespace Tovra
