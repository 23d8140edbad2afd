/*
 * Fills the named folders from a replaceable source and registers them for path lookup. The first
 * Instance() call builds the records, creating the environment source if SetSource has not
 * supplied one; a later SetSource refills the same records. The program folder is searched for by
 * its engine data, and the project folder starts as a copy of the document folder until
 * SetProjectFolder is called. While the instance lives, the file layer can ask it for the open
 * project through a callback.
 */
#include "foundation/DefaultFolders.h"

#include <cstdlib>

#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"
#include "foundation/OsWriteFolder.h"
#include "foundation/PathLookupTable.h"

namespace Tovra {
namespace FileIO {

namespace {

std::unique_ptr<OsFolderSource>& Source() {
    static std::unique_ptr<OsFolderSource> source;
    return source;
}

// Lets SetSource tell whether the folders exist without calling Instance(), which would build them
// just to find out.
bool& Created() {
    static bool created = false;
    return created;
}

std::string FromEnvironment(const char* name) {
    const char* value = getenv(name);
    // A variable set to an empty text counts as unset, so callers need only one test before
    // falling back.
    return value && *value ? std::string(value) : std::string();
}

bool HoldsEngineData(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    const std::string data = (folder.back() == '/' ? folder : folder + "/") + "enginedata";
    return Os::IsFolder(data.c_str());
}

// The engine's own data (shaders, default textures) lives in "enginedata": a
// program started from any other folder still finds the copy it came with.
std::string FindProgramFolder(OsFolderSource& source, const std::string& current, std::string* missing) {
    // Fill can run again with a new source, so the message of an earlier search must not survive a
    // successful one.
    missing->clear();
    if (HoldsEngineData(current)) {
        return current;
    }
    std::string tried = current;
    std::string folder = source.GetExecutableFolder();
    // Climbs from the executable's folder: /opt/app/bin, /opt/app, /opt, then /. The search ends
    // at the root, at a name without a slash, or after 64 levels.
    for (int depth = 0; !folder.empty() && depth < 64; ++depth) {
        if (HoldsEngineData(folder)) {
            return folder;
        }
        tried += ", " + folder;
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos || folder == "/") {
            break;
        }
        // Cutting "/opt" at its slash would leave an empty text and end the loop before the root
        // was tried, hence the separate case.
        folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    }
    missing->assign("No enginedata folder in " + tried + ": shaders and engine textures cannot load");
    Debugger::Log("%s", missing->c_str());
    return current;
}

// The folder writes may not leave: the project's once one is open, none while the project is
// still the documents folder.
std::string OpenProjectFolder() {
    DefaultFolders& folders = DefaultFolders::Instance();
    const Path& project = folders.GetPath(DefaultFolders::Project);
    if (project.IsEmpty() || project.Compare(folders.GetPath(DefaultFolders::Document))) {
        return std::string();
    }
    const String text = project.GetFullPath();
    return text.GetText() ? std::string(text.GetText()) : std::string();
}

}  // namespace

std::string OsFolderSource::GetExecutableFolder() {
    return Os::GetExecutableFolder();
}

std::string EnvironmentFolderSource::GetTempFolder() {
    std::string temp = FromEnvironment("TMPDIR");
    return temp.empty() ? std::string("/tmp") : temp;
}

std::string EnvironmentFolderSource::GetDocumentFolder() {
    std::string documents = FromEnvironment("XDG_DOCUMENTS_DIR");
    if (!documents.empty()) {
        return documents;
    }
    return FromEnvironment("HOME") + "/Documents";
}

std::string EnvironmentFolderSource::GetWindowsFolder() {
    return "/usr/share";
}

std::string EnvironmentFolderSource::GetCurrentFolder() {
    return Os::GetWorkingFolder();
}

DefaultFolders::DefaultFolders() {
    static const char* const names[Count] = {"program", "project", "temp", "windows", "current", "document"};
    for (int i = 0; i < Count; ++i) {
        records[i].name = InternString(names[i]);
    }
    if (!Source()) {
        Source().reset(new EnvironmentFolderSource);
    }
    // The records must be filled before their paths are registered below.
    Fill(*Source());
    PathLookupTable& table = PathLookupTable::Instance();
    static const int order[Count] = {Temp, Document, Windows, Current, Program, Project};
    for (int which : order) {
        table.Register(records[which].path, records[which].name);
    }
    // Comes last because OpenProjectFolder calls Instance(), which must not be entered again while
    // this constructor is still running.
    Os::SetProjectFolderSource(&OpenProjectFolder);
}

// Writes at exit after this no longer look for the project.
DefaultFolders::~DefaultFolders() {
    Os::SetProjectFolderSource(nullptr);
}

void DefaultFolders::Fill(OsFolderSource& source) {
    records[Temp].path.SetAbsolute(source.GetTempFolder().c_str());
    records[Document].path.SetAbsolute(source.GetDocumentFolder().c_str());
    records[Windows].path.SetAbsolute(source.GetWindowsFolder().c_str());
    records[Current].path.SetAbsolute(source.GetCurrentFolder().c_str());
    records[Program].path.SetAbsolute(
        FindProgramFolder(source, source.GetCurrentFolder(), &missingEngineData).c_str());
    // Needs the document path set above. While the two are equal, OpenProjectFolder answers with
    // an empty text, meaning no project is open.
    records[Project].path.Assign(records[Document].path);
}

void DefaultFolders::SetProjectFolder(const char* text) {
    Path& project = records[Project].path;
    project.SetAbsolute(text);
    // The path is made absolute first and its full text then resolved, so ResolveDotDots works on
    // the absolute form and not on the caller's text. If there is no full text, the first result
    // stands.
    const String given = project.GetFullPath();
    if (given.GetText()) {
        project.SetAbsolute(Os::ResolveDotDots(given.GetText()).c_str());
    }
}

DefaultFolders& DefaultFolders::Instance() {
    static DefaultFolders folders;
    Created() = true;
    return folders;
}

void DefaultFolders::SetSource(std::unique_ptr<OsFolderSource> source) {
    Source() = std::move(source);
    // Before first use the source is only stored, and the constructor reads it later. A null
    // source leaves existing folders as they are; if none exist yet, the constructor falls back to
    // the environment source.
    if (Created() && Source()) {
        Instance().Fill(*Source());
    }
}

}  // namespace FileIO
}  // namespace Tovra
