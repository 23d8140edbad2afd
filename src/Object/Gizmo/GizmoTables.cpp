#include "Object/Gizmo/GizmoTables.h"

namespace Tovra {
namespace Scene {
namespace GizmoTables {

// YZ planes start on Z, XY planes on Y, XZ planes on X.
const int kPlaneAxes[12][2] = {
    {1, 0}, {4, 0}, {1, 3}, {4, 3},  // +Y-Z, +Y+Z, -Y-Z, -Y+Z
    {0, 5}, {0, 2}, {3, 5}, {3, 2},  // -X+Y, +X+Y, -X-Y, +X-Y
    {5, 4}, {2, 4}, {5, 1}, {2, 1},  // -X+Z, +X+Z, -X-Z, +X-Z
};

const char* const kHandleNodes[18] = {
    "AxisYP",    "AxisZN",    "AxisXP",    "AxisYN",    "AxisZP",    "AxisXN",
    "PlaneYPZN", "PlaneYPZP", "PlaneYNZN", "PlaneYNZP", "PlaneXNYP", "PlaneXPYP",
    "PlaneXNYN", "PlaneXPYN", "PlaneXNZP", "PlaneXPZP", "PlaneXNZN", "PlaneXPZN",
};

const int32_t kMoveMaterials[19] = {2, 5, 0, 3, 4, 1, 9, 8, 13, 12, 7, 6, 11, 10, 17, 14, 16, 15, -1};
const int32_t kScaleMaterials[19] = {2, 5, 0, 3, 4, 1, 10, 9, 14, 13, 8, 7, 12, 11, 18, 15, 17, 16, 6};
const int32_t kRotateMaterials[5] = {1, 0, 2, 3, 4};

}  // namespace GizmoTables
}  // namespace Scene
}  // namespace Tovra
