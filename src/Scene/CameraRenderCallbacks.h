#pragma once
// A camera's ordered list of render callbacks (its renderers), with the switch that suspends them.
#include "Scene/CameraRenderParameter.h"
#include "foundation/Array.h"

namespace Tovra {
namespace Scene {

class CameraRenderCallbacks {
public:
    void Clear() {
        contexts.SetCount(0);
        functions.SetCount(0);
    }
    void Add(void* context, CameraRenderCallback function) {
        contexts.Add(context);
        functions.Add(function);
    }
    int GetCount() const { return functions.GetCount(); }

    DataCollection::Array<void*, void*> contexts;
    DataCollection::Array<CameraRenderCallback, CameraRenderCallback> functions;
    // On from construction; nothing in the engine switches it off.
    bool enabled = true;
    // Calls made while switched off, since the last call made while on.
    int32_t skippedCalls = 0;
};

}  // namespace Scene
}  // namespace Tovra
