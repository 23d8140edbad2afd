#pragma once
// The seven functions a device plug-in exports with C linkage, declared once for the engine and
// for the plug-ins. A device handle is 32 bits (0 and -1 mean the open failed); booleans are one
// byte. The message objects cross as they are (VRMessage.h).
#include <cstdint>

#include "Device/Message/VRMessage.h"

static_assert(sizeof(bool) == 1, "plug-in booleans are one byte");

typedef int32_t VRDIHandle;

// X(export name, binding field, result, parameter list)
#define VRDI_EXPORT_LIST(X)                                                                         \
    X(VRDIOpenDevice, openDevice, VRDIHandle, (const char* deviceId))                               \
    X(VRDIGetLastError, getLastError, bool, (char* buffer, int32_t size))                           \
    X(VRDICloseDevice, closeDevice, bool, (VRDIHandle handle))                                      \
    X(VRDISendMessage, sendMessage, bool, (VRDIHandle handle, Tovra::Message::VRMessage * message)) \
    X(VRDISendRecvMessage, sendRecvMessage, bool,                                                   \
      (VRDIHandle handle, Tovra::Message::VRMessage * request, Tovra::Message::VRMessage * reply))  \
    X(VRDIPeekMessage, peekMessage, bool, (VRDIHandle handle, Tovra::Message::VRMessage * message)) \
    X(VRDIPollMessage, pollMessage, bool, (VRDIHandle handle))

#define VRDI_DECLARE_EXPORT(exportName, field, result, parameters) \
    typedef result(*exportName##Function) parameters;              \
    __attribute__((visibility("default"))) result exportName parameters;

extern "C" {
VRDI_EXPORT_LIST(VRDI_DECLARE_EXPORT)
}

#undef VRDI_DECLARE_EXPORT
