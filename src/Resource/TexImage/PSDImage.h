#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tovra {
namespace psdlite {
struct document;
}
namespace FileIO {
class Path;
}
namespace TexImage {

// A Photoshop document's layers and the merged picture a texture loader composes from them.
class PSDImage {
public:
    struct RGBA {
        int a = 0;
        int r = 0;
        int g = 0;
        int b = 0;
    };

    PSDImage();
    virtual ~PSDImage();

    bool Load(const FileIO::Path& path);
    bool LoadFromMemory(const uint8_t* data, size_t size);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const psdlite::document* GetDocument() const { return document.get(); }
    std::vector<RGBA>& GetComposite() { return composite; }
    const std::vector<RGBA>& GetComposite() const { return composite; }

private:
    bool Finish(int result);

    int width = 0;
    int height = 0;
    std::unique_ptr<psdlite::document> document;
    std::vector<RGBA> composite;
};

}  // namespace TexImage
}  // namespace Tovra
