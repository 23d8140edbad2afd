#pragma once
// Where an atlas page image may be read from. Page names come from the atlas file,
// so a name must not lead outside the folders the engine works in.
#include "foundation/Path.h"

namespace Tovra {
namespace Resource {

// The page path: the atlas file's folder joined with the page name (".." allowed).
FileIO::Path MakeAtlasPagePath(const FileIO::Path& atlasPath, const char* pageName);

// True when the path, after "." and ".." are applied, lies inside one of the
// registered folders "project", "resource", "enginedata" or "program".
bool IsInsideRegisteredFolders(const FileIO::Path& path);

}  // namespace Resource
}  // namespace Tovra
