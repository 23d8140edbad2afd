/*
 * Registers plain functions through constructors and calls them later; Invoke rereads the count,
 * so functions added during the pass run too.
 */
#include "foundation/CallbackSet.h"

namespace Tovra {
namespace DataCollection {

CallbackSet::~CallbackSet() {}

void CallbackSet::Invoke() const {
    for (int i = 0; i < functions.count; ++i)
        functions[i]();
}

CallbackSetDefine::CallbackSetDefine(CallbackSet& set, CallbackSet::Function function) {
    set.Add(function);
}

CallbackSetDefine::~CallbackSetDefine() {}

}  // namespace DataCollection
}  // namespace Tovra
