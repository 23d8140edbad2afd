#include "support/FramePng.h"

#include <png.h>

#include <cstdio>

namespace TestSupport {

namespace {

// The picture in the file as 8-bit channels in libpng's layout `format`, rows from the top; false when
// the file cannot be read as a PNG. libpng reads it, not the engine's reader the program writes
// with, and whole rows at a time: tests read thousands of frames.
bool ReadPngAs(const std::string& path, png_uint_32 format, int* width, int* height,
               std::vector<uint8_t>* pixels) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = format;
    pixels->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
        png_image_free(&image);
        pixels->clear();
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

}  // namespace

bool ReadFramePng(const std::string& path, Tovra::Tool::CapturedFrame* frame) {
    return ReadPngAs(path, PNG_FORMAT_RGBA, &frame->width, &frame->height, &frame->rgba);
}

std::vector<uint8_t> ReadFrameRgb(const std::string& path) {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!ReadPngAs(path, PNG_FORMAT_RGBA, &width, &height, &pixels))
        return pixels;
    // The alpha dropped in place, as it is in the file (no blending onto a background).
    uint8_t* data = pixels.data();
    const size_t count = pixels.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        data[i * 3] = data[i * 4];
        data[i * 3 + 1] = data[i * 4 + 1];
        data[i * 3 + 2] = data[i * 4 + 2];
    }
    pixels.resize(count * 3);
    return pixels;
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
