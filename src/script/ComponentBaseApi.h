#pragma once
// The message functions of any component as the compiled script library calls them: the id comes
// as two 32-bit halves, low half first, the message name as UTF-16 text. Each answers 0 when no
// component has the id.
#include <cstdint>

#include "foundation/Vector4.h"

extern "C" {

// The receiver's OnMessage runs at once with the 36-byte block {value; a; b}; its answer.
int32_t ENG_CAPI_ComponentBase_SendMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, Tovra::Math3D::Vector4 a, Tovra::Math3D::Vector4 b);
// Queued for the next delivery pass; 0.
int32_t ENG_CAPI_ComponentBase_PostMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, Tovra::Math3D::Vector4 a, Tovra::Math3D::Vector4 b);
// Delivered once, at the first pass at least the delay (seconds) after this call; 0.
int32_t ENG_CAPI_ComponentBase_TimedMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                            double delay, int32_t value, Tovra::Math3D::Vector4 a,
                                            Tovra::Math3D::Vector4 b);
// Delivered every interval (seconds); a repeat count above 0 ends it after that many deliveries; 0.
int32_t ENG_CAPI_ComponentBase_PeriodicMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                               double interval, int32_t repeat, int32_t value,
                                               Tovra::Math3D::Vector4 a, Tovra::Math3D::Vector4 b);

}  // extern "C"
