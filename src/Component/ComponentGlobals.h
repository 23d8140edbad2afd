#pragma once

#include <cstdint>

#include "foundation/CallbackList.h"

namespace Tovra {
namespace Component {

class ComponentBase;

typedef DataCollection::CallbackList<ComponentBase*> ComponentCallbackList;

// Process-wide observer lists and counters of the component model (UI thread only).
extern ComponentCallbackList ComponentConstructedCallbacks;
extern ComponentCallbackList ComponentDestroyedCallbacks;
extern ComponentCallbackList ComponentChangedCallbacks;
extern ComponentCallbackList SelectionChangedCallbacks;
extern ComponentCallbackList StructureChangedCallbacks;
extern ComponentCallbackList ObjectRenamedCallbacks;

extern int32_t SelectionBatchDepth;
extern int32_t LoadBatchDepth;
extern int32_t LiveComponentCount;
extern int32_t LiveContainerCount;

void BeginSelectionBatch();
// Closes one batch; the outermost one reports the object to SelectionChangedCallbacks.
void EndSelectionBatch(ComponentBase* object);

}  // namespace Component
}  // namespace Tovra
