#pragma once
// A texture image that shows a playing video: opaque green until the first frame arrives, then
// the newest frame, written into the texture at every texture update.
#include <memory>

#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImagePalette.h"

namespace Tovra {
namespace TexImage {

class VideoGraph;

class TextureVideo : public TextureImageBase {
public:
    TextureVideo();
    ~TextureVideo() override;

    bool IsAnimated() const override { return true; }
    bool IsFrameReady() const override;
    bool WriteFrame(uint32_t* destination) override;
    // Plays the file; false when it lies outside the registered folders or cannot be played.
    virtual bool Open(const FileIO::Path& path);

    VideoGraph* GetGraph() const { return video.get(); }

private:
    std::unique_ptr<VideoGraph> video;
    TextureImagePalette ownPalette;
};

}  // namespace TexImage
}  // namespace Tovra
