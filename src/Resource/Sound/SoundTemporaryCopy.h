#pragma once
// The file a decoder library opens by name: an entry of a project archive is copied to disk for
// the decoder and the copy removed afterwards; a plain file is read where it is.
#include <cstddef>

#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

class SoundTemporaryCopy {
public:
    explicit SoundTemporaryCopy(const char* fullPath);
    ~SoundTemporaryCopy();
    SoundTemporaryCopy(const SoundTemporaryCopy&) = delete;
    SoundTemporaryCopy& operator=(const SoundTemporaryCopy&) = delete;

    const char* GetFileName() const { return fileName.GetText(); }

private:
    FileIO::Path path;
    BasicType::String fileName;
    bool copied = false;
};

// Decoded data beyond this many bytes is dropped: no sound of the engine comes near it.
constexpr size_t kMaxDecodedSoundBytes = size_t(1) << 30;

}  // namespace Resource
}  // namespace Tovra
