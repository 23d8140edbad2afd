#pragma once

#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

// The file an object was last loaded from or saved to, and its folder.
struct OwnPaths {
    Path path;
    Path folder;
};

}  // namespace FileIO
}  // namespace Tovra
