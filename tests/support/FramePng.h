#pragma once
// A PNG file written by the program's frame capture, read back as the frame it was.
#include <string>

#include "app/FrameCapture.h"

namespace TestSupport {

// False when the file cannot be read as a picture.
bool ReadFramePng(const std::string& path, Tovra::Tool::CapturedFrame* frame);

}  // namespace TestSupport
