#pragma once
// Writes small BMP files of any depth and layout for the reader and texture tests.
#include <vector>

#include "TexImageTestSupport.h"

namespace TexImageTest {

struct BmpLayout {
    int width = 2;
    int height = 2;  // negative: rows stored top-down
    int bits = 24;
    int compression = 0;
    Bytes table;  // B, G, R, reserved quads
    Bytes data;   // pixel data as stored
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> masks;  // red, green, blue, alpha after a 40-byte header
};

inline Bytes MakeBmp(const BmpLayout& s) {
    Bytes info;
    Put32(info, 40);
    Put32(info, uint32_t(s.width));
    Put32(info, uint32_t(s.height));
    Put16(info, 1);
    Put16(info, s.bits);
    Put32(info, uint32_t(s.compression));
    Put32(info, uint32_t(s.data.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, s.coloursUsed);
    Put32(info, 0);
    for (uint32_t m : s.masks) {
        Put32(info, m);
    }
    uint32_t offset = uint32_t(14 + info.size() + s.table.size());
    Bytes out = {'B', 'M'};
    Put32(out, uint32_t(offset + s.data.size()));
    Put32(out, 0);
    Put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), s.table.begin(), s.table.end());
    out.insert(out.end(), s.data.begin(), s.data.end());
    return out;
}

}  // namespace TexImageTest
