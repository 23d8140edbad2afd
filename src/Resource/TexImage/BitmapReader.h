#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace TexImage {

// Reads BMP files into R, G, B, A pixels in the row order of the file.
class BitmapReader {
public:
    struct FileHeader {
        uint16_t signature = 0;
        uint32_t fileSize = 0;
        uint32_t reserved = 0;
        uint32_t pixelOffset = 0;
    };
    // The layout of the version-4 info header; shorter headers leave the rest as read.
    struct InfoHeader {
        uint32_t headerSize = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint16_t planes = 0;
        uint16_t bitCount = 0;
        uint32_t compression = 0;
        uint32_t imageSize = 0;
        int32_t xResolution = 0;
        int32_t yResolution = 0;
        uint32_t coloursUsed = 0;
        uint32_t coloursImportant = 0;
        uint32_t redMask = 0;
        uint32_t greenMask = 0;
        uint32_t blueMask = 0;
        uint32_t alphaMask = 0;
    };

    BitmapReader() = default;
    virtual ~BitmapReader() = default;

    // Reads the file named by its full path.
    bool Read(const char* fullPath);
    // Reads a BMP held in memory.
    bool ReadMemory(const uint8_t* data, size_t size);

    const FileHeader& GetFileHeader() const { return fileHeader; }
    const InfoHeader& GetInfoHeader() const { return infoHeader; }
    // |width| x |height| entries of R, G, B, A.
    const std::vector<uint8_t>& GetPixels() const { return pixels; }
    int GetPixelCount() const { return static_cast<int>(pixels.size() / 4); }

private:
    FileHeader fileHeader;
    InfoHeader infoHeader;
    std::vector<uint8_t> pixels;
};

}  // namespace TexImage
}  // namespace Tovra
