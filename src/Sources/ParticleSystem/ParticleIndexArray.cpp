/*
 * Copies unsigned indices into a signed array, setting its count before fetching the pointer
 * written through; values up to 2147483647 survive the cast unchanged.
 */
#include "Sources/ParticleSystem/ParticleIndexArray.h"

namespace Tovra {
namespace Gui {

void CopyIndexVectorToArray(const std::vector<uint32_t>& indices,
                            DataCollection::Array<int32_t, int32_t>& array) {
    array.SetCount(static_cast<int>(indices.size()));
    int32_t* out = array.GetData();
    for (size_t i = 0; i < indices.size(); ++i) {
        out[i] = static_cast<int32_t>(indices[i]);
    }
}

}  // namespace Gui
}  // namespace Tovra
