#pragma once
// What the sample scene's frame must show, read from its pixels alone: no
// missing-texture magenta, the ground texture's two tile colours, each shape
// in its own colour with a lit and an unlit side, and the sun's shadow on the
// ground. Used on frames read back in the test and on the PNG files the
// program writes.
#include <cstdint>
#include <string>

#include "app/FrameCapture.h"

namespace AppTest {

// Empty when the frame shows all of it, else what is missing, one line each.
std::string CheckSampleFrame(const Tovra::Tool::CapturedFrame& frame);

// The sample's red cube and blue sphere, lit or unlit.
bool IsSampleCubeRed(const uint8_t* pixel);
bool IsSampleSphereBlue(const uint8_t* pixel);
bool IsSampleFlagGreen(const uint8_t* pixel);

// Reads a PNG file written by the program's frame capture.
bool ReadFramePng(const std::string& path, Tovra::Tool::CapturedFrame* frame);

}  // namespace AppTest
