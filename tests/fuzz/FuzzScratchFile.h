#pragma once
// Readers that open a path (libmpg123, libvorbisfile, the video demuxer) get the input as a
// file in a folder of the process's own, registered as the project's folder so that the
// engine's read check lets them in. The folder goes when the process ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/DefaultFolders.h"

namespace FuzzScratchFile {

class Folders : public Tovra::FileIO::OsFolderSource {
public:
    explicit Folders(std::string rootFolder) : root(std::move(rootFolder)) {}
    std::string GetTempFolder() override { return root + "/tmp"; }
    std::string GetDocumentFolder() override { return root + "/docs"; }
    std::string GetWindowsFolder() override { return root + "/win"; }
    std::string GetCurrentFolder() override { return root + "/cwd"; }

private:
    std::string root;
};

// Never destroyed: the exit handler that removes the folder runs after static destructors.
inline const std::string& Root() {
    static const std::string* root = [] {
        char pattern[] = "/tmp/vl-fuzz-XXXXXX";
        const std::string* made = new std::string(mkdtemp(pattern) ? pattern : "/tmp/vl-fuzz-scratch");
        for (const char* sub : {"/docs", "/tmp", "/cwd"})
            std::filesystem::create_directories(*made + sub);
        Tovra::FileIO::DefaultFolders::SetSource(
            std::unique_ptr<Tovra::FileIO::OsFolderSource>(new Folders(*made)));
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Root(), ignored);
        });
        return made;
    }();
    return *root;
}

// Writes the input as the project file name; returns its full path (empty when it failed).
inline std::string Write(const char* name, const uint8_t* data, size_t size) {
    const std::string path = Root() + "/docs/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written ? path : std::string();
}

}  // namespace FuzzScratchFile
