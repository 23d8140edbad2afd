#pragma once
// An MP3 file decoded to 16-bit PCM with libmpg123.
#include "Resource/Sound/SoundFile.h"

namespace Tovra {
namespace Resource {

class MP3SoundFile : public SoundFile {
public:
    using SoundFile::SoundFile;
    void Decode() override;
};

}  // namespace Resource
}  // namespace Tovra
