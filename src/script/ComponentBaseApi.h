#pragma once
// The message functions of any component as the compiled script library calls them (declared from
// QXApiListScriptComponent.inc in the boundary header): the id comes as two 32-bit halves, low half
// first, the message name as UTF-16 text, the two vectors as QXVector4. Each answers 0 when no
// component has the id.
//   SendMessage: the receiver's OnMessage runs at once with the 36-byte block {value; a; b}; its answer.
//   PostMessage: queued for the next delivery pass; 0.
//   TimedMessage: delivered once, at the first pass at least the delay (seconds) after the call; 0.
//   PeriodicMessage: delivered every interval (seconds); a repeat count above 0 ends it after that
//   many deliveries; 0.
#include <cstdint>

#include "foundation/Vector4.h"
#include "script/QXInterfaceApi.h"

// The same for engine callers holding engine vectors (the Python module).
int32_t ENG_CAPI_ComponentBase_SendMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, const Tovra::Math3D::Vector4& a,
                                           const Tovra::Math3D::Vector4& b);
int32_t ENG_CAPI_ComponentBase_PostMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, const Tovra::Math3D::Vector4& a,
                                           const Tovra::Math3D::Vector4& b);
int32_t ENG_CAPI_ComponentBase_TimedMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                            double delay, int32_t value, const Tovra::Math3D::Vector4& a,
                                            const Tovra::Math3D::Vector4& b);
int32_t ENG_CAPI_ComponentBase_PeriodicMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                               double interval, int32_t repeat, int32_t value,
                                               const Tovra::Math3D::Vector4& a,
                                               const Tovra::Math3D::Vector4& b);
