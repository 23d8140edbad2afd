#include "app/PythonHooks.h"

namespace Tovra {
namespace Tool {
namespace PythonHooks {

void AppendEngineModules() {}
void StartInterpreter() {}
void DefineEngineClasses() {}
void Finalize() {}

}  // namespace PythonHooks
}  // namespace Tool
}  // namespace Tovra
