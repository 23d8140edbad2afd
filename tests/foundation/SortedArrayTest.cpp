/*
 * Checks arrays that keep their elements ordered by a key and find them by bisection. A subclass
 * supplies KeyOf, and CompareKeys where the base has no ordering of its own; Add, Remove, Search
 * and IndexOf are all driven by those two. The later tests cover ready-made orderings by address,
 * by interned name and by text, and an array that owns its elements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/InternStringSortedArray.h"
#include "foundation/SortedArray.h"

using Tovra::BasicType::InternString;
using namespace Tovra::DataCollection;

namespace {

struct Entry {
    int key;
    char tag;
};

class EntryArray : public SortedArray<int, Entry> {
public:
    int KeyOf(const Entry& e) const override { return e.key; }
    // Only the sign matters: negative when the element sorts before the key. Subtracting is enough
    // for the small keys used here, but the difference must fit in an int.
    int CompareKeys(int elementKey, int key) const override { return elementKey - key; }
};

EntryArray MakeArray(std::initializer_list<int> keys) {
    EntryArray a;
    for (int k : keys)
        a.Add(Entry{k, 'x'});
    return a;
}

std::string Tags(const EntryArray& a) {
    std::string s;
    for (const Entry& e : a)
        s += e.tag;
    return s;
}

}  // namespace

TEST(SortedArrayTest, BisectionReportsHitsAndInsertionPoints) {
    EntryArray a = MakeArray({10, 20, 30, 40, 50});
    struct Case {
        // On a miss, index is where the key would have to be inserted: 25 belongs between 20 and
        // 30, hence 2, and 55 goes past the end, hence 5. IndexOf turns any miss into -1.
        int key;
        bool found;
        int index;
    } cases[] = {{5, false, 0},  {10, true, 0}, {25, false, 2}, {30, true, 2},
                 {35, false, 3}, {50, true, 4}, {55, false, 5}};
    for (const auto& c : cases) {
        int index = -1;
        Entry element{};
        EXPECT_EQ(a.Search(c.key, 0, a.GetCount() - 1, index, element), c.found) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
        EXPECT_EQ(a.IndexOf(c.key), c.found ? c.index : -1) << c.key;
    }
    EntryArray empty;
    EXPECT_EQ(empty.IndexOf(10), -1);
}

TEST(SortedArrayTest, AddKeepsOrderAndPutsEqualKeysBeforeTheOneMet) {
    EntryArray a = MakeArray({30, 10, 20});
    EXPECT_EQ(a[0].key, 10);
    EXPECT_EQ(a[2].key, 30);
    EXPECT_EQ(a.Add(Entry{20, 'b'}), 1);
    EXPECT_EQ(a[1].tag, 'b');
    EXPECT_EQ(a[2].key, 20);

    EntryArray run;
    run.Add(Entry{2, 'a'});
    run.Add(Entry{2, 'b'});
    run.Add(Entry{2, 'c'});
    run.Add(Entry{2, 'd'});  // the bisection meets the middle element of the run
    // The array grows as a, then ba, then cba. With three elements the bisection meets b in the
    // middle, so d goes in front of it and the result is cdba: equal keys have no order of arrival
    // to rely on.
    EXPECT_EQ(Tags(run), "cdba");
}

TEST(SortedArrayTest, RemoveTakesOutAnEqualKeyOnly) {
    EntryArray a = MakeArray({1, 2, 3});
    // The tag differs from the stored 'x', so the element is matched by its key alone.
    a.Remove(Entry{2, 0});
    ASSERT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a[1].key, 3);
    a.Remove(Entry{7, 0});
    EXPECT_EQ(a.GetCount(), 2);
}

TEST(SortedArrayTest, PointerArraySortsByAddress) {
    // The values are never read; only the addresses count, and within one array they rise with the
    // index.
    int cells[4];
    PointerSortedArray<int*> a;
    a.Add(&cells[2]);
    a.Add(&cells[0]);
    a.Add(&cells[3]);
    a.Add(&cells[1]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], &cells[i]);
    EXPECT_EQ(a.IndexOf(&cells[3]), 3);
    a.Remove(&cells[0]);
    EXPECT_EQ(a[0], &cells[1]);
}

namespace {
struct Named {
    InternString name;
};
class NamedArray : public InternStringSortedArray<Named*> {
public:
    const InternString& KeyOf(Named* const& e) const override { return e->name; }
};
class NamedByText : public StringSortedArray<Named*> {
public:
    const char* KeyOf(Named* const& e) const override { return e->name.GetText(); }
};
}  // namespace

TEST(SortedArrayTest, InternNamesSortByPooledAddressAndTextsByBytes) {
    Named b{InternString("sorted-test-b")};
    Named a{InternString("sorted-test-a")};
    Named upper{InternString("Sorted-test-Z")};
    NamedArray byAddress;
    byAddress.Add(&b);
    byAddress.Add(&a);
    // Where the pool puts each text is not known beforehand, so the expected order is worked out
    // at run time. Such an array is good for look-up, not for alphabetical listing.
    const bool aFirst = a.name.GetText() < b.name.GetText();
    EXPECT_EQ(byAddress[0], aFirst ? &a : &b);
    EXPECT_EQ(byAddress.IndexOf(InternString("sorted-test-b")), aFirst ? 1 : 0);
    EXPECT_EQ(byAddress.IndexOf(InternString("sorted-test-missing")), -1);

    NamedByText byText;
    byText.Add(&b);
    byText.Add(&a);
    byText.Add(&upper);
    EXPECT_EQ(byText[0], &upper);  // upper case sorts before lower case
    EXPECT_EQ(byText[1], &a);
    EXPECT_EQ(byText.IndexOf("sorted-test-b"), 2);
}

TEST(SortedArrayTest, OwningSortedArrayDeletesWhatItDrops) {
    struct Counted {
        int key;
        int* deaths;
        // The count lives outside the object, so it can still be read after the deletion.
        ~Counted() { ++*deaths; }
    };
    class CountedArray : public SortedInstanceArray<int, Counted*> {
    public:
        int KeyOf(Counted* const& e) const override { return e->key; }
        int CompareKeys(int a, int b) const override { return a - b; }
    };
    int deaths = 0;
    {
        CountedArray a;
        a.Add(new Counted{2, &deaths});
        a.Add(new Counted{1, &deaths});
        // Removing an element deletes it at once; the one still held is deleted when the array
        // leaves the scope, which brings the count to 2.
        a.RemoveAt(a.IndexOf(1));
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}
