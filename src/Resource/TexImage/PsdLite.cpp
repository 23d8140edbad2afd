#include "Resource/TexImage/PsdLite.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Resource/TexImage/ImageStream.h"
#include "foundation/VirtualFile.h"

#include "Resource/TexImage/ImageLimits.h"
#include "Resource/TexImage/ReaderRefusal.h"

namespace Tovra {
namespace psdlite {

namespace {

constexpr int kMaxSide = 300000;  // the format's own limit for large documents
// Without a merged picture the canvas is made from the layers: they must cover at least half of
// it, as every reader's data must decode to at least half its picture. A small canvas is made
// whatever they cover, and so is one whose composed picture (4 bytes a pixel) is at most the
// PackBits bound of 64 bytes a file byte: an ordinary document is no larger against its file.
constexpr int64_t kSmallCanvasPixels = int64_t(1) << 16;
constexpr int64_t kCanvasBytesPerFileByte = 64;
// Up to so many layers their union is measured (a sweep over the layers' left and right edges:
// at most 2 x 1024 columns of 1024 spans); past it their areas are summed. Summing counts an
// overlap twice, but every layer's data must then be in the file (each is checked before any is
// decoded), so a file gains no canvas by repeating a layer that it does not pay for in bytes.
constexpr size_t kMostMeasuredLayers = 1024;

struct EndOfData {};
struct Malformed {};

class Reader {
public:
    Reader(const uint8_t* d, size_t s) : data(d), size(s) {}
    size_t Position() const { return pos; }
    void SetPosition(size_t p) {
        if (p > size) {
            throw EndOfData();
        }
        pos = p;
    }
    void Skip(uint64_t n) {
        if (n > size - pos) {
            throw EndOfData();
        }
        pos += size_t(n);
    }
    uint8_t U8() {
        if (pos >= size) {
            throw EndOfData();
        }
        return data[pos++];
    }
    uint16_t U16() {
        uint16_t hi = U8();
        return static_cast<uint16_t>((hi << 8) | U8());
    }
    uint32_t U32() {
        uint32_t hi = U16();
        return (hi << 16) | U16();
    }
    size_t Left() const { return size - pos; }
    size_t Size() const { return size; }
    // The 16-bit word at the position, or -1 past the end; the position stays.
    int PeekU16() const { return size - pos >= 2 ? (data[pos] << 8) | data[pos + 1] : -1; }
    // End of a section whose 32-bit length is read now.
    size_t SectionEnd() {
        uint32_t length = U32();
        if (length > size - pos) {
            throw EndOfData();
        }
        return pos + length;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

uint8_t& Component(pixel& p, int index) {
    switch (index) {
        case 0:
            return p.a;
        case 1:
            return p.r;
        case 2:
            return p.g;
        default:
            return p.b;
    }
}

// True when the layer's channel ids are exactly alpha, red, green and blue (or red, green
// and blue), in whatever order the file lists them.
bool HasColourIds(const layer& l) {
    if (l.channelIds.size() != 3 && l.channelIds.size() != 4) {
        return false;
    }
    bool seen[4] = {};
    for (int16_t id : l.channelIds) {
        if (id < -1 || id > 2 || seen[id + 1]) {
            return false;
        }
        seen[id + 1] = true;
    }
    return l.channelIds.size() == 4 || !seen[0];
}

// Component that channel j of a layer fills, or -1 when there is none to fill. Channels go
// by their ids when those name the colours; otherwise by position, alpha first.
int ComponentOf(const layer& l, int j) {
    if (HasColourIds(l)) {
        return l.channelIds[size_t(j)] + 1;
    }
    int c = l.channels >= 4 ? j : j + 1;
    return c >= 0 && c <= 3 ? c : -1;
}

// PackBits rows of at most width samples: the rows' 16-bit byte counts from the position, then
// their data. put(row, x, v) for each sample inside the width.
template <class Put>
void WalkPackBitsRows(Reader& in, int width, int64_t rows, Put put) {
    Reader counts = in;
    in.Skip(uint64_t(rows) * 2);
    for (int64_t y = 0; y < rows; ++y) {
        size_t end = in.Position() + counts.U16();
        int x = 0;
        auto one = [&](uint8_t v) {
            if (x < width) {
                put(y, x, v);
            }
            ++x;
        };
        // Bytes beyond the row's width are passed over; the row's count bounds the reading.
        while (in.Position() < end) {
            int h = static_cast<int8_t>(in.U8());
            if (h >= 0) {
                for (int i = 0; i <= h && in.Position() < end; ++i) {
                    one(in.U8());
                }
            } else if (h != -128) {
                if (in.Position() >= end) {
                    break;
                }
                uint8_t v = in.U8();
                for (int i = 0; i < 1 - h && x < width; ++i) {
                    one(v);
                }
            }
        }
        in.SetPosition(end);
    }
}

// One channel of a layer: its compression word, then raw or PackBits data. put(x, y, v) for
// each sample inside the layer. False for a compression not known, of which nothing is read.
template <class Put>
bool WalkChannel(Reader& in, int width, int height, Put put) {
    int compression = in.U16();
    if (compression == 2 || compression == 3) {
        throw Malformed();
    }
    if (compression > 3) {
        return false;
    }
    if (compression == 0) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                put(x, y, in.U8());
            }
        }
        return true;
    }
    WalkPackBitsRows(in, width, height, [&](int64_t y, int x, uint8_t v) { put(x, int(y), v); });
    return true;
}

void ReadChannel(Reader& in, layer& l, int j) {
    const int component = ComponentOf(l, j);
    WalkChannel(in, l.width, l.height, [&](int x, int y, uint8_t v) {
        if (component >= 0) {
            Component(l.pixels[size_t(y) * size_t(l.width) + size_t(x)], component) = v;
        }
    });
}

// The samples the layer's channels decode to, read from a copy of the reader up to where the
// data ends: so much is known before the layer's pixels are made.
int64_t DecodableSamples(const Reader& in, const layer& l) {
    Reader probe = in;
    int64_t samples = 0;
    try {
        for (int j = 0; j < l.channels; ++j) {
            // A channel of unknown compression keeps the layer's grey, as when it is read.
            if (!WalkChannel(probe, l.width, l.height, [&](int, int, uint8_t) { ++samples; })) {
                samples += int64_t(l.width) * l.height;
            }
        }
    } catch (const EndOfData&) {
    }
    return samples;
}

struct Span {
    int64_t x0, x1, y0, y1;
};

// The part of the canvas that the layer lies on; empty when none.
Span Clipped(const layer& l, int width, int height) {
    return {std::max<int64_t>(l.left, 0), std::min<int64_t>(int64_t(l.left) + l.width, width),
            std::max<int64_t>(l.top, 0), std::min<int64_t>(int64_t(l.top) + l.height, height)};
}

bool IsEmpty(const Span& s) {
    return s.x1 <= s.x0 || s.y1 <= s.y0;
}

// The pixels of the canvas that one layer or more lie on: each pixel once, however many layers
// overlap there (past kMostMeasuredLayers, the sum of each layer's).
int64_t CoveredPixels(const std::vector<layer>& layers, int width, int height) {
    std::vector<Span> spans;
    for (const layer& l : layers) {
        const Span s = Clipped(l, width, height);
        if (!IsEmpty(s)) {
            spans.push_back(s);
        }
    }
    if (spans.size() > kMostMeasuredLayers) {
        int64_t sum = 0;
        for (const Span& s : spans) {
            sum += (s.x1 - s.x0) * (s.y1 - s.y0);
        }
        return sum;
    }
    // Between two neighbouring edges the same layers lie over every column: their rows' union
    // times the columns' width.
    std::vector<int64_t> edges;
    for (const Span& s : spans) {
        edges.push_back(s.x0);
        edges.push_back(s.x1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    int64_t covered = 0;
    std::vector<std::pair<int64_t, int64_t>> rows;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        rows.clear();
        for (const Span& s : spans) {
            if (s.x0 <= edges[i] && s.x1 >= edges[i + 1]) {
                rows.emplace_back(s.y0, s.y1);
            }
        }
        std::sort(rows.begin(), rows.end());
        int64_t tall = 0, end = 0;
        for (const auto& r : rows) {
            const int64_t start = std::max(r.first, end);
            if (r.second > start) {
                tall += r.second - start;
                end = r.second;
            }
        }
        covered += tall * (edges[i + 1] - edges[i]);
    }
    return covered;
}

// Channel data is a compression word, then raw bytes or PackBits rows, whose longest run is
// one two-byte code for 128 bytes. False, logged, when held bytes cannot hold a picture of
// pixels x channels bytes in the compression the next word names.
bool Holds(const Reader& in, size_t held, int64_t pixels, int64_t channels) {
    const int64_t needed = pixels * (channels > 0 ? channels : 1);
    if (in.PeekU16() == 1) {
        return TexImage::AcceptImageExpansion(int64_t(held), needed, 128, 2);
    }
    return TexImage::AcceptImageData(held >= 2 ? int64_t(held) - 2 : 0, needed);
}

int Parse(document& doc, Reader& in, const char* name) {
    in.Skip(4 + 2 + 6);
    const int channels = in.U16();
    uint32_t height = in.U32();
    uint32_t width = in.U32();
    int depth = in.U16();
    int mode = in.U16();
    if (depth != 8 || mode != 3 || width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide)) {
        return 1;
    }
    doc.width = static_cast<int>(width);
    doc.height = static_cast<int>(height);
    in.SetPosition(in.SectionEnd());  // colour-mode data
    in.SetPosition(in.SectionEnd());  // image resources

    // The merged picture after the layers is not read, but the document's picture is made at
    // its size: the file must hold its data. A file without one is measured by the layers'.
    bool merged = false;
    {
        Reader probe = in;
        probe.SetPosition(probe.SectionEnd());
        merged = probe.Left() > 0;
        const int64_t pixels = int64_t(width) * height;
        const int64_t bytes = pixels * (channels > 0 ? channels : 1);
        if (probe.Left() > 0 ? !Holds(probe, probe.Left(), pixels, channels)
                             : !TexImage::AcceptImageExpansion(int64_t(in.Left()), bytes, 128, 2)) {
            return 1;
        }
        // PackBits rows, counted up to where they end: the data must decode, not only be there.
        if (probe.PeekU16() == 1) {
            probe.Skip(2);
            int64_t samples = 0;
            try {
                WalkPackBitsRows(probe, int(width), int64_t(height) * (channels > 0 ? channels : 1),
                                 [&](int64_t, int, uint8_t) { ++samples; });
            } catch (const EndOfData&) {
            }
            if (!TexImage::AcceptDecodedPart(samples, bytes, "samples")) {
                return 1;
            }
        }
    }

    // Without a merged picture the canvas is composed of the layers: it is measured by the part
    // of it they cover, before any of them is decoded.
    int64_t covered = 0;
    auto canvasFits = [&]() {
        const int64_t canvas = int64_t(width) * height;
        if (merged || canvas <= kSmallCanvasPixels ||
            canvas * TexImage::kTexelBytes <= kCanvasBytesPerFileByte * int64_t(in.Size()) ||
            2 * covered >= canvas) {
            return true;
        }
        TexImage::TellRefusal(
            "Photoshop file %s has no merged picture and its layers cover %lld of the "
            "%lld pixels of its %d x %d canvas; refused",
            name, static_cast<long long>(covered), static_cast<long long>(canvas), doc.width, doc.height);
        return false;
    };
    size_t layerAndMaskEnd = in.SectionEnd();
    if (in.Position() == layerAndMaskEnd) {
        return canvasFits() ? 0 : 1;
    }
    size_t layerInfoEnd = in.SectionEnd();
    if (in.Position() < layerInfoEnd) {
        int16_t count = static_cast<int16_t>(in.U16());
        int layers = count < 0 ? -int(count) : int(count);
        int64_t totalPixels = 0;
        for (int i = 0; i < layers; ++i) {
            layer l;
            int32_t top = static_cast<int32_t>(in.U32());
            int32_t left = static_cast<int32_t>(in.U32());
            int32_t bottom = static_cast<int32_t>(in.U32());
            int32_t right = static_cast<int32_t>(in.U32());
            int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
            if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide) {
                return 1;
            }
            totalPixels += w * h;
            if (totalPixels * 4 > TexImage::kMaxImageBytes) {
                return 1;
            }
            l.left = left;
            l.top = top;
            l.width = static_cast<int>(w);
            l.height = static_cast<int>(h);
            l.channels = in.U16();
            for (int j = 0; j < l.channels; ++j) {
                l.channelIds.push_back(static_cast<int16_t>(in.U16()));
                in.Skip(4);  // the channel's data length
            }
            in.Skip(4 + 4 + 4);  // blend signature and key; opacity, clipping, flags, filler
            size_t extraEnd = in.SectionEnd();
            in.SetPosition(in.SectionEnd());  // layer mask data
            in.SetPosition(in.SectionEnd());  // blending ranges
            in.Skip(in.U8());                 // name
            in.SetPosition(extraEnd);
            doc.layers.push_back(std::move(l));
        }
        if (in.Position() & 1) {
            in.Skip(1);
        }
        covered = CoveredPixels(doc.layers, doc.width, doc.height);
        if (!canvasFits()) {
            return 1;
        }
        for (layer& l : doc.layers) {
            if (!Holds(in, layerInfoEnd - in.Position(), int64_t(l.width) * l.height, l.channels)) {
                return 1;
            }
            const int64_t samples = DecodableSamples(in, l);
            if (!TexImage::AcceptDecodedPart(samples, int64_t(l.width) * l.height * l.channels, "samples")) {
                return 1;
            }
            // Sized only now, once every record has been read from the file and its data counted.
            l.pixels.assign(size_t(l.width) * size_t(l.height), pixel());
            for (int j = 0; j < l.channels; ++j) {
                ReadChannel(in, l, j);
            }
        }
    }
    if (!canvasFits()) {
        return 1;  // a layer section without layers
    }
    in.SetPosition(layerInfoEnd);
    if (layerAndMaskEnd - in.Position() >= 4) {
        in.SetPosition(in.SectionEnd());  // global layer mask
    }
    in.SetPosition(layerAndMaskEnd);
    return 0;
}

}  // namespace

int LoadMemory(document& doc, const uint8_t* data, size_t size, const char* name) {
    doc = document();
    if (!data) {
        return 2;
    }
    Reader in(data, size);
    try {
        return Parse(doc, in, name ? name : "in memory");
    } catch (const EndOfData&) {
        return 2;
    } catch (const Malformed&) {
        return 1;
    }
}

int Load(document& doc, const char* fileName) {
    doc = document();
    FileIO::VirtualFileStream* file = fileName ? FileIO::VirtualFile::Open(fileName, "rb") : nullptr;
    if (!file) {
        return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = FileIO::VirtualFile::Read(block, 1, sizeof(block), file)) > 0) {
        if (bytes.size() + n > size_t(TexImage::kMaxImageBytes)) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    FileIO::VirtualFile::Close(file);
    return tooLarge ? 1 : LoadMemory(doc, bytes.data(), bytes.size(), fileName);
}

}  // namespace psdlite
}  // namespace Tovra
