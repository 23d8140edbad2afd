#pragma once
// The handle tables of the transform gizmo: which half-axes span each plane,
// the model node of each handle and its material index in each model.
#include <cstdint>

namespace Tovra {
namespace Scene {
namespace GizmoTables {

// Half-axis index (0 +Y, 1 -Z, 2 +X, 3 -Y, 4 +Z, 5 -X) of each plane's two axes; plane k is handle k + 6.
// The first axis is where the first move-plane segment starts.
extern const int kPlaneAxes[12][2];
// Node names below the model root ("AxisYP" ...), by handle id 0 to 17.
extern const char* const kHandleNodes[18];
// Material index of handle ids 0 to 18 in the move (-1 for 18) and scale model.
extern const int32_t kMoveMaterials[19];
extern const int32_t kScaleMaterials[19];
// Material of ids 19 to 23 in the rotate model.
extern const int32_t kRotateMaterials[5];

}  // namespace GizmoTables
}  // namespace Scene
}  // namespace Tovra
