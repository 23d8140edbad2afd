#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CreationOrder.h"

namespace Tovra {
namespace DataCollection {

template <class T, class Storage>
class Member;
template <class T, class Storage>
class MembershipPass;

// The owning side of a two-sided membership. Destroying it first detaches the members still in it:
// a member that leaves later no longer reaches the gone list. The joining sides keep no links of
// their own (the objects that embed one keep their size): each sits in its owner at one offset per
// class, so the list finds it from the owner it holds. The members are kept in the order they were
// made, never by where the heap put them.
template <class T, class Storage = CreationOrderedArray<T*>>
class Membership {
public:
    Membership() = default;
    Membership(const Membership&) = delete;
    Membership& operator=(const Membership&) = delete;
    ~Membership() {
        for (int i = 0; i < members.GetCount(); ++i)
            JoinedSideOf(members[i])->membership = nullptr;
        for (MembershipPass<T, Storage>* pass = passes; pass != nullptr; pass = pass->outer)
            pass->list = nullptr;
    }

    Storage members;

private:
    friend class Member<T, Storage>;
    friend class MembershipPass<T, Storage>;

    static std::ptrdiff_t OffsetOf(const Member<T, Storage>* joining) {
        return reinterpret_cast<const char*>(joining) - reinterpret_cast<const char*>(joining->owner);
    }

    void NoteAdded(Member<T, Storage>* joining) {
        const std::ptrdiff_t offset = OffsetOf(joining);
        if (!offsetKnown) {
            memberOffset = offset;
            offsetKnown = true;
        } else if (offset != memberOffset) {
            elsewhere.push_back(joining);
        }
    }

    void NoteRemoved(Member<T, Storage>* leaving) {
        const auto at = std::find(elsewhere.begin(), elsewhere.end(), leaving);
        if (at != elsewhere.end())
            elsewhere.erase(at);
    }

    Member<T, Storage>* JoinedSideOf(T* owner) {
        for (Member<T, Storage>* joining : elsewhere) {
            if (joining->owner == owner)
                return joining;
        }
        return reinterpret_cast<Member<T, Storage>*>(reinterpret_cast<char*>(owner) + memberOffset);
    }

    // Tells the passes under way that a member left: none of them touches it unless it joins again.
    void NoteLeft(T* member) {
        for (MembershipPass<T, Storage>* pass = passes; pass != nullptr; pass = pass->outer)
            pass->Mark(member, MembershipPass<T, Storage>::kLeft);
    }
    // A member that left and joins again is stepped in its turn, when that has not come yet.
    void NoteJoined(T* member) {
        for (MembershipPass<T, Storage>* pass = passes; pass != nullptr; pass = pass->outer)
            pass->Mark(member, MembershipPass<T, Storage>::kPresent);
    }

    // The offset of the first class that joined; members of another class are listed.
    std::ptrdiff_t memberOffset = 0;
    bool offsetKnown = false;
    std::vector<Member<T, Storage>*> elsewhere;
    MembershipPass<T, Storage>* passes = nullptr;
};

// The joining side, embedded in the object that joins; owner is what enters the membership.
// membership is the list it is in, null once it left or the list was destroyed; read it, never set it.
template <class T, class Storage = CreationOrderedArray<T*>>
class Member {
public:
    explicit Member(T* owner) : owner(owner) {}
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
    // A pass under way skips the owner for good, even when a new object takes its address and joins.
    ~Member() {
        Leave();
        MembershipPass<T, Storage>::NoteDestroyed(owner);
    }

    bool Join(Membership<T, Storage>* target) {
        if (membership != target)
            Leave();
        if (target == nullptr)
            return false;
        membership = target;
        if (target->members.IndexOf(owner) >= 0)
            return false;
        target->members.Add(owner);
        target->NoteAdded(this);
        target->NoteJoined(owner);
        return true;
    }

    // Forgets the list in any case; true when the owner was in it.
    bool Leave() {
        Membership<T, Storage>* list = membership;
        if (list == nullptr)
            return false;
        membership = nullptr;
        const int index = list->members.IndexOf(owner);
        if (index < 0)
            return false;
        list->members.RemoveAt(index);
        list->NoteRemoved(this);
        list->NoteLeft(owner);
        return true;
    }

    Membership<T, Storage>* membership = nullptr;
    T* owner;
};

// Many scene objects embed a joining side or two: they keep their size, and with it their heap
// layout, with two pointers each.
static_assert(sizeof(Member<int>) == 2 * sizeof(void*), "a joining side is two pointers");

// One pass over a list as it was when the pass began: a member that leaves meanwhile is skipped
// without being touched (it may be freed already) unless it joins again before its turn, one that
// joins waits for the next pass, one destroyed is skipped even when a new one takes its address. Keep
// the object between passes so that its buffers are reused; a pass begun while it is in use
// (a nested walk over the same list) needs an object of its own.
template <class T, class Storage = CreationOrderedArray<T*>>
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
        numbers.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            snapshot[static_cast<size_t>(i)] = target->members[i];
            numbers[static_cast<size_t>(i)] = target->members.NumberAt(i);
        }
        gone.assign(snapshot.size(), kPresent);
        cursor = 0;
        list = target;
        active = true;
        outer = target->passes;
        target->passes = this;
        nextRunning = running;
        running = this;
    }

    // The next member that was in the list when the pass began and is in it still; null at the end
    // (also when the list itself was destroyed meanwhile).
    T* Next() {
        while (list != nullptr && cursor < snapshot.size()) {
            const size_t index = cursor++;
            if (gone[index] == kPresent)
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
        MembershipPass** link = &running;
        while (*link != nullptr && *link != this)
            link = &(*link)->nextRunning;
        if (*link == this)
            *link = nextRunning;
        list = nullptr;
        outer = nullptr;
        nextRunning = nullptr;
        active = false;
    }

private:
    friend class Membership<T, Storage>;
    friend class Member<T, Storage>;

    // A slot's state; a destroyed member's slot never turns back.
    enum : uint8_t { kPresent, kLeft, kDestroyed };

    // Every pass under way over any list of this kind: a member that left its list is destroyed
    // without reaching that list's passes.
    static void NoteDestroyed(T* member) {
        for (MembershipPass* pass = running; pass != nullptr; pass = pass->nextRunning)
            pass->Mark(member, kDestroyed);
    }

    // Found by its number, which the member still holds while it is being destroyed.
    void Mark(T* member, uint8_t state) {
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), CreationNumberOf(member));
        const size_t index = static_cast<size_t>(at - numbers.begin());
        if (index < snapshot.size() && snapshot[index] == member)
            Set(gone[index], state);
    }

    static void Set(uint8_t& slot, uint8_t state) {
        if (slot != kDestroyed)
            slot = state;
    }

    static inline MembershipPass* running = nullptr;

    std::vector<T*> snapshot;
    // The creation numbers of the snapshot's members, ascending.
    std::vector<uint64_t> numbers;
    std::vector<uint8_t> gone;
    size_t cursor = 0;
    bool active = false;
    Membership<T, Storage>* list = nullptr;
    MembershipPass* outer = nullptr;
    MembershipPass* nextRunning = nullptr;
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
