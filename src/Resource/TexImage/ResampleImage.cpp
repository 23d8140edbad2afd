/*
 * Resizes pictures from several image classes by area averaging: each target pixel is the mean of
 * the source pixels it covers, weighted by the covered fraction. Each ResampleImage overload
 * checks its source, creates the target, then passes AreaAverage two lambdas, one that unpacks a
 * source row to R, G, B, A bytes and one that stores a finished pixel. The averaging thus knows
 * nothing of pixel formats. Overloads that fill a texture from a DDS, PSD or raw image flip the
 * row order; those between two images of one kind keep it.
 */
#include "Resource/TexImage/ResampleImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Resource/TexImage/DDSImage.h"
#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/PsdLite.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/TextureImageBase.h"

namespace Tovra {
namespace TexImage {

namespace {

// One target pixel's footprint along one axis. The two axes are computed apart and their weights
// multiplied, so a 2D footprint needs no table of its own.
struct Span {
    int first = 0;
    std::vector<double> weights;  // covered fraction of source pixels first, first + 1, ...
};

// The source pixels that target pixel i of n covers along an axis of length size.
std::vector<Span> Footprints(int size, int n) {
    std::vector<Span> spans(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // For size 5 and n 2, pixel 0 covers 0 to 2.5 and gets weights 1, 1, 0.5 from first 0;
        // pixel 1 covers 2.5 to 5 and gets 0.5, 1, 1 from first 2. When enlarging, size 2 to n 4,
        // pixel 1 covers 0.5 to 1 and gets the single weight 0.5.
        double x0 = std::max(0.0, double(i) * size / n);
        double x1 = std::min(double(size), double(i + 1) * size / n);
        Span& s = spans[size_t(i)];
        s.first = static_cast<int>(std::floor(x0));
        // The test k < size keeps each index inside the source row, whatever the rounding of x1.
        for (int k = s.first; k < size && k < x1; ++k) {
            double cover = std::min(double(k + 1), x1) - std::max(double(k), x0);
            // An empty overlap is still pushed as 0, because a weight's position in the list tells
            // which source pixel it belongs to.
            s.weights.push_back(cover > 0 ? cover : 0);
        }
    }
    return spans;
}

// fetchRow(y, out) fills 4 bytes R, G, B, A per source pixel of row y (0 = first row);
// store(x, y, rgba) writes target pixel x of row y (same row order as the source).
template <class FetchRow, class Store>
void AreaAverage(int w, int h, int nw, int nh, FetchRow fetchRow, Store store) {
    // Works one target row at a time and holds a single source row, so memory grows with the
    // widths and not with the heights. A source row that straddles two target rows is fetched for
    // both. All sizes must be positive, which the callers check through ValidSizes.
    std::vector<Span> xs = Footprints(w, nw), ys = Footprints(h, nh);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    std::vector<double> sums(static_cast<size_t>(nw) * 4), weights(static_cast<size_t>(nw));
    for (int j = 0; j < nh; ++j) {
        std::fill(sums.begin(), sums.end(), 0.0);
        std::fill(weights.begin(), weights.end(), 0.0);
        const Span& sy = ys[size_t(j)];
        for (size_t ky = 0; ky < sy.weights.size(); ++ky) {
            double wy = sy.weights[ky];
            if (wy <= 0) {
                continue;
            }
            fetchRow(sy.first + int(ky), row.data());
            for (int i = 0; i < nw; ++i) {
                const Span& sx = xs[size_t(i)];
                double* acc = &sums[size_t(i) * 4];
                for (size_t kx = 0; kx < sx.weights.size(); ++kx) {
                    // A source row 10, 20, 30, 40, 50 shrunk to two pixels gives (10 + 20 + 15) /
                    // 2.5 = 18 and (15 + 40 + 50) / 2.5 = 42. Alpha is averaged like a colour and
                    // does not weigh the others, so transparent pixels still add their colour.
                    double weight = sx.weights[kx] * wy;
                    const uint8_t* p = &row[size_t(sx.first + int(kx)) * 4];
                    acc[0] += p[0] * weight;
                    acc[1] += p[1] * weight;
                    acc[2] += p[2] * weight;
                    acc[3] += p[3] * weight;
                    weights[size_t(i)] += weight;
                }
            }
        }
        bool fetchedFallback = false;
        for (int i = 0; i < nw; ++i) {
            uint8_t out[4];
            // Dividing by the weight actually gathered, not by the ideal area, keeps a flat colour
            // flat even where the fractions are rounded.
            double total = weights[size_t(i)];
            if (total > 0) {
                for (int c = 0; c < 4; ++c) {
                    // A hair above the quotient keeps exact averages from truncating downwards.
                    double v = sums[size_t(i) * 4 + size_t(c)] / total + 1e-9;
                    // The cast drops the fraction: the mean of 0 and 255 is 127.5 and is stored as
                    // 127.
                    out[c] = static_cast<uint8_t>(std::min(255.0, std::max(0.0, v)));
                }
            } else {
                // Without any covered area the nearest earlier source pixel is copied instead of
                // dividing by 0. This overwrites the row buffer, which is fine only because the
                // sums for this target row are complete; the flag limits it to one fetch per row.
                if (!fetchedFallback) {
                    fetchRow(int(int64_t(j) * h / nh), row.data());
                    fetchedFallback = true;
                }
                // The product is taken in 64 bits so that large widths do not overflow: i 3 of nw
                // 4 over w 2 gives source pixel 1.
                const uint8_t* p = &row[size_t(int64_t(i) * w / nw) * 4];
                std::copy(p, p + 4, out);
            }
            store(i, j, out);
        }
    }
}

bool ValidSizes(int w, int h, int nw, int nh) {
    return w > 0 && h > 0 && nw > 0 && nh > 0;
}

uint8_t Clamp255(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

bool ResampleImage(const DDSImage& source, TextureImageBase& target, int nw, int nh) {
    int w = source.GetWidth(), h = source.GetHeight();
    const uint8_t* rgba = source.GetRGBABuffer();
    // The source is tested before target.Create, so an unusable source leaves the target
    // untouched.
    if (!rgba || !ValidSizes(w, h, nw, nh) || !target.Create(nw, nh, 32, 6)) {
        return false;
    }
    AreaAverage(
        w, h, nw, nh,
        [&](int y, uint8_t* out) { std::copy(rgba + size_t(y) * w * 4, rgba + size_t(y + 1) * w * 4, out); },
        [&](int x, int y, const uint8_t* p) { target.SetPixelRGBA(x, nh - 1 - y, p[0], p[1], p[2], p[3]); });
    return true;
}

bool ResampleImage(const PSDImage& source, TextureImageBase& target, int nw, int nh) {
    int w = source.GetWidth(), h = source.GetHeight();
    const std::vector<PSDImage::RGBA>& composite = source.GetComposite();
    // The row lambda indexes w * h composite pixels without further checks, so a shorter composite
    // is refused here.
    if (!ValidSizes(w, h, nw, nh) || composite.size() < size_t(w) * size_t(h)) {
        return false;
    }
    // The depth follows the first layer's channels; anything but 3 channels keeps alpha.
    const psdlite::document* doc = source.GetDocument();
    // Without a document or layers the count is taken as 4, which gives a 32-bit target.
    int channels = doc && !doc->layers.empty() ? doc->layers[0].channels : 4;
    int bits = channels == 3 ? 24 : 32;
    if (!target.Create(nw, nh, bits, 6)) {
        return false;
    }
    AreaAverage(
        w, h, nw, nh,
        [&](int y, uint8_t* out) {
            const PSDImage::RGBA* p = composite.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x, out += 4) {
                out[0] = Clamp255(p[x].r);
                out[1] = Clamp255(p[x].g);
                out[2] = Clamp255(p[x].b);
                out[3] = Clamp255(p[x].a);
            }
        },
        [&](int x, int y, const uint8_t* p) {
            if (bits == 32) {
                target.SetPixelRGBA(x, nh - 1 - y, p[0], p[1], p[2], p[3]);
            } else {
                target.SetPixelColor(x, nh - 1 - y, p[0], p[1], p[2]);
            }
        });
    return true;
}

bool ResampleImage(const RawImage& source, TextureImageBase& target, int nw, int nh) {
    int w = source.GetWidth(), h = source.GetHeight(), c = source.GetChannels();
    // Depth follows the channels: 3 give 24 bits and 4 give 32. Three-channel sources are averaged
    // with alpha 255.
    if (!ValidSizes(w, h, nw, nh) || (c != 3 && c != 4) || !target.Create(nw, nh, 8 * c, c == 3 ? 2 : 6)) {
        return false;
    }
    const uint8_t* pixels = source.GetPixels();
    AreaAverage(
        w, h, nw, nh,
        [&](int y, uint8_t* out) {
            const uint8_t* p = pixels + size_t(y) * size_t(w) * size_t(c);
            for (int x = 0; x < w; ++x, p += c, out += 4) {
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                out[3] = c == 4 ? p[3] : 255;
            }
        },
        [&](int x, int y, const uint8_t* p) { target.SetPixelRGBA(x, nh - 1 - y, p[0], p[1], p[2], p[3]); });
    return true;
}

bool ResampleImage(const TextureImageBase& source, TextureImageBase& target, int nw, int nh) {
    int w = source.GetWidth(), h = source.GetHeight(), bits = source.GetBitsPerPixel();
    // Source and target must differ, because the target is created anew before the first source
    // row is read. Depth and colour type carry over, and rows are stored at y unflipped since both
    // sides share one order.
    if (!ValidSizes(w, h, nw, nh) || &source == &target ||
        !target.Create(nw, nh, bits, source.GetColourType())) {
        return false;
    }
    AreaAverage(
        w, h, nw, nh,
        [&](int y, uint8_t* out) {
            for (int x = 0; x < w; ++x, out += 4) {
                if (bits == 32) {
                    source.GetPixelRGBA(x, y, out[0], out[1], out[2], out[3]);
                } else {
                    source.GetPixelColor(x, y, out[0], out[1], out[2]);
                    out[3] = 255;
                }
            }
        },
        [&](int x, int y, const uint8_t* p) {
            if (bits == 32) {
                target.SetPixelRGBA(x, y, p[0], p[1], p[2], p[3]);
            } else {
                target.SetPixelColor(x, y, p[0], p[1], p[2]);
            }
        });
    return true;
}

bool ResampleImage(const RawImage& source, RawImage& target, int nw, int nh) {
    int w = source.GetWidth(), h = source.GetHeight(), c = source.GetChannels();
    // Create empties the target's pixels first, so resizing an image into itself would lose the
    // source.
    if (!ValidSizes(w, h, nw, nh) || (c != 3 && c != 4) || &source == &target || !target.Create(nw, nh, c)) {
        return false;
    }
    const uint8_t* pixels = source.GetPixels();
    // Taken after Create, which replaces the target's storage; an earlier pointer would dangle.
    uint8_t* out = target.GetPixels();
    AreaAverage(
        w, h, nw, nh,
        [&](int y, uint8_t* row) {
            const uint8_t* p = pixels + size_t(y) * size_t(w) * size_t(c);
            for (int x = 0; x < w; ++x, p += c, row += 4) {
                row[0] = p[0];
                row[1] = p[1];
                row[2] = p[2];
                row[3] = c == 4 ? p[3] : 255;
            }
        },
        [&](int x, int y, const uint8_t* p) {
            // Rows have no padding, so with nw 10 and 3 channels pixel (2, 1) starts at byte (10 +
            // 2) * 3 = 36.
            uint8_t* q = out + (size_t(y) * size_t(nw) + size_t(x)) * size_t(c);
            for (int k = 0; k < c; ++k) {
                q[k] = p[k];
            }
        });
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
