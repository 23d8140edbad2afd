#include "Resource/Sound/SoundLoaders.h"

#include <cctype>
#include <memory>
#include <string>

#include "Resource/ResourcePoolMessages.h"
#include "Resource/ResourceSoundPool.h"
#include "Resource/Sound/MP3SoundFile.h"
#include "Resource/Sound/OGGSoundFile.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

namespace {

// A file that is missing, outside the project or not decodable is logged and not pooled, so the
// next Play tries (and reports) it again.
SoundFile* LoadSound(const Path& path, bool positional) {
    std::unique_ptr<SoundFile> sound(CreateSoundFile(path));
    if (!sound || !sound->Load(positional)) {
        // A file the file layer refused (a FIFO, a device) is told about there already.
        const BasicType::String full = path.GetWindowsPath();
        if (!FileIO::Os::RefusalTold(full.GetText()))
            LogPoolMessage(PoolMessage::SoundFileOpenError, full.GetText());
        return nullptr;
    }
    return sound.release();
}

void DestroySound(SoundFile* sound) {
    delete sound;
}

}  // namespace

SoundFile* CreateSoundFile(const FileIO::Path& path) {
    std::string extension = path.GetExtension().GetText();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const BasicType::String full = path.GetWindowsPath();
    if (extension == "wav")
        return new SoundFile(full.GetText());
    if (extension == "mp3")
        return new MP3SoundFile(full.GetText());
    if (extension == "ogg")
        return new OGGSoundFile(full.GetText());
    return nullptr;
}

void SoundLoaders::Install() {
    if (!ResourceSoundPool::kind.IsInstalled())
        ResourceSoundPool::kind.Install(&LoadSound, &DestroySound);
}

}  // namespace Resource
}  // namespace Tovra
