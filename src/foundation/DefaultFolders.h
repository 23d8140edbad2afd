#pragma once
// The six folders every run knows by name, filled from the operating system on
// first use. The OS side can be replaced, so tests never touch the real home.
#include <memory>
#include <string>

#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

// Where the default folders come from.
class OsFolderSource {
public:
    virtual ~OsFolderSource() = default;
    virtual std::string GetTempFolder() = 0;
    virtual std::string GetDocumentFolder() = 0;
    virtual std::string GetWindowsFolder() = 0;
    virtual std::string GetCurrentFolder() = 0;
    // The running program's folder (read from the OS unless replaced).
    virtual std::string GetExecutableFolder();
};

// temp: $TMPDIR, else /tmp; document: $XDG_DOCUMENTS_DIR, else $HOME/Documents;
// windows: /usr/share (where system fonts and data live); current: the working folder.
// program: the current folder when it holds "enginedata", else the nearest of the
// executable's folder and its parents that does, else the current folder.
class EnvironmentFolderSource : public OsFolderSource {
public:
    std::string GetTempFolder() override;
    std::string GetDocumentFolder() override;
    std::string GetWindowsFolder() override;
    std::string GetCurrentFolder() override;
};

class DefaultFolders {
public:
    struct Record {
        Path path;
        InternString name;
    };
    enum { Program, Project, Temp, Windows, Current, Document, Count };

    static DefaultFolders& Instance();
    ~DefaultFolders();
    // Replaces the OS side; when the folders exist already they are read again
    // from the new source (and the project folder returns to the document folder).
    static void SetSource(std::unique_ptr<OsFolderSource> source);

    // Opens the project at text as the system finds it (a ".." after a link leads where the system
    // goes), so that reads and writes name one folder.
    void SetProjectFolder(const char* text);

    Record& Get(int which) { return records[which]; }
    Path& GetPath(int which) { return records[which].path; }
    // Empty when the program folder holds "enginedata"; else the line that says
    // which folders were tried.
    const std::string& GetMissingEngineData() const { return missingEngineData; }

private:
    DefaultFolders();
    void Fill(OsFolderSource& source);

    Record records[Count];
    std::string missingEngineData;
};

}  // namespace FileIO
}  // namespace Tovra
