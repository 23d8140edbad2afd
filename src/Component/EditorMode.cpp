#include "Component/EditorMode.h"

namespace Tovra {

bool EditorMode = true;

}  // namespace Tovra
