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
    // One byte a component, as the layers hold them and the texels take them: the canvas of
    // a large document costs no more than its texels.
    struct RGBA {
        uint8_t a = 0;
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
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
    // Frees the layers' pixels once they are composed; their records stay.
    void ReleaseLayerPixels();

private:
    bool Finish(int result);

    int width = 0;
    int height = 0;
    std::unique_ptr<psdlite::document> document;
    std::vector<RGBA> composite;
};

}  // namespace TexImage
}  // namespace Tovra
