#pragma once

#include <memory>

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
                // Removing the running entry or one before it must not skip the next observer.
                if (i <= cursor) {
                    --cursor;
                    --end;
                } else if (i < end) {
                    --end;
                }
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
        const int outerCursor = cursor;
        const int outerEnd = end;
        end = functions.count;
        bool result = true;
        // An observer may remove entries (itself too) while it runs: Remove moves the cursor and
        // the end, so every observer present at the start is called once and none is skipped.
        for (cursor = 0; cursor < end && result; ++cursor) {
            result = functions[cursor](contexts[cursor], argument);
        }
        cursor = outerCursor;
        end = outerEnd;
        missedCount = 0;
        return result;
    }

    Array<void*, void*> contexts;
    Array<Function, Function> functions;
    bool enabled = true;
    int missedCount = 0;

private:
    // The entry being called and the end of the entries present when Invoke began; -1 and 0
    // outside Invoke.
    int cursor = -1;
    int end = 0;
    static bool AlwaysTrue(void*, Arg) { return true; }
};

// A CallbackList made on the first Add: most scene nodes are never observed, and an empty list
// costs a pointer instead of a whole list. Invoking a list never added to calls nothing and
// answers true, as an empty enabled list does.
template <class Arg>
class OnDemandCallbackList {
public:
    using Function = typename CallbackList<Arg>::Function;

    void Add(void* context, Function function) { Made().Add(context, function); }
    void AddContext(void* context) { Made().AddContext(context); }
    bool Remove(void* context) { return list != nullptr && list->Remove(context); }
    bool Invoke(Arg argument) { return list == nullptr || list->Invoke(argument); }
    // Forgets every observer (not from inside Invoke, as with CallbackList).
    void Clear() {
        if (list != nullptr) {
            list->contexts.Clear();
            list->functions.Clear();
        }
    }
    int GetCount() const { return list != nullptr ? list->functions.GetCount() : 0; }

private:
    CallbackList<Arg>& Made() {
        if (list == nullptr) {
            list.reset(new CallbackList<Arg>);
        }
        return *list;
    }
    std::unique_ptr<CallbackList<Arg>> list;
};

}  // namespace DataCollection
}  // namespace Tovra
