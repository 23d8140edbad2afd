#pragma once
// A fresh folder under the temporary folder, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-test-XXXXXX").string();
        char* made = mkdtemp(&pattern[0]);
        path = made ? std::string(made) : std::string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::string& Get() const { return path; }
    std::string operator/(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

}  // namespace TestSupport
