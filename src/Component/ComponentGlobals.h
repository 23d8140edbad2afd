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
// Counts the removals of components, property groups and properties: a property found earlier by its
// names is still the one a new look-up would find while the count stays the same and its component
// still answers to its id.
extern uint64_t PropertyRemovalCount;
// Above 0 while a container's end holds its scripts' OnDestroy (the last guard of an end that keeps
// being added to).
extern int32_t HeldEndDepth;

void BeginSelectionBatch();
// Closes one batch; the outermost one reports the object to SelectionChangedCallbacks.
void EndSelectionBatch(ComponentBase* object);

}  // namespace Component
}  // namespace Tovra
