/*
 * Turns the registered project folder into one normalised text by unifying separators, completing
 * it to an absolute path and trimming the end.
 */
#include "script/ProjectFolderText.h"

#include <filesystem>
#include <system_error>

#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Script {

std::string ProjectFolderText() {
    FileIO::Path& project = FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project);
    if (project.IsEmpty()) {
        return std::string();
    }
    const BasicType::String full = project.GetFullPath();
    std::string text = full.GetText() != nullptr ? full.GetText() : "";
    // A backslash from a stored text is a separator too.
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (text.empty()) {
        return text;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(text, error);
    // On an error the text stays as registered, with its slashes already turned.
    if (!error) {
        text = absolute.lexically_normal().generic_string();
    }
    // Normalising keeps a trailing separator: "/a/b/" becomes "/a/b", while a bare "/" stays
    // whole.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

}  // namespace Script
}  // namespace Tovra
