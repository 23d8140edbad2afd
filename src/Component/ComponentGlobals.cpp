/*
 * Defines the shared observer lists and counters, plus the nesting count that holds back selection
 * reports while batches are open.
 */
#include "Component/ComponentGlobals.h"

namespace Tovra {
namespace Component {

ComponentCallbackList ComponentConstructedCallbacks;
ComponentCallbackList ComponentDestroyedCallbacks;
ComponentCallbackList ComponentChangedCallbacks;
ComponentCallbackList SelectionChangedCallbacks;
ComponentCallbackList StructureChangedCallbacks;
ComponentCallbackList ObjectRenamedCallbacks;

int32_t SelectionBatchDepth = 0;
int32_t LoadBatchDepth = 0;
int32_t LiveComponentCount = 0;
int32_t LiveContainerCount = 0;
uint64_t PropertyRemovalCount = 0;
int32_t HeldEndDepth = 0;

void BeginSelectionBatch() {
    ++SelectionBatchDepth;
}

void EndSelectionBatch(ComponentBase* object) {
    // With two batches open, the first end goes from 2 to 1 silently; the second reaches 0 and
    // reports its object.
    if (--SelectionBatchDepth == 0) {
        SelectionChangedCallbacks.Invoke(object);
    }
}

}  // namespace Component
}  // namespace Tovra
