#pragma once

#include "foundation/Array.h"

namespace Tovra {
namespace DataCollection {

// An ordered set of registration functions, run in the order they were added.
class CallbackSet {
public:
    using Function = void (*)();

    virtual ~CallbackSet();

    void Add(Function function) { functions.Add(function); }
    void Invoke() const;

    Array<Function, Function> functions;
};

// Defined as a static next to the function it registers: appends it to the set before main.
class CallbackSetDefine {
public:
    CallbackSetDefine(CallbackSet& set, CallbackSet::Function function);
    virtual ~CallbackSetDefine();
};

}  // namespace DataCollection
}  // namespace Tovra
