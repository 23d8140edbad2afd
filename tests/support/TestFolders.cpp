// Every test program gets its own documents folder, so that no test reads or
// writes the real home folder through the "document" and "project" aliases.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct DocumentsOverride {
    std::string folder;
    DocumentsOverride() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-documents-XXXXXX").string();
        if (char* made = mkdtemp(&pattern[0])) {
            folder = made;
            setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        }
    }
    ~DocumentsOverride() {
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
        }
    }
};

DocumentsOverride documentsOverride;

}  // namespace
