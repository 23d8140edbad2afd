#pragma once
// Writes small DDS files for the reader and texture tests.
#include <string>

#include "TexImageTestSupport.h"

namespace TexImageTest {

struct DdsSpec {
    uint32_t width = 4, height = 4, mips = 1, flags = 0x1007, depth = 0;
    uint32_t pixelFlags = 0x4;  // four-character code
    std::string fourCC = "DXT1";
    uint32_t bits = 0, r = 0, g = 0, b = 0, a = 0;
    uint32_t caps2 = 0;
    Bytes data;
};

inline Bytes MakeDds(const DdsSpec& s) {
    Bytes out;
    PutText(out, "DDS ");
    Put32(out, 124);
    Put32(out, s.flags);
    Put32(out, s.height);
    Put32(out, s.width);
    Put32(out, 0);
    Put32(out, s.depth);
    Put32(out, s.mips);
    out.insert(out.end(), 44, 0);
    Put32(out, 32);
    Put32(out, s.pixelFlags);
    uint32_t code = 0;
    for (size_t i = 0; i < 4 && i < s.fourCC.size(); ++i) {
        code |= uint32_t(uint8_t(s.fourCC[i])) << (8 * i);
    }
    Put32(out, (s.pixelFlags & 4) ? code : 0);
    Put32(out, s.bits);
    Put32(out, s.r);
    Put32(out, s.g);
    Put32(out, s.b);
    Put32(out, s.a);
    Put32(out, 0x1000);
    Put32(out, s.caps2);
    out.insert(out.end(), 12, 0);
    out.insert(out.end(), s.data.begin(), s.data.end());
    // Without data of its own a small file gets zeros enough for any format, cube faces and
    // mip levels: a file must hold at least half the data its header claims.
    const uint64_t pixels = uint64_t(s.width) * s.height * (s.depth > 1 ? s.depth : 1);
    if (s.data.empty() && pixels <= (uint64_t(1) << 20)) {
        out.insert(out.end(), size_t(pixels * 16 * 6 * 2), 0);
    }
    return out;
}

// An uncompressed pixel format as common tools write it: bytes B, G, R (and A when bits is 32).
inline DdsSpec UncompressedBgr(uint32_t width, uint32_t height, uint32_t bits) {
    DdsSpec s;
    s.width = width;
    s.height = height;
    s.pixelFlags = bits == 32 ? 0x41 : 0x40;
    s.fourCC = "";
    s.bits = bits;
    s.r = 0xFF0000;
    s.g = 0xFF00;
    s.b = 0xFF;
    s.a = bits == 32 ? 0xFF000000 : 0;
    return s;
}

}  // namespace TexImageTest
