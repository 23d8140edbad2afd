#pragma once
// The folder a benchmark program writes its input files to: a fresh folder under the temporary
// folder, made on first use and removed with everything in it when the program exits, so a run
// leaves nothing in the working folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Tovra {
namespace Bench {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-bench-XXXXXX").string();
        if (char* made = mkdtemp(&pattern[0])) {
            path = made;
        } else {
            std::fprintf(stderr, "cannot make a scratch folder under %s\n", pattern.c_str());
            std::exit(1);
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Get() const { return path; }

private:
    std::string path;
};

// The program's scratch folder; sub names a folder inside it, made on demand.
inline std::string Scratch(const char* sub = nullptr) {
    static ScratchFolder folder;
    if (!sub) {
        return folder.Get();
    }
    const std::string inside = folder.Get() + "/" + sub;
    std::filesystem::create_directories(inside);
    return inside;
}

}  // namespace Bench
}  // namespace Tovra
