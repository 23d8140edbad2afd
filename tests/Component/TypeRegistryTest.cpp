/*
 * Checks that values made from numeric type ids belong to the right classes, and that their text
 * and name tables read as expected. The registry tests go from an id through the stored factory to
 * a new value, then ask that value for its id, its parents or its clone. The enumerator tests go
 * from text to number and back, with a shared table, a value's own table or no table. The registry
 * is shared by the whole process, so the test that adds records to it runs in a process of its
 * own.
 */
#include "Component/TypeBool.h"
#include "Component/TypeConstructorArray.h"
#include "Component/TypeEnumerator.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeVector.h"
#include "foundation/String.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tovra::Component;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;

namespace {

// A value class that never registers, so that it keeps the id of TypeBase.
class UnregisteredValue : public TypeBase {
public:
    void ToString(String& out) override { out.Clear(); }
    void FromString(const char*) override {}
    bool Load(Tovra::FileIO::Archive&) override { return true; }
    bool Save(Tovra::FileIO::Archive&) const override { return true; }
};

}  // namespace

TEST(TypeRegistryTest, CreatesEveryCoreTypeByItsIdAndNothingForFreeIds) {
    const int registered[] = {0, 1, 3, 4, 5, 10, 11, 12, 13, 14, 15, 19, 23, 25, 26, 27, 29};
    for (int id : registered) {
        std::unique_ptr<TypeBase> value(TypeBase::CreateByTypeId(id));
        ASSERT_NE(value, nullptr) << "type id " << id;
        EXPECT_EQ(value->typeId, id);
    }
    // These are gaps between the registered ids and numbers beyond both ends, so a lookup that
    // settled for a neighbouring record instead of an exact match would fail here.
    const int unregistered[] = {-1, 2, 6, 7, 8, 9, 16, 17, 18, 20, 21, 24, 28, 30, 1000};
    for (int id : unregistered) {
        EXPECT_EQ(TypeBase::CreateByTypeId(id), nullptr) << "type id " << id;
    }
}

// The value keeps its id in a narrow field: every registered id must come back whole from the value
// the registry makes, and the value must still find its parent.
TEST(TypeRegistryTest, EveryRegisteredValueCarriesItsWholeId) {
    // The walk reads the registry directly, so the core types are registered first. The count
    // check keeps an empty registry from passing the loop with nothing tested.
    TypeBase::RegisterCoreTypes();
    const TypeConstructorArray& registry = TypeConstructorArray::Instance();
    ASSERT_GT(registry.GetCount(), 0);
    for (int i = 0; i < registry.GetCount(); ++i) {
        const TypeConstructorRec& record = registry.GetAt(i);
        // The factory is called without a null check, so a record with a null factory must not be
        // in this process's registry. A factory that returns null is tolerated and skipped.
        std::unique_ptr<TypeBase> value(record.factory());
        if (value == nullptr) {
            continue;
        }
        EXPECT_EQ(value->GetTypeId(), record.typeId);
        // A parent id of -1 marks a record without a parent, which leaves nothing to ask IsKindOf.
        if (record.parentTypeId != -1) {
            EXPECT_TRUE(value->IsKindOf(record.parentTypeId)) << "type id " << record.typeId;
        }
    }
}

TEST(TypeRegistryTest, CreatedVector3StartsAtZero) {
    std::unique_ptr<TypeBase> value(TypeBase::CreateByTypeId(11));
    TypeVector3* vector = dynamic_cast<TypeVector3*>(value.get());
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->value.x, 0.0f);
    EXPECT_EQ(vector->value.y, 0.0f);
    EXPECT_EQ(vector->value.z, 0.0f);
}

TEST(TypeRegistryTest, KindOfFollowsTheParentChain) {
    TypeLayer layer;
    TypeRange range;
    TypeSize2 size;
    UnregisteredValue plain;
    // The layer answers to 27, 26 and 1 but not to 3, which lies on the range's chain (25, 3). The
    // unregistered value answers false even to -1, so having no record does not count as a match.
    struct Case {
        const TypeBase& value;
        int asked;
        bool expected;
    } cases[] = {
        {layer, 27, true}, {layer, 26, true}, {layer, 1, true},   {layer, 3, false},
        {range, 25, true}, {range, 3, true},  {range, 1, false},  {size, 23, true},
        {size, 10, true},  {size, 11, false}, {plain, -1, false}, {plain, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.IsKindOf(c.asked), c.expected) << "type " << c.value.typeId << " asked " << c.asked;
    }
}

TEST(TypeRegistryTest, LayerClonesAsBitMaskAndNeverEqualsItsClone) {
    TypeLayer layer;
    layer.value = 9;
    std::unique_ptr<TypeBase> copy(layer.Clone());
    ASSERT_NE(copy, nullptr);
    // The clone comes back with the parent's id 26 instead of 27, so the cast to TypeLayer gives
    // null while the 9 is carried over. Equals then answers false although both hold the same
    // number.
    EXPECT_EQ(copy->typeId, 26);
    EXPECT_EQ(dynamic_cast<TypeLayer*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<TypeBitMask*>(copy.get())->value, 9);
    EXPECT_FALSE(layer.Equals(*copy));
}

TEST(TypeRegistryTest, RangeCloneKeepsTheValueButNotTheBounds) {
    TypeRange range;
    range.value = 0.75f;
    range.minimum = -1.0f;
    range.maximum = 2.0f;
    std::unique_ptr<TypeBase> copy(range.Clone());
    TypeRange* clone = dynamic_cast<TypeRange*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->value, 0.75f);
    // The source's bounds -1 and 2 are not carried over: the clone has 0 for both, so code that
    // relies on bounds has to set them again after cloning.
    EXPECT_EQ(clone->minimum, 0.0f);
    EXPECT_EQ(clone->maximum, 0.0f);
}

// The records it adds (without a factory) stay in the process-wide registry: a fresh start keeps
// them from the tests that walk it.
TEST(TypeRegistryTest, EqualIdsStayBesideEachOther) {
    TestSupport::InFreshProcess([] {
        TypeBase::RegisterCoreTypes();
        TypeConstructorArray& registry = TypeConstructorArray::Instance();
        // Counting from what is already registered keeps the test valid when core types are added
        // or removed.
        const int before = registry.GetCount();
        registry.Add(nullptr, 5001, 1);
        registry.Add(nullptr, 5001, 1);
        EXPECT_EQ(registry.GetCount(), before + 2);
        // Either of the two records with id 5001 is acceptable, so only the id at the returned
        // index is checked.
        const int index = registry.IndexOf(5001);
        ASSERT_GE(index, 0);
        EXPECT_EQ(registry.GetAt(index).typeId, 5001);
        EXPECT_EQ(registry.IndexOf(5002), -1);
        for (int i = 1; i < registry.GetCount(); ++i) {
            EXPECT_LE(registry.GetAt(i - 1).typeId, registry.GetAt(i).typeId);
        }
    });
}

TEST(TypeEnumeratorTest, ValueOfNamesNumbersAndOtherTexts) {
    TypeEnumerator* table = TypeBool::SharedEnumerator();
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"true", 1}, {"false", 0}, {"12", 12}, {"-3", -1}, {"3a", -1}, {"", -1}, {" 4", -1}};
    // Known names win, and otherwise the text must consist wholly of digits: "12" gives 12, while
    // a sign, a trailing letter, a leading space or no text at all gives -1.
    for (const Case& c : cases) {
        EXPECT_EQ(table->ValueOf(InternString(c.text)), c.expected) << c.text;
    }
    EXPECT_STREQ(table->NameOf(1).GetText(), "true");
    EXPECT_TRUE(table->NameOf(7).IsEmpty());
}

TEST(TypeEnumeratorTest, BoolFromTextIsTrueOnlyForOneAndTrue) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"1", true}, {"true", true}, {"yes", false}, {"2", false}, {"", false}, {"TRUE", false}};
    for (const Case& c : cases) {
        TypeBool value;
        // Starting from the opposite of the expected answer makes a FromString that leaves the
        // value untouched fail.
        value.value = !c.expected;
        value.FromString(c.text);
        EXPECT_EQ(value.value, c.expected) << c.text;
    }
}

TEST(TypeEnumeratorTest, IntReadsThroughItsEnumeratorWhenItHasOne) {
    TypeInt plain;
    // Without an enumerator the leading digits are read and the rest is ignored, so "12abc" gives
    // 12.
    plain.FromString("12abc");
    EXPECT_EQ(plain.value, 12);

    TypeEnumerator modes;
    modes.Add(InternString("Linear"), 0);
    modes.Add(InternString("Exponential"), 2);
    TypeInt named;
    named.SetOwnEnumerator(&modes);
    named.FromString("Exponential");
    EXPECT_EQ(named.value, 2);
    String text;
    named.ToString(text);
    EXPECT_STREQ(text.GetText(), "Exponential");
    // With an enumerator an unknown name stores -1 and does not keep the earlier 2. In the other
    // direction, a number without a name, such as 5, gives empty text.
    named.FromString("Quadratic");
    EXPECT_EQ(named.value, -1);
    named.value = 5;
    named.ToString(text);
    EXPECT_STREQ(text.GetText(), "");
}

TEST(TypeEnumeratorTest, BitNamesOfMasksAndLayers) {
    TypeBitMask mask;
    TypeLayer layer;
    const auto& bits = mask.GetBitNames();
    ASSERT_EQ(bits.size(), 32u);
    EXPECT_STREQ(bits[0].GetText(), "Bit 1");
    EXPECT_STREQ(bits[30].GetText(), "Bit 1073741824");
    // A bit's name carries its mask as a signed 32-bit number, so index 30 reads 1073741824 and
    // index 31 turns negative. Layer names carry the index itself.
    EXPECT_STREQ(bits[31].GetText(), "Bit -2147483648");
    const auto& layers = layer.GetBitNames();
    ASSERT_EQ(layers.size(), 32u);
    EXPECT_STREQ(layers[0].GetText(), "Layer 0 (Default)");
    EXPECT_STREQ(layers[1].GetText(), "Layer 1");
    EXPECT_STREQ(layers[3].GetText(), "Layer 3 (UI)");
    EXPECT_STREQ(layers[31].GetText(), "Layer 31");
    EXPECT_EQ(layer.bitSetName, InternString("Layer"));
}
