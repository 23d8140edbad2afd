#pragma once
// Writes small layered Photoshop files for the reader and texture tests.
#include <vector>

#include "TexImageTestSupport.h"

namespace TexImageTest {

struct LayerSpec {
    int top = 0, left = 0, bottom = 1, right = 2;
    std::vector<Bytes> channels;  // each: compression (2 bytes big-endian) then data
    // Channel ids as the record lists them; empty: alpha first (-1, 0, 1, 2) for four
    // channels, otherwise 0, 1, 2...
    std::vector<int> ids;
};

inline Bytes Raw(const Bytes& data) {
    Bytes out;
    PutBE16(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// PackBits channel: row byte counts, then the rows.
inline Bytes Packed(const std::vector<Bytes>& rows) {
    Bytes out;
    PutBE16(out, 1);
    for (const Bytes& r : rows) {
        PutBE16(out, int(r.size()));
    }
    for (const Bytes& r : rows) {
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// PackBits channel of width x height samples all of one value, in runs of at most 128.
inline Bytes PackedConstant(int width, int height, uint8_t value) {
    Bytes row;
    for (int x = 0; x < width; x += 128) {
        const int run = width - x < 128 ? width - x : 128;
        row.insert(row.end(), {uint8_t(1 - run), value});
    }
    return Packed(std::vector<Bytes>(size_t(height), row));
}

inline Bytes MakePsd(int width, int height, const std::vector<LayerSpec>& layers, int depth = 8,
                     int mode = 3) {
    Bytes out;
    PutText(out, "8BPS");
    PutBE16(out, 1);
    out.insert(out.end(), 6, 0);
    PutBE16(out, 3);
    PutBE32(out, uint32_t(height));
    PutBE32(out, uint32_t(width));
    PutBE16(out, depth);
    PutBE16(out, mode);
    PutBE32(out, 0);  // colour-mode data
    PutBE32(out, 0);  // image resources
    Bytes info;
    PutBE16(info, int(layers.size()));
    for (const LayerSpec& l : layers) {
        PutBE32(info, uint32_t(l.top));
        PutBE32(info, uint32_t(l.left));
        PutBE32(info, uint32_t(l.bottom));
        PutBE32(info, uint32_t(l.right));
        PutBE16(info, int(l.channels.size()));
        for (size_t j = 0; j < l.channels.size(); ++j) {
            PutBE16(info, j < l.ids.size() ? l.ids[j] : int(j) - (l.channels.size() == 4 ? 1 : 0));
            PutBE32(info, uint32_t(l.channels[j].size()));
        }
        PutText(info, "8BIMnorm");
        info.insert(info.end(), {255, 0, 0, 0});
        Bytes extra;
        PutBE32(extra, 0);  // mask
        PutBE32(extra, 0);  // blending ranges
        extra.insert(extra.end(), {3, 'a', 'b', 'c'});
        PutBE32(info, uint32_t(extra.size()));
        info.insert(info.end(), extra.begin(), extra.end());
    }
    if (info.size() & 1) {
        info.push_back(0);
    }
    for (const LayerSpec& l : layers) {
        for (const Bytes& c : l.channels) {
            info.insert(info.end(), c.begin(), c.end());
        }
    }
    Bytes section;
    PutBE32(section, uint32_t(info.size()));
    section.insert(section.end(), info.begin(), info.end());
    PutBE32(section, 0);  // global mask
    PutBE32(out, uint32_t(section.size()));
    out.insert(out.end(), section.begin(), section.end());
    PutBE16(out, 0);  // merged image data, raw: not read, but a file must hold it
    if (int64_t(width) * height <= (int64_t(1) << 20)) {
        out.insert(out.end(), size_t(width) * size_t(height) * 3, 0);
    }
    return out;
}

// layers over a width x height canvas, written without the merged picture that follows them.
inline Bytes WithoutMergedPicture(int width, int height, const std::vector<LayerSpec>& layers) {
    Bytes out = MakePsd(width, height, layers);
    const size_t merged = int64_t(width) * height <= (int64_t(1) << 20) ? size_t(width) * height * 3 : 0;
    out.resize(out.size() - 2 - merged);
    return out;
}

// A canvas of side x side with one layer whose last channel is padded with zeros up to fileBytes.
inline Bytes PaddedLayerPsd(int side, LayerSpec layer, size_t fileBytes) {
    const size_t held = WithoutMergedPicture(side, side, {layer}).size();
    if (held < fileBytes) {
        layer.channels.back().resize(layer.channels.back().size() + fileBytes - held, 0);
    }
    return WithoutMergedPicture(side, side, {layer});
}

// A canvas of side x side with one 1 x 1 layer, padded up to fileBytes: a hostile canvas.
inline Bytes OnePixelLayerPsd(int side, size_t fileBytes) {
    LayerSpec layer;
    layer.right = 1;
    layer.channels = {Raw({10}), Raw({20}), Raw({30})};
    return PaddedLayerPsd(side, layer, fileBytes);
}

}  // namespace TexImageTest
