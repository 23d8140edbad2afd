#include "app/AppFlags.h"

namespace Tovra {

bool PythonEnabled = true;

}  // namespace Tovra
