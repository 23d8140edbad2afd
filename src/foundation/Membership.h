#pragma once

#include "foundation/SortedArray.h"

namespace Tovra {
namespace DataCollection {

// The owning side of a two-sided membership. Destroying it leaves the members untouched,
// so it must outlive them or see them leave first.
template <class T, class Storage = PointerSortedArray<T*>>
class Membership {
public:
    Storage members;
};

// The joining side, embedded in the object that joins; owner is what enters the membership.
template <class T, class Storage = PointerSortedArray<T*>>
class Member {
public:
    explicit Member(T* owner) : owner(owner) {}
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
    ~Member() { Leave(); }

    bool Join(Membership<T, Storage>* target) {
        if (membership && membership != target)
            Leave();
        membership = target;
        if (!target)
            return false;
        if (target->members.IndexOf(owner) >= 0)
            return false;
        target->members.Add(owner);
        return true;
    }

    bool Leave() {
        if (!membership)
            return false;
        const int index = membership->members.IndexOf(owner);
        if (index < 0)
            return false;
        membership->members.RemoveAt(index);
        return true;
    }

    Membership<T, Storage>* membership = nullptr;
    T* owner;
};

}  // namespace DataCollection
}  // namespace Tovra
