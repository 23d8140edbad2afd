#pragma once
// The order in which objects were made. A list walked in an order that shows (the World's update,
// script and light lists) keeps its members in this order, so that it is the same in every run
// wherever the heap put them: a scene's objects in the file's order, objects made later after them.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace DataCollection {

// 1 for the first object numbered in the process, then one more each call; never given twice.
uint64_t NextCreationNumber();

// The number a list member was made with.
template <class T>
uint64_t CreationNumberOf(const T* member) {
    return member->CreationNumber();
}

template <class P>
class CreationOrderedArray;

// Pointers in the order their objects were made, found by bisection over the numbers, which are kept
// beside the pointers: a search reads no member but the one asked about.
template <class T>
class CreationOrderedArray<T*> {
public:
    // The members listed; during a walk the indices below count the slots of those that left too.
    int GetCount() const { return static_cast<int>(members.size() - vacant); }
    T* operator[](int index) const { return members[static_cast<size_t>(index)]; }
    uint64_t NumberAt(int index) const { return numbers[static_cast<size_t>(index)]; }

    // -1 when the member is not in the array. Reads the member's number: ask only about a live one.
    int IndexOf(T* member) const { return IndexOf(member, CreationNumberOf(member)); }
    // The same with the number the member was added with; reads nothing of the member, which may be gone.
    int IndexOf(T* member, uint64_t number) const {
        const size_t at = PlaceOf(number);
        return at < members.size() && members[at] == member && numbers[at] == number ? static_cast<int>(at)
                                                                                     : -1;
    }
    // At its place by its number; answers the index.
    int Add(T* member) { return Add(member, CreationNumberOf(member)); }
    // At the place of a number given (one that rises as CreationNumberOf does, such as the order in
    // which members began something).
    int Add(T* member, uint64_t number) {
        const size_t at = PlaceOf(number);
        if (at < members.size() && numbers[at] == number && members[at] == nullptr) {
            members[at] = member;
            --vacant;
            return static_cast<int>(at);
        }
        members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), member);
        numbers.insert(numbers.begin() + static_cast<std::ptrdiff_t>(at), number);
        return static_cast<int>(at);
    }
    // During a walk the slot is only emptied, and the walk's end closes the gaps in one pass: a
    // walk in which every member leaves costs what the list holds, not its square.
    void RemoveAt(int index) {
        if (walks > 0) {
            members[static_cast<size_t>(index)] = nullptr;
            ++vacant;
            return;
        }
        members.erase(members.begin() + index);
        numbers.erase(numbers.begin() + index);
    }

    // Brackets a walk over Entries() in which members leave; walks may nest.
    void BeginWalk() { ++walks; }
    void EndWalk() {
        if (--walks == 0 && vacant > 0)
            CloseGaps();
    }

    // A member with the number it is listed under.
    struct Entry {
        T* member;
        uint64_t number;
    };
    // The entries as they are now, for a walk during which members may leave, be destroyed or join:
    // ask Holds before touching one.
    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        entries.reserve(members.size() - vacant);
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i] != nullptr)
                entries.push_back({members[i], numbers[i]});
        }
        return entries;
    }
    // Whether the entry's member is listed still, under the same number; reads nothing of it.
    bool Holds(const Entry& entry) const { return IndexOf(entry.member, entry.number) >= 0; }

private:
    size_t PlaceOf(uint64_t number) const {
        return static_cast<size_t>(std::lower_bound(numbers.begin(), numbers.end(), number) -
                                   numbers.begin());
    }

    void CloseGaps() {
        size_t kept = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i] == nullptr)
                continue;
            members[kept] = members[i];
            numbers[kept] = numbers[i];
            ++kept;
        }
        members.resize(kept);
        numbers.resize(kept);
        vacant = 0;
    }

    // Slots emptied during a walk keep their numbers, so the numbers stay ascending.
    std::vector<T*> members;
    std::vector<uint64_t> numbers;
    size_t vacant = 0;
    int walks = 0;
};

// Opens a walk over the array for its lifetime.
template <class Array>
class CreationOrderWalk {
public:
    explicit CreationOrderWalk(Array& walked) : array(walked) { array.BeginWalk(); }
    ~CreationOrderWalk() { array.EndWalk(); }
    CreationOrderWalk(const CreationOrderWalk&) = delete;
    CreationOrderWalk& operator=(const CreationOrderWalk&) = delete;

private:
    Array& array;
};

}  // namespace DataCollection
}  // namespace Tovra
