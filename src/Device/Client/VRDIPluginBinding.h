#pragma once
// What a client knows of its device's plug-in: the open device's handle, the ids, the loaded
// library and its seven entry points (each may be missing).
#include <cstdint>

#include "Device/Message/VRDIExports.h"
#include "foundation/String.h"
#include "platform/dylib/DynamicLibrary.h"

namespace Tovra {
namespace Client {

using BasicType::String;

struct VRDIPluginBinding {
    // 0: not open.
    VRDIHandle handle = 0;
    String pluginName;
    String requestedId;
    // The id after remapping: the one the plug-in sees.
    String effectiveId;
    // Null: not loaded, or forgotten after a close. The library itself is never unloaded.
    Platform::ModuleHandle module = nullptr;

#define VRDI_BINDING_FIELD(exportName, field, result, parameters) exportName##Function field = nullptr;
    VRDI_EXPORT_LIST(VRDI_BINDING_FIELD)
#undef VRDI_BINDING_FIELD
};

}  // namespace Client
}  // namespace Tovra
