#include "support/FramePng.h"

#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"

#include <cstdio>

namespace TestSupport {

bool ReadFramePng(const std::string& path, Tovra::Tool::CapturedFrame* frame) {
    Tovra::TexImage::TextureImagePNG image;
    if (!image.Load(Tovra::FileIO::Path(path.c_str()))) {
        return false;
    }
    frame->width = image.GetWidth();
    frame->height = image.GetHeight();
    frame->rgba.assign(size_t(frame->width) * size_t(frame->height) * 4, 0);
    // The image keeps its rows from the bottom (as textures take them); the frame's are from the top.
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            uint8_t* p = frame->rgba.data() + (size_t(y) * size_t(frame->width) + size_t(x)) * 4;
            image.GetPixelRGBA(x, frame->height - 1 - y, p[0], p[1], p[2], p[3]);
        }
    }
    return true;
}

std::vector<uint8_t> ReadFrameRgb(const std::string& path) {
    Tovra::Tool::CapturedFrame frame;
    std::vector<uint8_t> rgb;
    if (!ReadFramePng(path, &frame))
        return rgb;
    rgb.reserve(frame.rgba.size() / 4 * 3);
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        rgb.insert(rgb.end(), {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]});
    return rgb;
}

std::vector<std::vector<uint8_t>> ReadCapturedFrames(const std::string& folder, int frames) {
    std::vector<std::vector<uint8_t>> read;
    for (int frame = 1; frame <= frames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
        read.push_back(ReadFrameRgb(folder + name));
    }
    return read;
}

int DifferingRgbPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int differing = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
    return differing;
}

}  // namespace TestSupport
