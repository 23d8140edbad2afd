#pragma once
// A decoded image held like a device-independent bitmap: rows bottom-up (memory row 0 is the
// bottom of the picture), each padded to a multiple of 4 bytes; 24- and 32-bit pixels in the
// order B, G, R (, A) unless rgbOrder is set; fewer than 8 bits packed high bits first.
#include <cstdint>
#include <memory>

#include "foundation/Path.h"

namespace Tovra {
namespace TexImage {

class RgbaRowsTarget;
class TextureImagePalette;

class TextureImageBase {
public:
    TextureImageBase();
    virtual ~TextureImageBase();
    TextureImageBase(const TextureImageBase&) = delete;
    TextureImageBase& operator=(const TextureImageBase&) = delete;

    // Readers and writers of the subclasses; the base reads and writes nothing.
    virtual bool Load(const FileIO::Path& path);
    virtual bool Save(const FileIO::Path& path, const BasicType::String& extension);
    virtual bool IsAnimated() const { return false; }
    // Whether WriteFrame has anything to write yet (a video before its first frame has not).
    virtual bool IsFrameReady() const { return true; }
    virtual bool WriteFrame(uint32_t* /*destination*/) { return false; }
    virtual bool IsInside(int x, int y) const;
    // Replaces the pixels by zeroed ones. False (and an empty image) when the size or depth
    // cannot be held.
    virtual bool Create(int width, int height, int bitsPerPixel, int colourType);
    virtual int GetPixelIndex(int x, int y) const;
    virtual bool GetPixelColor(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const;
    virtual bool SetPixelIndex(int x, int y, int index);
    virtual bool SetPixelColor(int x, int y, uint8_t r, uint8_t g, uint8_t b);
    virtual bool GetPixelRGBA(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const;
    virtual bool SetPixelRGBA(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    virtual uint8_t GetPixelAlpha(int x, int y) const;
    virtual bool SetPixelAlpha(int x, int y, uint8_t a);
    virtual void SetQuality(int q) { quality = q; }

    // The file last loaded or saved.
    const FileIO::Path& GetPath() const { return path; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitsPerPixel() const { return bitsPerPixel; }
    int GetColourType() const { return colourType; }
    int GetStride() const { return stride; }
    int GetQuality() const { return quality; }
    int GetTransparentIndex() const { return transparentIndex; }
    bool IsRgbOrder() const { return rgbOrder; }
    bool HasPixels() const { return pixels != nullptr; }
    const TextureImagePalette* GetPalette() const { return palette; }
    void SetPalette(TextureImagePalette* p) { palette = p; }
    void SetRgbOrder(bool on) { rgbOrder = on; }
    void SetTransparentIndex(int index) { transparentIndex = index; }
    // The next load of a reader that can (PNG, JPEG) decodes into the target's rows when the target
    // takes the picture, leaving this image without pixels; null (the default) fills the image.
    void DecodeInto(RgbaRowsTarget* target) { rowsTarget = target; }
    // Memory row y (0 = bottom); null outside the image.
    uint8_t* Row(int y);
    const uint8_t* Row(int y) const;

protected:
    void ReleasePixels();
    // Whether Create would hold a picture of that size and depth; a size beyond the limits is logged.
    static bool CanHold(int width, int height, int bitsPerPixel);

    int quality = 90;
    FileIO::Path path;
    struct FreePixels {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreePixels> pixels;  // from calloc
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colourType = 0;
    int stride = 0;
    int transparentIndex = -1;
    TextureImagePalette* palette = nullptr;  // borrowed: usually the subclass's own member
    bool rgbOrder = false;
    RgbaRowsTarget* rowsTarget = nullptr;  // borrowed, for the next load
};

}  // namespace TexImage
}  // namespace Tovra
