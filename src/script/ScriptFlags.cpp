#include "script/ScriptFlags.h"

namespace Tovra {

bool PythonEnabled = true;

namespace Script {

bool LibraryFieldScanOnly = true;

}  // namespace Script
}  // namespace Tovra
