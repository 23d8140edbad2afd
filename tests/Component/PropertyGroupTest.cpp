/*
 * Checks how a property group saves its values to a byte record and reads them back, including
 * records of other versions and damaged ones. LampGroup is the usual subject, and OtherLampGroup
 * writes records under the same group name with a different layout. SaveGroup and LoadGroup pass
 * groups through memory, while RecordBuilder spells out records by hand where a test needs exact
 * bytes. LampGroup instances share one static defaults table, filled by the first one constructed,
 * and Save leaves out values equal to it. The later groups list their values through DeclareValues
 * instead of adding properties in the constructor.
 */
#include "Component/ComponentTestSupport.h"
#include "Component/SceneTestSupport.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "foundation/String.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tovra::Component;
using namespace ComponentTest;
using Tovra::BasicType::InternString;
using Tovra::FileIO::Archive;
using Tovra::FileIO::MemFile;

namespace {

// A group class declared the way component classes declare theirs: value fields, properties in display
// order, defaults from the first instance.
class LampGroup : public PropertyGroup {
public:
    LampGroup() {
        name = InternString("Lamp");
        // The values must be set before BuildDefaults runs below, because the table takes whatever
        // the members hold at that moment.
        count.value = 3;
        power.value = 1.5f;
        label.value = "lamp";
        AddProperty(new Property("Count", nullptr, nullptr, &count, 0, 0, "count"));
        AddProperty(new Property("Power", "Ratio", "W", &power, 0, 0, nullptr));
        AddProperty(new Property("Label", nullptr, nullptr, &label, 0, 0, nullptr));
        // Only the first instance finds the table empty. Later ones reuse it, so a test that
        // changes a value after construction differs from the defaults instead of altering them.
        if (Defaults().IsEmpty()) {
            BuildDefaults(Defaults());
        }
        defaults = &Defaults();
    }
    // A function-local static outlives the groups that tests create on the stack, so the defaults
    // pointer stays valid in each of them.
    static PropertyDefault& Defaults() {
        static PropertyDefault table;
        return table;
    }
    TypeInt count;
    TypeFloat power;
    TypeString label;
};

// The same group name written by another version of the class: Power is an int there, and it has one
// property more.
class OtherLampGroup : public PropertyGroup {
public:
    // Sets no defaults table. Extra comes first and has no counterpart in LampGroup, so a reader
    // has to get past it before reaching the entries it knows.
    OtherLampGroup() {
        name = InternString("Lamp");
        AddProperty(new Property("Extra", nullptr, nullptr, &extra, 0, 0, nullptr));
        AddProperty(new Property("Power", nullptr, nullptr, &power, 0, 0, nullptr));
        AddProperty(new Property("Count", nullptr, nullptr, &count, 0, 0, nullptr));
    }
    TypeVector3 extra;
    TypeInt power;
    TypeInt count;
};

Bytes SaveGroup(PropertyGroup& group) {
    return Record([&](Archive& ar) { group.Save(ar); });
}

// Returns the result of Load and, if asked, hands out the archive's error text, which has to be
// fetched before the archive goes out of scope here.
bool LoadGroup(PropertyGroup& group, const Bytes& bytes, Tovra::BasicType::String* error = nullptr) {
    MemFile file;
    Fill(file, bytes);
    Archive ar(&file);
    const bool ok = group.Load(ar);
    if (error != nullptr) {
        *error = ar.GetErrorText();
    }
    return ok;
}

}  // namespace

TEST(PropertyGroupTest, AllDefaultsWriteOnlyTheHeader) {
    LampGroup group;
    // Seven bytes: version 4 as a little-endian 16-bit number, the group flag 1, then a 32-bit
    // entry count of 0.
    EXPECT_EQ(SaveGroup(group), (Bytes{4, 0, 1, 0, 0, 0, 0}));
}

TEST(PropertyGroupTest, ChangedValuesAreWrittenAndReadBack) {
    LampGroup group;
    group.power.value = 2.0f;
    group.label.value = "desk";
    group.groupFlag = false;
    const Bytes bytes = SaveGroup(group);
    EXPECT_EQ(bytes[2], 0);  // groupFlag
    // Offset 3 is the low byte of the 32-bit count, after two version bytes and one flag byte.
    // Count still equals its default of 3 and is left out.
    EXPECT_EQ(bytes[3], 2);  // two entries: Power and Label
    LampGroup reader;
    // 8 differs from both the default 3 and the writer's value, so the check below shows that
    // loading does not reset values absent from the record.
    reader.count.value = 8;
    ASSERT_TRUE(LoadGroup(reader, bytes));
    EXPECT_EQ(reader.power.value, 2.0f);
    EXPECT_STREQ(reader.label.value.GetText(), "desk");
    EXPECT_EQ(reader.count.value, 8);  // not in the record: keeps its value
    EXPECT_FALSE(reader.groupFlag);
}

TEST(PropertyGroupTest, GroupWithoutDefaultsWritesEveryProperty) {
    LampGroup group;
    // With no table to compare against, Save cannot leave anything out, so all three entries
    // appear although each value is what the table holds.
    group.defaults = nullptr;
    const Bytes bytes = SaveGroup(group);
    EXPECT_EQ(bytes[3], 3);
}

TEST(PropertyGroupTest, UnknownAndMismatchedEntriesAreSkippedBySize) {
    OtherLampGroup writer;
    writer.extra.value = Tovra::Math3D::Vector3(1.0f, 2.0f, 3.0f);
    writer.power.value = 99;
    writer.count.value = 12;
    LampGroup reader;
    ASSERT_TRUE(LoadGroup(reader, SaveGroup(writer)));
    // Count is the last entry written, so it arrives as 12 only if both skipped entries were
    // passed by exactly their stored sizes.
    EXPECT_EQ(reader.count.value, 12);
    EXPECT_EQ(reader.power.value, 1.5f);  // stored as an int: skipped, untouched
}

TEST(PropertyGroupTest, ValueShorterThanItsStoredSizeContinuesBehindTheSize) {
    // Count carries 4 spare bytes after its int; Label follows them.
    RecordBuilder record;
    record.U16(4).U8(1).I32(2);
    // The stored size 8 covers the int 21 and the spare -1. Loading reads four bytes for the int
    // and must then move on to the end of the eight, or Label would be read from the wrong place.
    record.U8(0).Text("Count").I32(0).I32(1).I32(8).I32(21).I32(-1);
    record.U8(0).Text("Label").I32(0).I32(0).I32(8).Text("lit");
    LampGroup reader;
    ASSERT_TRUE(LoadGroup(reader, record.bytes));
    EXPECT_EQ(reader.count.value, 21);
    EXPECT_STREQ(reader.label.value.GetText(), "lit");
}

TEST(PropertyGroupTest, ValueLongerThanItsStoredSizeFailsTheGroup) {
    RecordBuilder record;
    record.U16(4).U8(1).I32(2);
    // The stored size is 2 but an int takes 4 bytes, so the read runs past its own entry.
    record.U8(0).Text("Count").I32(0).I32(1).I32(2).I32(21);
    record.U8(0).Text("Label").I32(0).I32(0).I32(8).Text("lit");
    LampGroup reader;
    EXPECT_FALSE(LoadGroup(reader, record.bytes));
    // Loading stops at the bad entry, so the well-formed Label behind it is not applied and the
    // constructor's text remains.
    EXPECT_STREQ(reader.label.value.GetText(), "lamp");
}

TEST(PropertyGroupTest, VersionOneUnknownEntryFailsTheGroup) {
    RecordBuilder record;
    // Version 1 has no flag byte after the version, and its entries carry neither type nor size.
    // An unknown name therefore cannot be skipped, as there is no telling where its value ends.
    record.U16(1).I32(2);
    record.U8(0).Text("Count").I32(5);  // known: read without size
    record.U8(0).Text("Nobody").I32(5);
    LampGroup reader;
    EXPECT_FALSE(LoadGroup(reader, record.bytes));
    // A failed load is not rolled back: Count was read before the unknown entry and keeps 5.
    EXPECT_EQ(reader.count.value, 5);
}

TEST(PropertyGroupTest, VersionZeroReadsNothing) {
    LampGroup reader;
    // The record ends right after the version, so success here means that nothing further was
    // asked of the archive.
    EXPECT_TRUE(LoadGroup(reader, RecordBuilder().U16(0).bytes));
}

TEST(PropertyGroupTest, NewerRecordFailsNamingItsSource) {
    LampGroup reader;
    Tovra::BasicType::String error;
    // Version 5 is one above the 4 that Save writes. The rest of the record is well formed, so the
    // version alone causes the failure.
    EXPECT_FALSE(LoadGroup(reader, RecordBuilder().U16(5).U8(1).I32(0).bytes, &error));
    EXPECT_NE(std::string(error.GetText()).find("Component\\PropertyGroup Line 312"), std::string::npos)
        << error.GetText();
}

TEST(PropertyGroupTest, FailedValueReadFailsTheGroup) {
    LampGroup group;
    group.label.value = "a long label";
    Bytes bytes = SaveGroup(group);
    // Label is the last entry, so the cut falls inside its text and leaves the entry's name and
    // stored size intact.
    bytes.resize(bytes.size() - 4);
    LampGroup reader;
    EXPECT_FALSE(LoadGroup(reader, bytes));
}

TEST(PropertyGroupTest, CorruptCountsAndSizesFail) {
    LampGroup reader;
    EXPECT_FALSE(LoadGroup(reader, RecordBuilder().U16(4).U8(1).I32(-1).bytes));
    // Announces a million entries with no bytes behind the count.
    EXPECT_FALSE(LoadGroup(reader, RecordBuilder().U16(4).U8(1).I32(1000000).bytes));
    RecordBuilder hugeSize;
    // The name is unknown, so the entry has to be skipped by its size, which reaches far beyond
    // the end of the record.
    hugeSize.U16(4).U8(1).I32(1).U8(0).Text("Nobody").I32(0).I32(1).I32(0x7fffffff);
    EXPECT_FALSE(LoadGroup(reader, hugeSize.bytes));
}

TEST(PropertyGroupTest, DynamicPropertiesAreWrittenInFullAndRebuilt) {
    LampGroup group;
    Property* dynamic = new Property;
    dynamic->name = InternString("Count");  // same name as a defaulted property: still written
    dynamic->key = 1;
    // The property is responsible for its value, which is why the value is allocated with new
    // instead of being a member of the group.
    dynamic->ownsValue = true;
    TypeInt* value = new TypeInt;
    value->value = 3;
    dynamic->value = value;
    group.AddProperty(dynamic);
    const Bytes bytes = SaveGroup(group);
    // Only the added property is counted, since the three regular ones still hold their defaults.
    // Its own value 3 equals the default of Count, yet it is written.
    EXPECT_EQ(bytes[3], 1);

    LampGroup reader;
    ASSERT_TRUE(LoadGroup(reader, bytes));
    ASSERT_EQ(reader.GetPropertyCount(), 4);
    // Index 3 follows the three properties the constructor added, as rebuilt properties go to the
    // end.
    Property* rebuilt = reader.GetProperty(3);
    EXPECT_TRUE(rebuilt->ownsValue);
    EXPECT_EQ(rebuilt->key, 1);
    ASSERT_NE(rebuilt->value, nullptr);
    EXPECT_EQ(static_cast<TypeInt*>(rebuilt->value)->value, 3);
    EXPECT_EQ(reader.FindProperty("Count"), reader.GetProperty(0));  // key 1 is not found by name

    ASSERT_TRUE(LoadGroup(reader, bytes));  // twice: the property is added twice
    EXPECT_EQ(reader.GetPropertyCount(), 5);
}

TEST(PropertyGroupTest, DynamicEntryOfUnknownTypeFailsSafely) {
    RecordBuilder record;
    record.U16(4).U8(1).I32(2);
    record.U8(1).Text("Odd").I32(0);
    record.U16(2).Text("Odd").Text("").Text("").U8(1).U8(0).I32(9999).I32(0).I32(42);
    record.U8(0).Text("Count").I32(0).I32(1).I32(4).I32(17);
    LampGroup reader;
    EXPECT_FALSE(LoadGroup(reader, record.bytes));
    EXPECT_EQ(reader.GetPropertyCount(), 3);
    // The Count entry behind the failed one holds 17. Staying at 3 shows that loading stopped
    // before it.
    EXPECT_EQ(reader.count.value, 3);

    RecordBuilder notOwning;
    notOwning.U16(4).U8(1).I32(1);
    notOwning.U8(1).Text("Odd").I32(0);
    // This one gives 1 instead of 9999 for the type, but its ownership byte is 0, and that alone
    // is enough to refuse it. No half-built property may be left in the group.
    notOwning.U16(2).Text("Odd").Text("").Text("").U8(0).U8(0).I32(1).I32(0).I32(42);
    EXPECT_FALSE(LoadGroup(reader, notOwning.bytes));
    EXPECT_EQ(reader.GetPropertyCount(), 3);
}

TEST(PropertyGroupTest, FindPropertyNeedsANameWithKeyZero) {
    LampGroup group;
    // The key is 1, so the lookup by name below must miss it even though the name matches.
    Property* keyed = new Property("Keyed", nullptr, nullptr, nullptr, 0, 1, nullptr);
    group.AddProperty(keyed);
    EXPECT_EQ(group.FindProperty(""), nullptr);
    EXPECT_EQ(group.FindProperty(nullptr), nullptr);
    EXPECT_EQ(group.FindProperty("Keyed"), nullptr);
    EXPECT_EQ(group.FindProperty("Missing"), nullptr);
    ASSERT_NE(group.FindProperty("Power"), nullptr);
    EXPECT_EQ(group.FindProperty("Power")->value, &group.power);
    EXPECT_STREQ(group.FindProperty("Power")->unit.GetText(), "W");
    EXPECT_TRUE(group.RemoveProperty(InternString("Power"), 0));
    EXPECT_EQ(group.FindProperty("Power"), nullptr);
    // Three regular properties plus Keyed make four, and removing Power leaves three.
    EXPECT_EQ(group.GetPropertyCount(), 3);
}

TEST(PropertyGroupTest, CopyValuesToMatchesNamesAndConvertsTypes) {
    LampGroup source;
    source.count.value = 4;
    source.power.value = 2.5f;
    OtherLampGroup target;
    source.CopyValuesTo(target);
    EXPECT_EQ(target.count.value, 4);
    // The float 2.5 becomes the int 2, dropping the fraction. Unlike loading, which skips an entry
    // of another type, copying converts it.
    EXPECT_EQ(target.power.value, 2);
    EXPECT_EQ(target.extra.value.x, 0.0f);
}

TEST(PropertyGroupTest, DefaultsHoldClonesOfTheFirstInstance) {
    // Constructing an instance guarantees a filled table even when this test runs alone. In a full
    // run an earlier test may already have filled it.
    LampGroup first;
    const PropertyDefaultRecord* record = LampGroup::Defaults().Find(InternString("Power"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->value, nullptr);
    // The table must hold its own copy, since a pointer to a member would dangle once that
    // instance is gone.
    EXPECT_NE(record->value.get(), &first.power);
    EXPECT_EQ(static_cast<TypeFloat*>(record->value.get())->value, 1.5f);
    EXPECT_EQ(LampGroup::Defaults().Find(InternString("Missing")), nullptr);
}

namespace {

// The same values as LampGroup, listed instead of added: its Property objects are made when first asked for.
class DeclaredLampGroup : public PropertyGroup {
public:
    DeclaredLampGroup() {
        name = InternString("Lamp");
        count.value = 3;
        power.value = 1.5f;
        label.value = "lamp";
    }
    // Members of this class are destroyed before the base destructor runs, so the properties
    // pointing at them are removed while the values still exist.
    ~DeclaredLampGroup() override { RemoveAllProperties(); }
    // Each row gives name, value, attribute flag and description. Power alone has flag 1, so the
    // test can tell that flags reach the right property.
    int DeclareValues(PropertyDeclaration* out) override {
        const PropertyDeclaration list[] = {
            {"Count", &count, 0, "count"}, {"Power", &power, 1, ""}, {"Label", &label, 0, ""}};
        return CopyDeclarations(list, 3, out);
    }
    TypeInt count;
    TypeFloat power;
    TypeString label;
};

// Seventeen values: one more than DeclareValues has room for.
class CrowdedGroup : public PropertyGroup {
public:
    ~CrowdedGroup() override { RemoveAllProperties(); }
    int DeclareValues(PropertyDeclaration* out) override {
        static const char* const names[] = {"v0", "v1",  "v2",  "v3",  "v4",  "v5",  "v6",  "v7", "v8",
                                            "v9", "v10", "v11", "v12", "v13", "v14", "v15", "v16"};
        PropertyDeclaration list[17];
        for (int i = 0; i < 17; ++i) {
            list[i] = PropertyDeclaration{names[i], &values[i], 0, ""};
        }
        return CopyDeclarations(list, 17, out);
    }
    TypeInt values[17];
};

}  // namespace

// A declared group reads a file of the added form without making its properties, writes the same bytes,
// and lists its properties in declaration order ahead of those added later.
TEST(PropertyGroupTest, DeclaredValuesLoadAndSaveAsAddedProperties) {
    LampGroup written;
    written.count.value = 9;
    written.label.value = "bright";
    const Bytes bytes = SaveGroup(written);

    DeclaredLampGroup declared;
    ASSERT_TRUE(LoadGroup(declared, bytes));
    EXPECT_EQ(declared.count.value, 9);
    EXPECT_STREQ(declared.label.value.GetText(), "bright");
    LampGroup plain;
    // The declared group has no defaults table set and writes all three values, so the comparison
    // group must drop its table to give the same bytes.
    plain.defaults = nullptr;
    plain.count.value = 9;
    plain.label.value = "bright";
    EXPECT_EQ(SaveGroup(declared), SaveGroup(plain));

    TypeInt extra;
    declared.AddProperty(new Property("Extra", nullptr, nullptr, &extra, 0, 0, nullptr));
    // Adding Extra has to bring in the three declared properties first, otherwise it would take
    // index 0.
    ASSERT_EQ(declared.GetPropertyCount(), 4);
    const char* const names[] = {"Count", "Power", "Label", "Extra"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(declared.GetProperty(i)->name.GetText(), names[i]);
    }
    EXPECT_EQ(declared.GetProperty(1)->attributeFlag, 1);
    EXPECT_STREQ(declared.GetProperty(0)->description, "count");
    EXPECT_EQ(declared.FindProperty("Power")->value, &declared.power);
}

// A list longer than the room DeclareValues has declares nothing (with a log line) instead of writing
// past the room; a group emptied by RemoveAllProperties stays empty.
TEST(PropertyGroupTest, DeclaredListsThatDoNotFitAndRemovedListsDeclareNothing) {
    SceneTest::LogCapture log;
    CrowdedGroup crowded;
    EXPECT_EQ(crowded.GetPropertyCount(), 0);
    EXPECT_EQ(crowded.FindProperty("v0"), nullptr);
    // Both the count and the lookup needed the list, yet it is reported once, so the refusal is
    // remembered.
    EXPECT_EQ(log.CountLines("declares 17 values"), 1);

    DeclaredLampGroup emptied;
    // Removal comes before anything has asked for the properties, so the later count must not
    // create them from the declared list.
    emptied.RemoveAllProperties();
    EXPECT_EQ(emptied.GetPropertyCount(), 0);
}
