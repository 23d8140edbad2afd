#include "app/SceneLoadFailure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Component/ComponentArchivable.h"
#include "Component/Container.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Tool {

namespace {

// The version texts end lines with "\r\n"; the log line is one line.
std::string OneLine(const char* text) {
    std::string line(text ? text : "");
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

std::string SceneFileProblem(const FileIO::Path& scene) {
    const std::string name = scene.GetWindowsPath().GetText();
    // Files inside the project's archives have no OS entry: only a plain file
    // that fails to open is told apart as missing, a folder or unreadable.
    const std::string found = FileIO::Os::ResolveCaseInsensitive(name.c_str());
    struct stat info;
    const bool onDisk = stat(found.c_str(), &info) == 0;
    if (onDisk && S_ISDIR(info.st_mode)) {
        return name + " is a folder, not a scene file";
    }
    if (onDisk && !S_ISREG(info.st_mode)) {
        return name + " is not a regular file, not a scene file";  // a FIFO, a device: never opened
    }
    if (onDisk && S_ISREG(info.st_mode) && info.st_size == 0) {
        return name + " is empty, not a scene file";
    }
    FileIO::File file;
    if (!file.Open(scene, FileIO::File::kBinary)) {
        const int openError = errno;
        if (!onDisk) {
            return name + " is missing";
        }
        return name + " cannot be read (" + std::strerror(openError) + ")";
    }
    // A scene starts with the root container's record version, then its
    // archivable part's; small numbers above ours come from a newer engine.
    FileIO::Archive archive(&file);
    uint16_t containerVersion = 0;
    uint16_t archivableVersion = 0;
    const bool header = archive.ReadUInt16(containerVersion) && archive.ReadUInt16(archivableVersion);
    std::string problem;
    if (!header) {
        problem = name + " is not a scene file (too short)";
    } else if (containerVersion > Component::Container::kRecordVersion && containerVersion < 0x100) {
        archive.CheckVersion(containerVersion, Component::Container::kRecordVersion, 749,
                             "Component\\Container");
        problem = name + " was made by a newer engine: " + OneLine(archive.GetErrorText().GetText());
    } else if (containerVersion > Component::Container::kRecordVersion ||
               archivableVersion > Component::ComponentArchivable::kRecordVersion) {
        problem = name + " is not a scene file";
    }
    archive.Close();
    return problem;
}

std::string DescribeSceneLoadFailure(const FileIO::Path& scene) {
    const std::string problem = SceneFileProblem(scene);
    if (!problem.empty()) {
        return problem;
    }
    return std::string(scene.GetWindowsPath().GetText()) + " is damaged: its records could not all be read";
}

std::string DescribePartialLoad(const Component::ContainerLoadOutcome& outcome) {
    std::string text = std::to_string(outcome.droppedRecords) +
                       (outcome.droppedRecords == 1 ? " record" : " records") + " skipped";
    if (!outcome.droppedClasses.empty()) {
        text += outcome.droppedClasses.size() == 1 ? " (of the class " : " (of the classes ";
        for (size_t i = 0; i < outcome.droppedClasses.size(); ++i) {
            text += (i ? ", " : "") + std::string(outcome.droppedClasses[i].GetText());
        }
        // Only the first few are named; more records than named classes may hide others.
        text += outcome.droppedClasses.size() >= Component::ContainerLoadOutcome::kMostNamedClasses ? ", ...)"
                                                                                                    : ")";
    }
    if (outcome.stopped) {
        const char* where = outcome.stoppedIn.GetText();
        text += std::string("; reading stopped in the container ") + (where && *where ? where : "(unnamed)") +
                ", the rest of the file is lost";
    }
    return text;
}

}  // namespace Tool
}  // namespace Tovra
