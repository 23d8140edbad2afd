#pragma once
// The project folder as scripts are told it.
#include <string>

namespace Tovra {
namespace Script {

// The full path of the registered project folder with "/" separators and no trailing one; a folder
// registered relative (as typed on the command line) is completed from the current working folder.
// Empty while no project folder is registered.
std::string ProjectFolderText();

}  // namespace Script
}  // namespace Tovra
