#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/SortedArray.h"

namespace Tovra {
namespace DataCollection {

template <class T, class Storage>
class Member;
template <class T, class Storage>
class MembershipPass;

// The owning side of a two-sided membership. It knows the joining sides that point at it, so that
// destroying it first detaches them: a member that leaves later no longer reaches the gone list.
template <class T, class Storage = PointerSortedArray<T*>>
class Membership {
public:
    Membership() = default;
    Membership(const Membership&) = delete;
    Membership& operator=(const Membership&) = delete;
    ~Membership() {
        while (joined != nullptr)
            joined->Forget();
        for (MembershipPass<T, Storage>* pass = passes; pass != nullptr; pass = pass->outer)
            pass->list = nullptr;
    }

    Storage members;

private:
    friend class Member<T, Storage>;
    friend class MembershipPass<T, Storage>;

    // Tells the passes under way that a member is gone, so that none of them touches it again.
    void NoteLeft(T* member) {
        for (MembershipPass<T, Storage>* pass = passes; pass != nullptr; pass = pass->outer)
            pass->MarkGone(member);
    }

    Member<T, Storage>* joined = nullptr;
    MembershipPass<T, Storage>* passes = nullptr;
};

// The joining side, embedded in the object that joins; owner is what enters the membership.
// membership is the list it is in, null once it left or the list was destroyed; read it, never set it.
template <class T, class Storage = PointerSortedArray<T*>>
class Member {
public:
    explicit Member(T* owner) : owner(owner) {}
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
    ~Member() { Leave(); }

    bool Join(Membership<T, Storage>* target) {
        if (membership != target)
            Leave();
        if (target == nullptr)
            return false;
        if (membership == nullptr)
            Link(target);
        if (target->members.IndexOf(owner) >= 0)
            return false;
        target->members.Add(owner);
        return true;
    }

    // Forgets the list in any case; true when the owner was in it.
    bool Leave() {
        Membership<T, Storage>* list = membership;
        if (list == nullptr)
            return false;
        Forget();
        const int index = list->members.IndexOf(owner);
        if (index < 0)
            return false;
        list->members.RemoveAt(index);
        list->NoteLeft(owner);
        return true;
    }

    Membership<T, Storage>* membership = nullptr;
    T* owner;

private:
    friend class Membership<T, Storage>;

    void Link(Membership<T, Storage>* target) {
        membership = target;
        previous = nullptr;
        next = target->joined;
        if (next != nullptr)
            next->previous = this;
        target->joined = this;
    }

    // Drops the link to the list without touching its members.
    void Forget() {
        if (previous != nullptr)
            previous->next = next;
        else if (membership != nullptr && membership->joined == this)
            membership->joined = next;
        if (next != nullptr)
            next->previous = previous;
        previous = next = nullptr;
        membership = nullptr;
    }

    Member* previous = nullptr;
    Member* next = nullptr;
};

// One pass over a list as it was when the pass began: a member that leaves meanwhile is skipped
// without being touched (it may be freed already), one that joins waits for the next pass. Keep
// the object between passes so that its buffers are reused; a pass begun while it is in use
// (a nested walk over the same list) needs an object of its own.
template <class T, class Storage = PointerSortedArray<T*>>
class MembershipPass {
public:
    MembershipPass() = default;
    MembershipPass(const MembershipPass&) = delete;
    MembershipPass& operator=(const MembershipPass&) = delete;
    ~MembershipPass() { End(); }

    bool InUse() const { return active; }

    void Begin(Membership<T, Storage>* target) {
        End();
        const int count = target->members.GetCount();
        snapshot.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            snapshot[static_cast<size_t>(i)] = target->members[i];
        gone.assign(snapshot.size(), 0);
        // Searched by address when a member leaves; a list kept in another order is sorted here.
        sorted = std::is_sorted(snapshot.begin(), snapshot.end(), std::less<T*>());
        cursor = 0;
        list = target;
        active = true;
        outer = target->passes;
        target->passes = this;
    }

    // The next member that was in the list when the pass began and is in it still; null at the end
    // (also when the list itself was destroyed meanwhile).
    T* Next() {
        while (list != nullptr && cursor < snapshot.size()) {
            const size_t index = cursor++;
            if (!gone[index])
                return snapshot[index];
        }
        return nullptr;
    }

    void End() {
        if (!active)
            return;
        if (list != nullptr) {
            MembershipPass** link = &list->passes;
            while (*link != nullptr && *link != this)
                link = &(*link)->outer;
            if (*link == this)
                *link = outer;
        }
        list = nullptr;
        outer = nullptr;
        active = false;
    }

private:
    friend class Membership<T, Storage>;

    void MarkGone(T* member) {
        if (sorted) {
            const auto at = std::lower_bound(snapshot.begin(), snapshot.end(), member, std::less<T*>());
            if (at != snapshot.end() && *at == member)
                gone[static_cast<size_t>(at - snapshot.begin())] = 1;
            return;
        }
        for (size_t i = cursor; i < snapshot.size(); ++i) {
            if (snapshot[i] == member)
                gone[i] = 1;
        }
    }

    std::vector<T*> snapshot;
    std::vector<uint8_t> gone;
    size_t cursor = 0;
    bool sorted = true;
    bool active = false;
    Membership<T, Storage>* list = nullptr;
    MembershipPass* outer = nullptr;
};

// Calls step once for each member the list held when the call began and holds still when its turn
// comes; kept's buffers are used unless a pass over it is under way already.
template <class T, class Storage, class Step>
void StepMembers(Membership<T, Storage>& list, MembershipPass<T, Storage>& kept, Step step) {
    struct Ending {
        MembershipPass<T, Storage>& pass;
        ~Ending() { pass.End(); }
    };
    MembershipPass<T, Storage> nested;
    MembershipPass<T, Storage>& pass = kept.InUse() ? nested : kept;
    pass.Begin(&list);
    const Ending ending{pass};
    while (T* member = pass.Next())
        step(member);
}

}  // namespace DataCollection
}  // namespace Tovra
