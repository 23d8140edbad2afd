// Every test program gets its own documents and cache folders, so that no test
// reads or writes the real home folder through the "document" and "project"
// aliases or the shader cache.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct FolderOverride {
    std::string folder;
    FolderOverride(const char* prefix, const char* variable) {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
        if (char* made = mkdtemp(&pattern[0])) {
            folder = made;
            setenv(variable, folder.c_str(), 1);
        }
    }
    ~FolderOverride() {
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
        }
    }
};

FolderOverride documentsOverride("vl-documents", "XDG_DOCUMENTS_DIR");
FolderOverride cacheOverride("vl-cache", "XDG_CACHE_HOME");

}  // namespace
