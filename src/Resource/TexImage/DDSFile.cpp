/*
 * Parses a DDS file held in memory into header fields, a pixel format and one block of raw texel
 * data. Read fills the header first, DetectFormat derives the format from it, and LevelSize needs
 * that format to add up the bytes of each face and mip level. Nothing is decoded here, so the data
 * keeps the file's own layout. A failed Read leaves the format unknown, the sizes zero and the
 * data empty.
 */
#include "Resource/TexImage/DDSFile.h"

#include <cstring>

#include "Resource/TexImage/ImageLimits.h"

namespace Tovra {
namespace TexImage {

namespace {

constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRGB = 0x40;
constexpr uint32_t kCapsCube = 0x200;
constexpr uint32_t kMaxMipLevels = 32;

// Builds the value byte by byte, so the result doesn't depend on the host's byte order or on the
// alignment of p. The caller must guarantee four readable bytes.
uint32_t DdsLe32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The first character lands in the lowest byte, matching how DdsLe32 reads the field: D, X, T, 1
// gives 0x31545844. The uint8_t casts keep a negative char from spreading its sign over the upper
// bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

}  // namespace

// The first match wins. A set four-character flag decides by the code alone, the RGB layouts come
// next, and only files with neither flag reach the luminance, alpha and two-channel tests at the
// end.
DDSFile::Format DDSFile::DetectFormat() const {
    const PixelFormat& pf = header.pixelFormat;
    if (pf.flags & kPixelFourCC) {
        switch (pf.fourCC) {
            case FourCC('D', 'X', 'T', '1'):
                return kDXT1;
            case FourCC('D', 'X', 'T', '2'):
                return kDXT2;
            case FourCC('D', 'X', 'T', '3'):
                return kDXT3;
            case FourCC('D', 'X', 'T', '4'):
                return kDXT4;
            case FourCC('D', 'X', 'T', '5'):
                return kDXT5;
            case FourCC('A', 'T', 'I', '2'):
                return kATI2;
            case 116:
                return kR32G32B32A32F;
            case 113:
                return kR16G16B16A16F;
            case 115:
                return kR32G32F;
            case 111:
                return kR16F;
            case 112:
                return kR16G16F;
            case 114:
                return kR32F;
            default:
                return kUnknown;
        }
    }
    bool alpha = (pf.flags & kPixelAlpha) != 0;
    // The masks alone do not tell a 24-bit file from a 32-bit one: the bit count must match.
    auto masks = [&](uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        return pf.rgbBitCount == bits && pf.redMask == r && pf.greenMask == g && pf.blueMask == b &&
               pf.alphaMask == a;
    };
    auto rgb = [&](uint32_t bits, uint32_t r, uint32_t g, uint32_t b) {
        return pf.rgbBitCount == bits && pf.redMask == r && pf.greenMask == g && pf.blueMask == b;
    };
    if (pf.flags & kPixelRGB) {
        if (rgb(32, 0xFF, 0xFF00, 0xFF0000) && (!alpha || pf.alphaMask == 0xFF000000)) {
            return kR8G8B8A8;
        }
        // Without the alpha flag a 32-bit pixel still gets this format, because its size and byte
        // order are the same. DDSImage::GetRGBA asks HasAlphaFlag later and writes 255 for the
        // unused byte.
        if (rgb(32, 0xFF0000, 0xFF00, 0xFF) && (!alpha || pf.alphaMask == 0xFF000000)) {
            return kB8G8R8A8;
        }
        if (!alpha && rgb(24, 0xFF0000, 0xFF00, 0xFF)) {
            return kB8G8R8;
        }
        if (alpha && masks(32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF)) {
            return kA8B8G8R8;
        }
        if (!alpha && rgb(32, 0xFFFF, 0xFFFF0000, 0)) {
            return kR16G16;
        }
        if (!alpha && rgb(16, 0xF800, 0x7E0, 0x1F)) {
            return kB5G6R5;
        }
        if (rgb(16, 0x7C00, 0x3E0, 0x1F) && (!alpha || pf.alphaMask == 0x8000)) {
            return kB5G5R5A1;
        }
        return kUnknown;
    }
    if (masks(8, 0xFF, 0, 0, 0)) {
        return kL8;
    }
    if (masks(16, 0xFF, 0, 0, 0xFF00)) {
        return kL8A8;
    }
    if (masks(16, 0xFFFF, 0, 0, 0)) {
        return kL16;
    }
    if (masks(8, 0, 0, 0, 0xFF)) {
        return kA8;
    }
    if (masks(16, 0xFF, 0xFF00, 0, 0)) {
        return kR8G8;
    }
    if (masks(32, 0xFFFF, 0xFFFF0000, 0, 0)) {
        return kR16G16;
    }
    if (masks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)) {
        return kR8G8B8A8;
    }
    return kUnknown;
}

uint64_t DDSFile::LevelSize(uint64_t w, uint64_t h, uint64_t d) const {
    uint64_t layers = d > 1 ? d : 1;
    switch (format) {
        case kDXT1:
            // A block covers 4 x 4 pixels and partly filled ones count whole: 5 x 5 pixels need 2
            // x 2 blocks, which is 32 bytes at 8 bytes per block.
            return ((w + 3) / 4) * ((h + 3) / 4) * layers * 8;
        case kDXT2:
        case kDXT3:
        case kDXT4:
        case kDXT5:
        case kATI2:
            return ((w + 3) / 4) * ((h + 3) / 4) * layers * 16;
        case kR32G32B32A32F:
            return w * h * layers * 16;
        case kR16G16B16A16F:
        case kR32G32F:
            return w * h * layers * 8;
        case kR16F:
        case kB5G6R5:
        case kB5G5R5A1:
        case kL8A8:
        case kL16:
        case kR8G8:
            return w * h * layers * 2;
        case kB8G8R8:
            return w * h * layers * 3;
        case kL8:
        case kA8:
            return w * h * layers;
        case kUnknown:
            return 0;
        // The formats left over take four bytes per pixel, kR16G16F and kR32F among them. A new
        // format of another size needs its own case, or Read computes the wrong total for it.
        default:
            return w * h * layers * 4;
    }
}

bool DDSFile::Read(const uint8_t* bytes, size_t size) {
    *this = DDSFile();
    if (!bytes || size < 128 || std::memcmp(bytes, "DDS ", 4) != 0 || DdsLe32(bytes + 4) != 124) {
        return false;
    }
    // The 31 little-endian fields follow the four magic bytes, so field i starts at byte 4 + 4 * i
    // and the texels begin at byte 128.
    uint32_t fields[31];
    for (int i = 0; i < 31; ++i) {
        fields[i] = DdsLe32(bytes + 4 + 4 * i);
    }
    Header& h = header;
    h.size = fields[0];
    h.flags = fields[1];
    h.height = fields[2];
    h.width = fields[3];
    h.pitchOrLinearSize = fields[4];
    h.depth = fields[5];
    h.mipMapCount = fields[6];
    // Eleven reserved values fill fields 7 to 17, which is why the pixel format starts at 18.
    std::memcpy(h.reserved1, fields + 7, sizeof(h.reserved1));
    PixelFormat& pf = h.pixelFormat;
    pf.size = fields[18];
    pf.flags = fields[19];
    pf.fourCC = fields[20];
    pf.rgbBitCount = fields[21];
    pf.redMask = fields[22];
    pf.greenMask = fields[23];
    pf.blueMask = fields[24];
    pf.alphaMask = fields[25];
    h.caps = fields[26];
    h.caps2 = fields[27];
    h.caps3 = fields[28];
    h.caps4 = fields[29];
    h.reserved2 = fields[30];

    uint32_t mips = h.mipMapCount == 0 ? 1 : h.mipMapCount;
    uint32_t d = (h.flags & kFlagDepth) ? h.depth : 0;
    format = DetectFormat();
    // From here on a refusal resets only the format: the header keeps what was read, while width,
    // height and data are still at their defaults.
    if (format == kUnknown || mips > kMaxMipLevels || h.width == 0 || h.height == 0 ||
        !AcceptImageSize(h.width, h.height, 4) || d > uint32_t(kMaxImageSide)) {
        format = kUnknown;
        return false;
    }
    int faces = 1;
    if (h.caps2 & kCapsCube) {
        faces = 0;
        // One bit per face, six in all; a partial cube map is sized for just the faces it names.
        for (uint32_t bit = 0x400; bit <= 0x8000; bit <<= 1) {
            faces += (h.caps2 & bit) ? 1 : 0;
        }
    }
    if (faces == 0) {
        format = kUnknown;
        return false;  // a cube map without faces holds no picture
    }
    uint64_t total = 0;
    for (int face = 0; face < faces; ++face) {
        uint64_t w = h.width, hh = h.height, dd = d;
        for (uint32_t level = 0; level < mips; ++level) {
            total += LevelSize(w, hh, dd);
            if (total > uint64_t(kMaxImageBytes)) {
                format = kUnknown;
                return false;
            }
            // Each side halves, rounding down and stopping at 1: a 5 x 5 DXT1 image with three
            // levels has sides 5, 2 and 1 and takes 32 + 8 + 8 = 48 bytes.
            w = w > 1 ? w / 2 : 1;
            hh = hh > 1 ? hh / 2 : 1;
            dd = dd > 1 ? dd / 2 : 1;
        }
    }
    if (!AcceptImageData(int64_t(size - 128), int64_t(total))) {
        format = kUnknown;
        return false;
    }
    width = static_cast<int>(h.width);
    height = static_cast<int>(h.height);
    depth = static_cast<int>(d);
    faceCount = faces;
    mipMapCount = static_cast<int>(mips);
    dataSize = total;
    // The buffer holds the computed size; what the file lacks stays zero.
    data.assign(size_t(total), 0);
    size_t available = size - 128;
    if (total > 0 && available > 0)
        std::memcpy(data.data(), bytes + 128, available < total ? available : size_t(total));
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
