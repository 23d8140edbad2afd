/*
 * Builds page paths and decides whether a path lies inside the engine's folders. The decision
 * compares absolute, normalized paths, so ".." in a page name is resolved before the comparison
 * rather than rejected where the path is joined.
 */
#include "Resource/Texture/Atlas/AtlasPagePath.h"

#include <filesystem>
#include <system_error>

#include "foundation/PathLookupTable.h"

namespace Tovra {
namespace Resource {

namespace {

namespace fs = std::filesystem;

// An empty result means the path could not be made absolute; callers must test for it.
fs::path Normalized(const BasicType::String& text) {
    const BasicType::String separated = FileIO::Path::NormalizeSeparators(text.GetText());
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(separated.GetText()), error);
    if (error)
        return fs::path();
    return absolute.lexically_normal();
}

// Compares whole path elements, not characters: /data/project2 does not start with /data/project,
// though its text does.
bool StartsWith(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f) {
        // A trailing separator of the folder ends as an empty element.
        if (f->empty())
            continue;
        if (p == path.end() || *p != *f)
            return false;
        ++p;
    }
    return true;
}

}  // namespace

FileIO::Path MakeAtlasPagePath(const FileIO::Path& atlasPath, const char* pageName) {
    const BasicType::String name = FileIO::Path::NormalizeSeparators(pageName ? pageName : "");
    return atlasPath.GetFolder().ConcatText(name.GetText());
}

bool IsInsideRegisteredFolders(const FileIO::Path& path) {
    const fs::path target = Normalized(path.GetWindowsPath());
    if (target.empty())
        return false;
    static const char* const folders[] = {"project", "resource", "enginedata", "program"};
    for (const char* name : folders) {
        const FileIO::Path* folder = FileIO::PathLookupTable::Find(name);
        if (!folder)
            continue;
        const BasicType::String folderText = folder->GetWindowsPath();
        if (!folderText.IsNotEmpty())
            continue;
        const fs::path root = Normalized(folderText);
        // An empty root has no elements to compare and StartsWith would accept every target, so it
        // is ruled out first.
        if (!root.empty() && StartsWith(target, root))
            return true;
    }
    return false;
}

}  // namespace Resource
}  // namespace Tovra
