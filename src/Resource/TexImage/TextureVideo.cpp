#include "Resource/TexImage/TextureVideo.h"

#include "Resource/TexImage/VideoGraph.h"
#include "Resource/Texture/Atlas/AtlasPagePath.h"

namespace Tovra {
namespace TexImage {

TextureVideo::TextureVideo() : video(new VideoGraph) {
    SetPalette(&ownPalette);
}

TextureVideo::~TextureVideo() {
    video.reset();
}

bool TextureVideo::IsFrameReady() const {
    // The texture update asks once per frame on the UI thread: a stepped video takes its frame
    // and the sound goes on to the device here.
    video->Step();
    video->PumpSound();
    return video->HasFrame();
}

bool TextureVideo::WriteFrame(uint32_t* destination) {
    return video->ConvertFrame(destination);
}

bool TextureVideo::Open(const FileIO::Path& file) {
    // Scene files name the video: nothing outside the engine's folders is opened.
    if (!Resource::IsInsideRegisteredFolders(file))
        return false;
    if (!video->Open(file.GetWindowsPath().GetText()))
        return false;
    if (!Create(video->GetWidth(), video->GetHeight(), 32, -1))
        return false;
    path = file;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = Row(y);
        for (int x = 0; x < width; ++x) {
            row[4 * x + 0] = 0;
            row[4 * x + 1] = 255;
            row[4 * x + 2] = 0;
            row[4 * x + 3] = 255;
        }
    }
    video->Run();
    return true;
}

}  // namespace TexImage
}  // namespace Tovra
