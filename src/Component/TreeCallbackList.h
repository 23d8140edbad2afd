#pragma once

#include <atomic>

#include "foundation/CallbackList.h"

namespace Tovra {
namespace Component {

// Observers of what happens at or below a container, told by a walk up from where it happened. The
// lists of one kind (Arg) count how many of them hold an observer, so that the walk is made only
// while one does: where none does, a deep branch costs no walk to the root per object made in it.
template <class Arg>
class TreeCallbackList : public DataCollection::OnDemandCallbackList<Arg> {
    using Base = DataCollection::OnDemandCallbackList<Arg>;

public:
    TreeCallbackList() = default;
    TreeCallbackList(const TreeCallbackList&) = delete;
    TreeCallbackList& operator=(const TreeCallbackList&) = delete;
    ~TreeCallbackList() {
        if (Observed()) {
            Held().fetch_sub(1, std::memory_order_relaxed);
        }
    }

    void Add(void* context, typename Base::Function function) {
        const bool was = Observed();
        Base::Add(context, function);
        Note(was);
    }
    void AddContext(void* context) {
        const bool was = Observed();
        Base::AddContext(context);
        Note(was);
    }
    bool Remove(void* context) {
        const bool was = Observed();
        const bool removed = Base::Remove(context);
        Note(was);
        return removed;
    }
    void Clear() {
        const bool was = Observed();
        Base::Clear();
        Note(was);
    }

    // Whether any list of this kind holds an observer now.
    static bool AnyObserved() { return Held().load(std::memory_order_relaxed) > 0; }

private:
    bool Observed() const { return this->GetCount() > 0; }
    void Note(bool was) {
        const bool now = Observed();
        if (now != was) {
            Held().fetch_add(now ? 1 : -1, std::memory_order_relaxed);
        }
    }
    static std::atomic<int>& Held() {
        static std::atomic<int> held{0};
        return held;
    }
};

}  // namespace Component
}  // namespace Tovra
