// The GUI's enumerated value types: their items, ids, one registration each, and clones that are
// plain integers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/TypeConstructorArray.h"
#include "Component/TypeEnumerator.h"
#include "Sources/GuiEnumTypes.h"
#include "foundation/MemFile.h"
#include "foundation/Archive.h"
#include "foundation/String.h"

using namespace Tovra;
using BasicType::InternString;
using Component::TypeBase;
using Component::TypeConstructorArray;

namespace {

// The text is copied into a std::string before the local String goes away, so callers can compare
// it freely. Since the argument is a TypeBase reference, one helper serves both the enumerated
// values, which give an item name, and a plain integer clone, which gives digits.
std::string TextOf(TypeBase& value) {
    BasicType::String text;
    value.ToString(text);
    return text.GetText();
}

// How many registry records carry the id and were made by the factory.
int RecordsOf(int typeId, Component::TypeFactory factory) {
    int found = 0;
    const TypeConstructorArray& registry = TypeConstructorArray::Instance();
    for (int i = 0; i < registry.GetCount(); ++i) {
        // The id alone is not enough: many of these types share 0x408, and only the factory
        // pointer tells their records apart.
        if (registry.GetAt(i).typeId == typeId && registry.GetAt(i).factory == factory) {
            // A matching record must name 1 as its parent, the id that a cloned value reports for
            // a plain integer.
            EXPECT_EQ(registry.GetAt(i).parentTypeId, 1);
            ++found;
        }
    }
    return found;
}

}  // namespace

TEST(GuiEnumTypesTest, DirectionHasExactlyDownAndUp) {
    Gui::PropEnumDirection direction;
    Component::TypeEnumerator* items = direction.GetEnumerator();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetCount(), 2);
    EXPECT_EQ(items->ValueOf(InternString("Down")), 0);
    EXPECT_EQ(items->ValueOf(InternString("Up")), 1);
    EXPECT_STREQ(items->NameOf(1).GetText(), "Up");
}

TEST(GuiEnumTypesTest, ClippingTypeSkipsTwo) {
    Gui::PropClippingType clipping;
    Component::TypeEnumerator* items = clipping.GetEnumerator();
    EXPECT_EQ(items->GetCount(), 4);
    EXPECT_EQ(items->ValueOf(InternString("SoftClip")), 3);
    EXPECT_EQ(items->ValueOf(InternString("ConstrainButDontClip")), 4);
    // NameOf goes by value, not by position: the list has four items, so position 2 would hold a
    // name, while value 2 belongs to none and gives an empty one.
    EXPECT_TRUE(items->NameOf(2).IsEmpty());
    // The name is parsed to its number and then printed back, so both directions of the lookup
    // have to agree on 3.
    clipping.FromString("SoftClip");
    EXPECT_EQ(clipping.value, 3);
    EXPECT_EQ(TextOf(clipping), "SoftClip");
}

TEST(GuiEnumTypesTest, IdsAndItemCountsOfEveryType) {
    struct TypeCase {
        std::unique_ptr<TypeBase> value;
        int typeId;
        int items;
        // This is the name of the item with value 0, because a newly made value holds 0 and its
        // text is compared with this field.
        const char* first;
    };
    // Every row after the first two has the id 0x408, so for those types it is the enumerator, not
    // the id, that sets one apart from another.
    TypeCase cases[] = {
        {std::make_unique<Gui::PropEnumSpriteType>(), 0x406, 5, "Simple"},
        {std::make_unique<Gui::PropEnumEventType>(), 0x407, 4, "World_3D"},
        {std::make_unique<Gui::PropEnumProcessEvent>(), 0x408, 2, "Update"},
        {std::make_unique<Gui::PropEnumFillDirection>(), 0x408, 5, "Horizontal"},
        {std::make_unique<Gui::PropEnumFlipType>(), 0x408, 4, "Nothing"},
        {std::make_unique<Gui::PropEnumAnchorUpdate>(), 0x408, 3, "OnEnable"},
        {std::make_unique<Gui::PropEnumAspectRatioSource>(), 0x408, 3, "Free"},
        {std::make_unique<Gui::PropEnumArrangement>(), 0x408, 3, "Horizontal"},
        {std::make_unique<Gui::PropEnumDirection>(), 0x408, 2, "Down"},
        {std::make_unique<Gui::PropEnumSorting>(), 0x408, 5, "None"},
        {std::make_unique<Gui::PropEnumMovement>(), 0x408, 4, "Horizontal"},
        {std::make_unique<Gui::PropEnumDragEffect>(), 0x408, 3, "None"},
        {std::make_unique<Gui::PropClippingType>(), 0x408, 4, "None"},
        {std::make_unique<Gui::PropScalingType>(), 0x408, 3, "Flexible"},
        {std::make_unique<Gui::PropEGuiButtonTweenType>(), 0x408, 4, "None"},
        {std::make_unique<Gui::PropEGuiTweenType>(), 0x408, 4, "None"},
    };
    for (TypeCase& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.value->GetTypeId(), c.typeId);
        EXPECT_TRUE(c.value->IsKindOf(1));
        // The static_cast does no check at run time; it relies on the value being a kind of type
        // 1, the plain integer, as the line above expects.
        EXPECT_EQ(static_cast<Component::TypeInt&>(*c.value).value, 0);
        EXPECT_EQ(c.value->GetEnumerator()->GetCount(), c.items);
        EXPECT_EQ(TextOf(*c.value), c.first);
    }
}

TEST(GuiEnumTypesTest, TwoConstructionsRegisterTheTypeOnce) {
    Gui::PropEnumSpriteType first;
    Gui::PropEnumSpriteType second;
    // Constructing a value is what registers its type here, so this one must exist before its
    // record is counted.
    Gui::PropEnumMovement movement;
    EXPECT_EQ(RecordsOf(0x406, &Gui::PropEnumSpriteType::Create), 1);
    EXPECT_EQ(RecordsOf(0x408, &Gui::PropEnumMovement::Create), 1);
    // The unique_ptr takes over the raw pointer. Id 0x406 suits this lookup because, among the
    // types tested here, only the sprite type has it.
    std::unique_ptr<TypeBase> made(TypeBase::CreateByTypeId(0x406));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeId(), 0x406);
}

TEST(GuiEnumTypesTest, CloneOfScalingTypeIsAPlainInt) {
    Gui::PropScalingType scaling;
    scaling.value = 2;
    EXPECT_EQ(TextOf(scaling), "FixedSizeOnMobiles");
    std::unique_ptr<TypeBase> clone(scaling.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTypeId(), 1);
    EXPECT_EQ(clone->GetEnumerator(), nullptr);
    EXPECT_EQ(TextOf(*clone), "2");
    // The clone has no enumerator to look the name up in, so the text is read as a number and the
    // earlier 2 becomes 0.
    clone->FromString("FixedSize");
    EXPECT_EQ(static_cast<Component::TypeInt&>(*clone).value, 0);
}

TEST(GuiEnumTypesTest, StoredValueOutsideTheListIsKept) {
    Gui::PropEnumFlipType flip;
    flip.value = 17;
    FileIO::MemFile memory;
    {
        // The writing archive ends with this block. Both archives work on the same memory, so it
        // is rewound before the second one reads.
        FileIO::Archive ar(&memory);
        ASSERT_TRUE(flip.Save(ar));
    }
    memory.Rewind();
    Gui::PropEnumFlipType loaded;
    FileIO::Archive ar(&memory);
    ASSERT_TRUE(loaded.Load(ar));
    // The flip type has four items and none has the value 17, yet loading neither rejects nor
    // clamps it; only its text comes out empty.
    EXPECT_EQ(loaded.value, 17);
    EXPECT_EQ(TextOf(loaded), "");
}

TEST(GuiEnumTypesTest, OwnEnumeratorOfTheValueComesFirst) {
    Component::TypeEnumerator own;
    // The direction type itself knows just 0 and 1, so the name for 7 can come only from this
    // list. The list is declared before the value and therefore outlives it.
    own.Add(InternString("Only"), 7);
    Gui::PropEnumDirection direction;
    direction.SetOwnEnumerator(&own);
    direction.value = 7;
    EXPECT_EQ(TextOf(direction), "Only");
}
