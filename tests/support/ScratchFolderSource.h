#pragma once
// Default folders inside a scratch folder: temp, documents (and with them the
// project), windows and the current and program folders, so a test never
// reaches the real home or working folder.
#include <string>

#include "foundation/DefaultFolders.h"

namespace TestSupport {

class ScratchFolderSource : public Tovra::FileIO::OsFolderSource {
public:
    explicit ScratchFolderSource(std::string rootFolder) : root(std::move(rootFolder)) {}
    std::string GetTempFolder() override { return root + "/tmp"; }
    std::string GetDocumentFolder() override { return root + "/docs"; }
    std::string GetWindowsFolder() override { return root + "/win"; }
    std::string GetCurrentFolder() override { return root + "/cwd"; }
    std::string GetExecutableFolder() override { return root + "/cwd"; }

private:
    std::string root;
};

}  // namespace TestSupport
