#include "Resource/Sound/SoundTemporaryCopy.h"

#include "foundation/VirtualDirectory.h"

namespace Tovra {
namespace Resource {

SoundTemporaryCopy::SoundTemporaryCopy(const char* fullPath) : path(fullPath) {
    copied = path.MakeTemporaryCopy();
    fileName = path.GetWindowsPath();
}

SoundTemporaryCopy::~SoundTemporaryCopy() {
    // By the copy's own path: another user's copy of the same entry stays.
    if (copied)
        FileIO::VirtualDirectory::TemporaryFile::Remove(path);
}

}  // namespace Resource
}  // namespace Tovra
