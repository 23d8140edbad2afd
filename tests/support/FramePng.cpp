#include "support/FramePng.h"

#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"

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

}  // namespace TestSupport
