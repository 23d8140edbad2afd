/*
 * Walks the registered device objects to release them, or to restore them in order of their
 * dependencies as given by kind.
 */
#include "render/ContextDeviceObjectArray.h"

#include "render/ContextObject.h"

namespace Tovra {
namespace Context {

bool ContextDeviceObjectArray::ReleaseAll() {
    for (int i = count - 1; i >= 0; --i) {
        // An entry's release may destroy other device objects; re-check the bound.
        if (i < count)
            data[i]->ReleaseDeviceObjects();
    }
    return true;
}

bool ContextDeviceObjectArray::RestoreByKind() {
    int level = 0;
    for (;;) {
        // Counts entries above this level to decide whether to go on. With kinds -1, 1 and 3,
        // level 0 restores nothing and counts two, the loop ends after level 3, and -1 follows.
        int higher = 0;
        for (int i = 0; i < count; ++i) {
            ContextDeviceObject* entry = data[i];
            if (entry->kind == level) {
                entry->RestoreDeviceObjects();
            } else if (entry->kind > level) {
                ++higher;
            }
        }
        if (higher == 0)
            break;
        ++level;
    }
    for (int i = 0; i < count; ++i) {
        if (data[i]->kind < 0)
            data[i]->RestoreDeviceObjects();
    }
    return true;
}

}  // namespace Context
}  // namespace Tovra
