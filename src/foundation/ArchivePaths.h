#pragma once
// The file an archive reads or writes and its folder, made once per archive and shared by every
// object that archive loads or saves: a scene of many objects keeps one copy, not one per object.
#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

struct ArchivePaths {
    Path path;
    Path folder;
};

}  // namespace FileIO
}  // namespace Tovra
