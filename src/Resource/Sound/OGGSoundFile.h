#pragma once
// An Ogg Vorbis file decoded to 16-bit PCM with libvorbisfile.
#include "Resource/Sound/SoundFile.h"

namespace Tovra {
namespace Resource {

class OGGSoundFile : public SoundFile {
public:
    using SoundFile::SoundFile;
    void Decode() override;
};

}  // namespace Resource
}  // namespace Tovra
