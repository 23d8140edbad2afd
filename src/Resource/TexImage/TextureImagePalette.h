#pragma once
#include <cstdint>
#include <memory>

namespace Tovra {
namespace TexImage {

// Colour table of a palette image; each entry holds the bytes B, G, R, A.
class TextureImagePalette {
public:
    TextureImagePalette() = default;
    virtual ~TextureImagePalette();

    void SetCount(int n);
    int GetCount() const { return count; }
    void Clear() { SetCount(0); }

    bool GetColor(int i, uint8_t& r, uint8_t& g, uint8_t& b) const;
    int FindNearest(uint8_t r, uint8_t g, uint8_t b) const;
    void SetFromTriples(const uint8_t* bytes, int n);
    void SetEntry(int i, uint8_t r, uint8_t g, uint8_t b);
    void SetGreyRamp();

    // The four bytes B, G, R, A of entry i (i must be below the count).
    const uint8_t* Entry(int i) const { return entries.get() + 4 * i; }
    uint8_t* Entry(int i) { return entries.get() + 4 * i; }

private:
    int count = 0;
    std::unique_ptr<uint8_t[]> entries;
};

}  // namespace TexImage
}  // namespace Tovra
