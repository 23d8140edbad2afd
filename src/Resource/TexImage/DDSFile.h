#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace TexImage {

// The header and raw data of a DDS file.
class DDSFile {
public:
    enum Format {
        kUnknown,
        kDXT1,
        kDXT2,
        kDXT3,
        kDXT4,
        kDXT5,
        kATI2,
        kR32G32B32A32F,
        kR16G16B16A16F,
        kR32G32F,
        kR16F,
        kR16G16F,
        kR32F,
        kR8G8B8A8,
        kB8G8R8A8,
        kB8G8R8,
        kA8B8G8R8,
        kR16G16,
        kB5G6R5,
        kB5G5R5A1,
        kL8,
        kL8A8,
        kL16,
        kA8,
        kR8G8,
    };

    struct PixelFormat {
        uint32_t size = 0, flags = 0, fourCC = 0, rgbBitCount = 0;
        uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    };
    struct Header {
        uint32_t size = 0, flags = 0, height = 0, width = 0, pitchOrLinearSize = 0, depth = 0,
                 mipMapCount = 0;
        uint32_t reserved1[11] = {};
        PixelFormat pixelFormat;
        uint32_t caps = 0, caps2 = 0, caps3 = 0, caps4 = 0, reserved2 = 0;
    };

    DDSFile() = default;
    virtual ~DDSFile() = default;

    // Reads a whole DDS file held in memory; false for a wrong header, an unknown pixel
    // format or sizes beyond what an image may hold.
    bool Read(const uint8_t* data, size_t size);

    const Header& GetHeader() const { return header; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetDepth() const { return depth; }
    int GetFaceCount() const { return faceCount; }
    int GetMipMapCount() const { return mipMapCount; }
    uint64_t GetDataSize() const { return dataSize; }
    Format GetFormat() const { return format; }
    bool HasAlphaFlag() const { return (header.pixelFormat.flags & 1) != 0; }
    const std::vector<uint8_t>& GetData() const { return data; }

    // Bytes of one face's mip level of the given size in this file's format.
    uint64_t LevelSize(uint64_t w, uint64_t h, uint64_t d) const;

private:
    Format DetectFormat() const;

    Header header;
    int width = 0;
    int height = 0;
    int depth = 0;
    int faceCount = 0;
    int mipMapCount = 0;
    uint64_t dataSize = 0;
    Format format = kUnknown;
    std::vector<uint8_t> data;
};

}  // namespace TexImage
}  // namespace Tovra
