#pragma once
// The GUI toolkit's index service that the billboard renderer builds its quads with.
#include <cstdint>
#include <vector>

#include "foundation/Array.h"

namespace Tovra {
namespace Gui {

// Replaces the array's contents by the vector's values.
void CopyIndexVectorToArray(const std::vector<uint32_t>& indices,
                            DataCollection::Array<int32_t, int32_t>& array);

}  // namespace Gui
}  // namespace Tovra
