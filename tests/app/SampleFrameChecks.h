#pragma once
// What the sample scene's frame must show, read from its pixels alone: no
// missing-texture magenta, the ground texture's two tile colours, each shape
// in its own colour with a lit and an unlit side, and the sun's shadow on the
// ground. Used on frames read back in the test and on the PNG files the
// program writes.
#include <cstdint>
#include <string>

#include "app/FrameCapture.h"
#include "support/FramePng.h"

namespace AppTest {

// Empty when the frame shows all of it, else what is missing, one line each.
std::string CheckSampleFrame(const Tovra::Tool::CapturedFrame& frame);

// The sample's red cube and blue sphere, lit or unlit.
bool IsSampleCubeRed(const uint8_t* pixel);
bool IsSampleSphereBlue(const uint8_t* pixel);
bool IsSampleFlagGreen(const uint8_t* pixel);
// The GUI labels' light text over the sky.
bool IsSampleTextWhite(const uint8_t* pixel);
// The sample slider's fill (its light bar tinted orange) and its empty gauge (near black).
bool IsSampleSliderFill(const uint8_t* pixel);
bool IsSampleSliderGauge(const uint8_t* pixel);

// A rectangle of a frame's pixels, edges included; empty when right < left.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int pixels = 0;  // how many of its pixels matched
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

// The face of the sample's GUI button: the largest connected patch of its image's slate fill
// (90, 110, 140), or of the hover image's lighter one; empty when the frame shows none.
PixelBox FindSampleButtonFace(const Tovra::Tool::CapturedFrame& frame);
// The height in pixels of the first glyph of the light text drawn on that face (the caption's
// capital), 0 when the face shows no text.
int FirstGlyphHeight(const Tovra::Tool::CapturedFrame& frame, const PixelBox& face);

using TestSupport::ReadFramePng;

}  // namespace AppTest
