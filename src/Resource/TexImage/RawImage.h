#pragma once
// A top-down image of interleaved bytes: 3 (R, G, B) or 4 (R, G, B, A) per pixel, rows
// following each other without gaps, the first row the top of the picture.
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

class RawImage {
public:
    RawImage() = default;
    virtual ~RawImage() = default;

    // Zero-filled pixels of the given size; false (and an empty image) when too large.
    bool Create(int width, int height, int channels);
    void Clear(int channels = 3);

    // BMP through the C library by the path's full text; TGA through the file layer.
    bool LoadBMP(const FileIO::Path& path);
    bool LoadTGA(const FileIO::Path& path);

    // BMP and TGA held in memory; nameForLog is the path text shown in log lines.
    bool LoadBMPFromMemory(const uint8_t* data, size_t size);
    bool LoadBMPFromFile(const char* fullPath);
    bool LoadTGAFromMemory(const uint8_t* data, size_t size, const char* nameForLog);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetChannels() const { return channels; }
    uint8_t* GetPixels() { return pixels.data(); }
    const uint8_t* GetPixels() const { return pixels.data(); }
    size_t GetByteCount() const { return pixels.size(); }

private:
    bool TakeBitmap(class BitmapReader& reader, bool ok);

    int channels = 3;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

}  // namespace TexImage
}  // namespace Tovra
