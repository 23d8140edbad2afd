#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tovra {
namespace FileIO {
class Path;
}
namespace TexImage {

class DDSFile;

// A DDS texture whose first face and mip level a loader reads as R, G, B, A bytes.
class DDSImage {
public:
    DDSImage();
    virtual ~DDSImage();

    // Reads the file through the virtual file layer.
    bool Load(const FileIO::Path& path);
    bool LoadFromMemory(const uint8_t* data, size_t size);

    // Writes width x height x 4 bytes R, G, B, A (rows top-down) of the first image into
    // destination, which becomes this image's rgba buffer. False for a format that is
    // recognised but not decoded, leaving the destination untouched.
    bool GetRGBA(uint8_t* destination);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetDepth() const { return depth; }
    const DDSFile* GetFile() const { return file.get(); }
    const uint8_t* GetRGBABuffer() const { return rgba; }

private:
    int width = 0;
    int height = 0;
    int depth = 0;
    std::unique_ptr<DDSFile> file;
    uint8_t* rgba = nullptr;  // borrowed: the caller's buffer
};

}  // namespace TexImage
}  // namespace Tovra
