#pragma once

#include "foundation/Array.h"

namespace Tovra {
namespace DataCollection {

// Ordered observers (context, function). Invoke calls them in order and stops at the first
// that returns false; invocations while disabled are counted in missedCount.
template <class Arg>
class CallbackList {
public:
    using Function = bool (*)(void* context, Arg argument);

    void Add(void* context, Function function) {
        contexts.Add(context);
        functions.Add(function);
    }

    void AddContext(void* context) { Add(context, &AlwaysTrue); }

    bool Remove(void* context) {
        for (int i = 0; i < contexts.count; ++i) {
            if (contexts[i] == context) {
                contexts.RemoveAt(i);
                functions.RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    bool Invoke(Arg argument) {
        if (!enabled) {
            ++missedCount;
            return false;
        }
        const int n = functions.count;
        bool result = true;
        // An observer may remove entries while it runs: never read past the live entries.
        for (int i = 0; i < n && result && i < functions.count; ++i) {
            result = functions[i](contexts[i], argument);
        }
        missedCount = 0;
        return result;
    }

    Array<void*, void*> contexts;
    Array<Function, Function> functions;
    bool enabled = true;
    int missedCount = 0;

private:
    static bool AlwaysTrue(void*, Arg) { return true; }
};

}  // namespace DataCollection
}  // namespace Tovra
