#pragma once
// A PNG file written by the program's frame capture, read back as the frame it was.
#include <cstdint>
#include <string>
#include <vector>

#include "app/FrameCapture.h"

namespace TestSupport {

// False when the file cannot be read as a picture.
bool ReadFramePng(const std::string& path, Tovra::Tool::CapturedFrame* frame);

// The frame's colour channels, three bytes a pixel, for comparing whole frames; empty when the
// file cannot be read.
std::vector<uint8_t> ReadFrameRgb(const std::string& path);

// Frames 1 to `frames` of a capture folder (frame-001.png, ...), each as ReadFrameRgb reads it.
std::vector<std::vector<uint8_t>> ReadCapturedFrames(const std::string& folder, int frames);

// Pixels whose colour differs between two frames read by ReadFrameRgb, over the shorter of the two.
int DifferingRgbPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace TestSupport
