/*
 * Checks the growable array, the linked list and the variants of both that own the pointers they
 * hold. Ints pin down growth, indices and block addresses, while strings bring in construction,
 * copying and release. For the owning containers, Tracked objects write their id into a log when
 * destroyed, which shows what died and in which order. Tests that switch the global
 * ImmediateDelete off turn it on again before they end, because later removals depend on it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/Array.h"
#include "foundation/InstanceArray.h"
#include "foundation/String.h"

using Tovra::BasicType::String;
using namespace Tovra::DataCollection;

// The expected values keep the fraction between growth steps and cut it at the end: 5, 7.5, 11.25,
// 16.875, 25.3. A count of 8 therefore gives 11, where growing from a truncated 7 would give 10.
TEST(ArrayTest, CapacityGrowsFromFiveByOneAndAHalf) {
    struct Case {
        int count;
        int capacity;
    } cases[] = {{1, 5}, {5, 5}, {6, 7}, {8, 11}, {12, 16}, {17, 25}, {100, 128}, {1000, 1459}};
    for (const auto& c : cases) {
        Array<int> a;
        a.SetCount(c.count);
        EXPECT_EQ(a.GetCapacity(), c.capacity) << c.count;
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(a[i], 0);
    }
}

TEST(ArrayTest, SmallerCountKeepsTheBlock) {
    Array<int> a;
    a.SetCount(1000);
    int* block = a.GetData();
    a.SetCount(3);
    EXPECT_EQ(a.GetCapacity(), 1459);
    EXPECT_EQ(a.GetData(), block);
    EXPECT_EQ(a.GetCount(), 3);
}

TEST(ArrayTest, AddReturnsIndicesAndInsertShifts) {
    Array<int, int> a;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.Add(i), i);
    a.InsertAt(0, -1);
    ASSERT_EQ(a.GetCount(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(a[i], i - 1);
    // An index equal to the count is accepted and appends. Removing the front element afterwards
    // moves 99 from index 21 to 20.
    a.InsertAt(21, 99);
    EXPECT_EQ(a[21], 99);
    a.RemoveAt(0);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a.GetCount(), 21);
    EXPECT_EQ(a.GetCopyAt(20), 99);
    a.Clear();
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0);
}

TEST(ArrayTest, StringElementsAreConstructedCopiedAndFreed) {
    Array<String> a;
    a.SetCount(2);
    EXPECT_EQ(a[1].GetLength(), 0);
    a[0] = "first";
    // The capacity starts at 5 and the array ends with 12 elements, so some of these calls outgrow
    // the block that holds the element being added.
    for (int i = 0; i < 10; ++i)
        a.Add(a[0]);  // adding an element of the array itself
    EXPECT_STREQ(a[10].GetText(), "first");
    a.InsertAt(1, String("inserted"));
    EXPECT_STREQ(a[1].GetText(), "inserted");
    a.RemoveAt(1);
    EXPECT_STREQ(a[1].GetText(), "");
    Array<String> copy(a);
    // Dropping the source's other elements must leave the copy's texts alive, so the copy needs
    // strings of its own.
    a.SetCount(1);
    EXPECT_STREQ(copy[11].GetText(), "first");
    EXPECT_EQ(copy.GetCount(), 12);
}

// Taking elements off the front keeps the rest in place; the block it came from is the one freed or
// moved from later (the sanitized build reports a free of any other address), whether the array grows,
// is cleared, is moved or destroyed.
TEST(ArrayTest, RemoveFrontKeepsTheRestInPlaceAndItsBlockIsTheOneFreed) {
    Array<int, int> a;
    for (int i = 0; i < 10; ++i)
        a.Add(i);
    const int* third = &a[3];
    a.RemoveFront(3);
    EXPECT_EQ(&a[0], third);
    ASSERT_EQ(a.GetCount(), 7);
    EXPECT_EQ(a[0], 3);
    a.RemoveFront(1);
    for (int i = 0; i < 20; ++i)
        a.Add(100 + i);  // grows into a new block
    ASSERT_EQ(a.GetCount(), 26);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(a[5], 9);
    EXPECT_EQ(a[25], 119);
    // Leaves the values 114 to 119, so the move below starts from an array whose first element is
    // not at the start of its block.
    a.RemoveFront(20);
    Array<int, int> moved(std::move(a));
    EXPECT_EQ(moved.GetCount(), 6);
    EXPECT_EQ(moved[0], 114);
    a.Add(7);
    a.RemoveFront(1);
    a.Clear();
    EXPECT_EQ(a.GetData(), nullptr);
    Array<String> texts;
    for (const char* text : {"one", "two", "three"})
        texts.Add(String(text));
    texts.RemoveFront(2);
    ASSERT_EQ(texts.GetCount(), 1);
    EXPECT_STREQ(texts[0].GetText(), "three");
    texts.Reserve(40);
    EXPECT_STREQ(texts[0].GetText(), "three");
}

// Records its own destruction. The log is not owned and must outlive the object, so the tests
// declare the vector before the container.
struct Tracked {
    explicit Tracked(std::vector<int>* log, int id) : log(log), id(id) {}
    ~Tracked() { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

TEST(InstanceArrayTest, ClearDeletesInOrderAndSkipsNulls) {
    std::vector<int> deleted;
    InstanceArray<Tracked*> a;
    a.Add(new Tracked(&deleted, 1));
    a.Add(nullptr);
    a.Add(new Tracked(&deleted, 3));
    a.Clear();
    EXPECT_EQ(deleted, (std::vector<int>{1, 3}));
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(InstanceArrayTest, DropIsDeferredWhileImmediateDeleteIsOff) {
    std::vector<int> deleted;
    InstanceList<Tracked*> removed;
    {
        InstanceArray<Tracked*> a;
        a.deferredDeleteList = &removed;
        a.Add(new Tracked(&deleted, 1));
        a.Add(new Tracked(&deleted, 2));
        a.Add(new Tracked(&deleted, 3));

        // With a list attached and the flag off, removed objects go to that list instead of being
        // deleted. Index 1 holds id 2 and index 0 holds id 1, which leaves id 3 in the array.
        ImmediateDelete = false;
        a.RemoveAt(1);
        a.RemoveAt(0);
        ImmediateDelete = true;
        EXPECT_TRUE(deleted.empty());
        EXPECT_EQ(a.GetCount(), 1);
        EXPECT_EQ(removed.GetCount(), 2);
        // A node's value points to the stored element, which is itself a pointer here, hence the
        // two dereferences.
        EXPECT_EQ((*removed.head->value)->id, 2);

        a.RemoveAt(0);  // flag on again: deleted at once
        EXPECT_EQ(deleted, (std::vector<int>{3}));
    }
    removed.Clear();  // in the order of removal
    EXPECT_EQ(deleted, (std::vector<int>{3, 2, 1}));
}

TEST(InstanceArrayTest, WithoutListDropsAreImmediateEvenDuringScripts) {
    std::vector<int> deleted;
    InstanceArray<Tracked*> a;
    a.Add(new Tracked(&deleted, 7));
    // No deferred list is attached to this array, so the flag has no effect on the removal.
    ImmediateDelete = false;
    a.RemoveAt(0);
    ImmediateDelete = true;
    EXPECT_EQ(deleted, (std::vector<int>{7}));
}

TEST(ListTest, AddInsertAfterAndOwningClearOrder) {
    List<int, int> list;
    auto* first = list.Add(1);
    list.Add(3);
    list.InsertAfter(first, 2);
    // Inserting behind the tail must move the tail pointer as well as the links.
    auto* last = list.InsertAfter(list.tail, 4);
    EXPECT_EQ(list.tail, last);
    std::vector<int> seen;
    for (auto* n = list.head; n; n = n->next)
        seen.push_back(*n->value);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(*list.tail->prev->value, 3);
    list.Clear();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.GetCount(), 0);

    std::vector<int> deleted;
    InstanceList<Tracked*> owning;
    for (int i = 1; i <= 3; ++i)
        owning.Add(new Tracked(&deleted, i));
    owning.Clear();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
}
