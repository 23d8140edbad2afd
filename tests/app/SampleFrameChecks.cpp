/*
 * Judges a captured frame of the sample by the colours of its pixels. Small predicates sort a
 * pixel by comparing its channels with one another, so a hue is still known when light dims it.
 * The frame check runs them over the whole frame, gathers counts and luminances in one pass, and
 * turns each failed limit into a line of text; an empty result means a good frame. The button's
 * face is found as the largest connected patch of slate, and that box then bounds the search for
 * the caption's first glyph.
 */
#include "SampleFrameChecks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Tovra::Tool::CapturedFrame;

namespace AppTest {

namespace {

float Luminance(const uint8_t* p) {
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// The missing-texture checker's magenta, at any brightness.
bool IsMagenta(const uint8_t* p) {
    // Red and blue must lie within a quarter of the larger: (200, 0, 180) passes, (200, 0, 140)
    // does not, since 60 * 4 exceeds 200.
    const int low = std::min(p[0], p[2]);
    return low > 50 && p[1] * 3 < low && std::abs(p[0] - p[2]) * 4 < std::max(p[0], p[2]);
}

// The sample's own colours: a red cube, a blue sphere, a white cylinder.
// Unlit sides are dark but keep their hue.
bool IsCubeRed(const uint8_t* p) {
    // The floor of 8 keeps near-black pixels out, where a step or two in one channel would already
    // pass the ratios.
    return p[0] > 8 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
}
bool IsSphereBlue(const uint8_t* p) {
    return p[2] > 8 && p[2] > 2 * p[0] && p[2] * 10 > 14 * p[1];
}
bool IsCylinderWhite(const uint8_t* p) {
    const int high = std::max({p[0], p[1], p[2]});
    const int low = std::min({p[0], p[1], p[2]});
    // The channels may differ by less than 12% of the brightest: (200, 190, 180) passes with 20
    // against 24, while the light tile (200, 190, 100) fails with 100.
    return high > 30 && (high - low) * 100 < 12 * high;
}
// The ground texture's tiles: light (200, 190, 100) and dark (90, 110, 45),
// told apart by hue, which lighting by white light keeps.
// The flag model's green cloth.
bool IsFlagGreen(const uint8_t* p) {
    return p[1] > 8 && p[1] > 2 * p[0] && p[1] > 2 * p[2];
}

bool IsGround(const uint8_t* p) {
    return p[2] > 5 && p[0] * 10 > 15 * p[2] && p[1] * 10 > 15 * p[2] && !IsCubeRed(p);
}
bool IsLightTile(const uint8_t* p) {
    // The light tile gives 20000 > 18050 and the dark one 9000 < 10450, so the two fall on either
    // side.
    return IsGround(p) && p[0] * 100 > 95 * p[1];
}

// The button image's fill, or the lighter one of its hover image, (90, 110, 140) and
// (120, 145, 180): slate blue, blue above green above red.
bool IsButtonSlate(const uint8_t* p) {
    return p[0] > 60 && p[0] < 150 && p[1] >= p[0] + 10 && p[1] <= p[0] + 35 && p[2] >= p[1] + 15 &&
           p[2] <= p[1] + 45;
}

// The caption's white text, anti-aliased into the slate.
bool IsCaptionLight(const uint8_t* p) {
    return p[0] > 150 && p[1] > 150 && p[2] > 150;
}

// Reorders the caller's list, as nth_element sorts only around the wanted place. Nine values at
// 0.5 give index 4, the middle one; the clamp keeps a share of 1 within the list.
float Percentile(std::vector<float>& values, float at) {
    if (values.empty()) {
        return 0.0f;
    }
    const size_t n = std::min(values.size() - 1, static_cast<size_t>(at * values.size()));
    std::nth_element(values.begin(), values.begin() + n, values.end());
    return values[n];
}

}  // namespace

bool IsSampleCubeRed(const uint8_t* pixel) {
    return IsCubeRed(pixel);
}

bool IsSampleSphereBlue(const uint8_t* pixel) {
    return IsSphereBlue(pixel);
}

bool IsSampleFlagGreen(const uint8_t* pixel) {
    return IsFlagGreen(pixel);
}

bool IsSampleTextWhite(const uint8_t* p) {
    // Stricter than IsCaptionLight: the darkest channel counts, so strokes blended with what lies
    // behind them mostly drop out.
    return std::min({p[0], p[1], p[2]}) >= 235;
}

// The orange the sample tints its light fill bar with, (1, 0.6, 0.3): green about 0.6 of red and blue
// about 0.3 of it.
bool IsSampleSliderFill(const uint8_t* p) {
    return p[0] > 180 && p[1] * 10 > p[0] * 5 && p[1] * 10 < p[0] * 7 && p[2] * 10 > p[0] * 2 &&
           p[2] * 10 < p[0] * 4;
}

bool IsSampleSliderGauge(const uint8_t* p) {
    return std::max({p[0], p[1], p[2]}) < 60;
}

std::string CheckSampleFrame(const CapturedFrame& frame) {
    std::string problems;
    const auto problem = [&](const std::string& text) { problems += text + "\n"; };
    // From 64 x 64 on, total is at least 4096, so even the smallest limit below, total / 2000, is
    // 2 and an absent feature cannot pass as zero against zero.
    if (frame.width < 64 || frame.height < 64) {
        return "no frame\n";
    }
    int magenta = 0;
    int flag = 0;
    int ground = 0;
    int lightTiles = 0;
    int darkTiles = 0;
    std::vector<float> shapes[3];
    std::vector<float> tileLuminance[2];  // light, dark
    const int total = frame.width * frame.height;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            magenta += IsMagenta(p);
            // Counted apart from the chain below, so a green such as (40, 100, 20) adds to the
            // flag and to the dark tiles too.
            flag += IsFlagGreen(p);
            if (IsCubeRed(p)) {
                shapes[0].push_back(Luminance(p));
            } else if (IsSphereBlue(p)) {
                shapes[1].push_back(Luminance(p));
            } else if (IsCylinderWhite(p)) {
                shapes[2].push_back(Luminance(p));
            } else if (IsGround(p)) {
                ++ground;
                const bool light = IsLightTile(p);
                ++(light ? lightTiles : darkTiles);
                tileLuminance[light ? 0 : 1].push_back(Luminance(p));
            }
        }
    }
    if (flag < total / 1000) {
        problem("the animated flag model is not seen: " + std::to_string(flag) + " green pixels");
    }
    if (magenta > 0) {
        problem(std::to_string(magenta) + " pixels of the missing-texture magenta");
    }
    if (ground < total / 10 || lightTiles < ground / 10 || darkTiles < ground / 10) {
        problem("the ground texture's tiles are not seen: " + std::to_string(lightTiles) + " light and " +
                std::to_string(darkTiles) + " dark tile pixels of " + std::to_string(total));
    }
    const char* names[3] = {"cube", "sphere", "cylinder"};
    for (int s = 0; s < 3; ++s) {
        std::vector<float>& lum = shapes[s];
        if (static_cast<int>(lum.size()) < total / 500) {
            problem(std::string("the ") + names[s] + " is not seen in its colour (" +
                    std::to_string(lum.size()) + " pixels)");
            // Too few pixels say nothing about light and shade, so a second message is spared.
            continue;
        }
        const float unlit = Percentile(lum, 0.05f);
        const float lit = Percentile(lum, 0.95f);
        // The 5% and 95% marks leave stray edge pixels out. With 20 on the unlit side, the lit
        // side must reach 40.
        if (lit < 1.5f * unlit + 10.0f) {
            problem(std::string("the ") + names[s] + " has no lit side: " + std::to_string(unlit) + " to " +
                    std::to_string(lit));
        }
    }
    // In sunlight each kind of tile has one brightness (the ground is flat);
    // the sun's shadow leaves patches far darker than that.
    int shadowed = 0;
    // Each kind is held to its own median, which is a sunlit value as long as shadow covers less
    // than half of it. With one median for both, a sunlit dark tile (luminance about 97) would
    // fall below 0.6 of a light one's 183 and pass for shadow.
    for (std::vector<float>& tiles : tileLuminance) {
        const float sunlit = Percentile(tiles, 0.5f);
        for (float l : tiles) {
            shadowed += l < 0.6f * sunlit;
        }
    }
    if (shadowed < total / 2000) {
        problem("no sun shadow on the ground: " + std::to_string(shadowed) + " darkened ground pixels");
    }
    return problems;
}

// Flood fills each slate patch through its four neighbours and keeps the largest, the earliest in
// scan order on a tie. Caption pixels only leave holes, which do not shrink the box. Without any
// slate the result is a default PixelBox.
PixelBox FindSampleButtonFace(const CapturedFrame& frame) {
    const int w = frame.width, h = frame.height;
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    std::vector<int> stack;
    PixelBox best;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || !IsButtonSlate(frame.Pixel(start % w, start / w))) {
            continue;
        }
        PixelBox patch{start % w, start / w, start % w, start / w, 0};
        seen[start] = 1;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            ++patch.pixels;
            patch.left = std::min(patch.left, x);
            patch.right = std::max(patch.right, x);
            patch.top = std::min(patch.top, y);
            patch.bottom = std::max(patch.bottom, y);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                const int i = n[1] * w + n[0];
                // The bounds come before seen[i], because i is no valid index for a neighbour off
                // the frame: x = -1 would name the end of the row above.
                if (n[0] >= 0 && n[0] < w && n[1] >= 0 && n[1] < h && !seen[i] &&
                    IsButtonSlate(frame.Pixel(n[0], n[1]))) {
                    // Marked when pushed, not when popped, so a pixel with several slate
                    // neighbours is stacked and counted once.
                    seen[i] = 1;
                    stack.push_back(i);
                }
            }
        }
        if (patch.pixels > best.pixels) {
            best = patch;
        }
    }
    return best;
}

// Scans columns from the left: the first with a light pixel opens the glyph, the next without one
// closes it. Glyphs that touch are measured as one. Rows 10 to 18 give 9, and no light pixel gives
// 0.
int FirstGlyphHeight(const CapturedFrame& frame, const PixelBox& face) {
    // Inside the face only: its bevel is light too.
    int top = face.bottom, bottom = face.top;
    bool inGlyph = false;
    for (int x = face.left + 2; x <= face.right - 2; ++x) {
        bool lit = false;
        for (int y = face.top + 2; y <= face.bottom - 2; ++y) {
            if (IsCaptionLight(frame.Pixel(x, y))) {
                lit = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (inGlyph && !lit) {
            break;
        }
        inGlyph = inGlyph || lit;
    }
    return inGlyph ? bottom - top + 1 : 0;
}

}  // namespace AppTest
