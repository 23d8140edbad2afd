#pragma once
// The seven exports of the motion-platform flight-model library, as the script interface passes
// its arguments through: "f" a 32-bit float, "i" a 32-bit value that is not a float. One row per
// export: member name, exported name, parameter list.
#include <cstdint>

#define VL_FDM_F1 float
#define VL_FDM_I1 int32_t
#define VL_FDM_F2 VL_FDM_F1, VL_FDM_F1
#define VL_FDM_I2 VL_FDM_I1, VL_FDM_I1
#define VL_FDM_F3 VL_FDM_F2, VL_FDM_F1
#define VL_FDM_I3 VL_FDM_I2, VL_FDM_I1
#define VL_FDM_F4 VL_FDM_F2, VL_FDM_F2
#define VL_FDM_I4 VL_FDM_I2, VL_FDM_I2
#define VL_FDM_F5 VL_FDM_F4, VL_FDM_F1
#define VL_FDM_F6 VL_FDM_F3, VL_FDM_F3
#define VL_FDM_F7 VL_FDM_F6, VL_FDM_F1
#define VL_FDM_I10 VL_FDM_I4, VL_FDM_I4, VL_FDM_I2
#define VL_FDM_F14 VL_FDM_F7, VL_FDM_F7

#define VL_FDM_ENTRY_POINTS(X)                                                                      \
    X(initializeParaSystem, "_InitializeParaSystem", (VL_FDM_F3, VL_FDM_I3, VL_FDM_F6, VL_FDM_I10)) \
    X(wind, "_Wind", (VL_FDM_F5, VL_FDM_I2, VL_FDM_F2, VL_FDM_I2))                                  \
    X(updateParaSystem, "_UpdateParaSystem", (VL_FDM_F7, VL_FDM_I1, VL_FDM_F7, VL_FDM_I10))         \
    X(skyDivingMode, "_SkyDivingMode", (VL_FDM_F7, VL_FDM_I1, VL_FDM_F1, VL_FDM_I10))               \
    X(paraChuteMode, "_ParaChuteMode", (VL_FDM_F14, VL_FDM_I10))                                    \
    X(windAltInit, "_Wind_Alt_Init", (VL_FDM_I4))                                                   \
    X(windAssitance, "_Wind_Assitance", (VL_FDM_F1, VL_FDM_I2))
