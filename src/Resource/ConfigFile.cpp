#include "Resource/ConfigFile.h"

#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace Tovra {
namespace Resource {

ConfigFile& ConfigFile::Instance() {
    static ConfigFile* instance = [] {
        static ConfigFile config;
        config.LoadOrCreate();
        return &config;
    }();
    return *instance;
}

ConfigFile::ConfigFile() {
    config.owner = this;
    config.key = -1;
    propertyGroups.Add(&config);
}

ConfigFile::~ConfigFile() {}

bool ConfigFile::IsKindOf(BasicType::InternString className) const {
    return className == BasicType::InternString("ConfigFile") || ComponentArchivable::IsKindOf(className);
}

BasicType::InternString ConfigFile::GetClassName() const {
    return BasicType::InternString("ConfigFile");
}

bool ConfigFile::Save(FileIO::Archive& ar) {
    ar.WriteUInt16(kVersion);
    ar.WriteUInt16(Component::ComponentArchivable::kRecordVersion);
    return ComponentBase::Save(ar);
}

bool ConfigFile::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ar.ReadUInt16(version) || !ar.CheckVersion(version, kVersion, 115, "ConfigFile"))
        return false;
    if (version == 0)
        return true;
    // Values read from the file take effect without their change lists: loading
    // never reloads the shaders.
    config.renderPBR.changed.SetEnabled(false);
    const bool loaded = ComponentArchivable::Load(ar);
    config.renderPBR.changed.SetEnabled(true);
    config.renderPBR.changed.ClearMissedCount();
    return loaded;
}

FileIO::Path ConfigFile::FilePath() {
    FileIO::Path path;
    path.SetAliased(BasicType::InternString("document"), "quillmere/Engine.Config");
    return path;
}

bool ConfigFile::LoadOrCreate() {
    const FileIO::Path path = FilePath();
    const BasicType::String osPath = path.GetWindowsPath();
    // What is at the name is asked once, without a line of the file layer: the one line below
    // says what the run does about it.
    const std::string present = FileIO::Os::ResolveCaseInsensitive(osPath.GetText());
    const int fd = FileIO::Os::OpenRegularForReading(present.c_str());
    const int error = errno;
    if (fd >= 0)
        close(fd);
    const bool notRegular = fd < 0 && (error == EINVAL || error == EISDIR);
    if (fd >= 0 && LoadFromPath(path))
        return true;
    config.SetDefaults();
    if (fd < 0 && !notRegular)
        return Store();  // missing, or not to be opened at all
    // A FIFO or a folder, a newer engine's file or a damaged one: the user's file stays as it is.
    Debugger::Log("Engine configuration %s %s; running with the defaults.", osPath.GetText(),
                  notRegular ? "is not a regular file, left as it is" : "could not be read");
    return false;
}

bool ConfigFile::WriteFile() {
    const FileIO::Path path = FilePath();
    // A first run often has no documents folder yet, let alone its "quillmere".
    path.GetFolder().CreateFolders();
    return SaveToPath(path);
}

bool ConfigFile::Store() {
    if (WriteFile())
        return true;
    const FileIO::Path path = FilePath();
    const FileIO::Path folder = path.GetFolder();
    const BasicType::String osPath = path.GetWindowsPath();
    Debugger::Log(
        "Engine configuration %s could not be written%s; the settings last only for this run.",
        osPath.GetText(),
        FileIO::Os::IsFolder(folder.GetWindowsPath().GetText()) ? "" : " (its folder cannot be made)");
    return false;
}

}  // namespace Resource
}  // namespace Tovra
