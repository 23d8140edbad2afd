/*
 * Checks how component values are stored as bytes, converted into one another and compared. A
 * table drives the round trip: a factory builds a value, SaveValue turns it into bytes,
 * TypeBase::CreateByTypeId makes a blank partner from the type id, and LoadFrom feeds it those
 * bytes so that Equals can judge the result. The other tests pin the exact bytes of texts, the
 * conversion in CopyValueTo and what Equals looks at.
 */
#include "Component/ComponentTestSupport.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypePath.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "foundation/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Tovra::Component;
using namespace ComponentTest;
using Tovra::BasicType::String;
using Tovra::FileIO::Archive;
using Tovra::FileIO::MemFile;

namespace {

// The caller owns the object that make returns. The size is a literal that both the written record
// and GetValueSize must match, so the two cannot drift together unnoticed.
struct ArchiveCase {
    const char* name;
    std::function<TypeBase*()> make;
    int size;
};

bool LoadFrom(TypeBase& value, const Bytes& bytes) {
    MemFile file;
    Fill(file, bytes);
    Archive ar(&file);
    return value.Load(ar);
}

}  // namespace

// Every value type writes exactly GetValueSize bytes, reads them back into an equal value, and fails on a
// record cut short.
TEST(ValueArchiveTest, EveryTypeRoundTripsWithItsValueSize) {
    const ArchiveCase cases[] = {
        {"String",
         [] {
             auto* v = new TypeString;
             // Four bytes of length, three characters and a closing zero make 8. An empty string
             // keeps the length and the zero, hence 5 in the next row.
             v->value = "abc";
             return v;
         },
         8},
        {"EmptyString", [] { return new TypeString; }, 5},
        {"WideString",
         [] {
             auto* v = new TypeWideString;
             v->FromString("ab");
             return v;
         },
         10},
        {"Int",
         [] {
             auto* v = new TypeInt;
             v->value = -7;
             return v;
         },
         4},
        {"BitMask",
         [] {
             auto* v = new TypeBitMask;
             v->value = 0x55;
             return v;
         },
         4},
        {"Bool",
         [] {
             auto* v = new TypeBool;
             v->value = true;
             return v;
         },
         1},
        {"Float",
         [] {
             auto* v = new TypeFloat;
             v->value = 3.25f;
             return v;
         },
         4},
        {"Range",
         [] {
             auto* v = new TypeRange;
             v->value = 0.5f;
             return v;
         },
         4},
        {"Double",
         [] {
             auto* v = new TypeDouble;
             v->value = 1.0 / 3.0;
             return v;
         },
         8},
        {"Vector2",
         [] {
             auto* v = new TypeVector2;
             v->value = Tovra::Math3D::Vector2(1.0f, -2.0f);
             return v;
         },
         8},
        {"Size2",
         [] {
             auto* v = new TypeSize2;
             v->value = Tovra::Math3D::Vector2(3.0f, 4.0f);
             return v;
         },
         8},
        {"Vector3",
         [] {
             auto* v = new TypeVector3;
             v->value = Tovra::Math3D::Vector3(1.0f, 2.0f, 3.0f);
             return v;
         },
         12},
        {"Vector4",
         [] {
             auto* v = new TypeVector4;
             v->value = Tovra::Math3D::Vector4(1.0f, 2.0f, 3.0f, 4.0f);
             return v;
         },
         16},
        {"Quaternion",
         [] {
             auto* v = new TypeQuaternion;
             v->value = Tovra::Math3D::Quaternion(0.0f, 0.6f, 0.0f, 0.8f);
             return v;
         },
         16},
        {"Color",
         [] {
             auto* v = new TypeColor;
             v->value = Tovra::Math3D::Color(0.1f, 0.2f, 0.3f, 1.0f);
             return v;
         },
         16},
        {"Matrix",
         [] {
             auto* v = new TypeMatrix;
             v->value.m[12] = 5.0f;
             return v;
         },
         64},
        {"Path",
         [] {
             auto* v = new TypePath;
             // The 8 is "project" with its closing zero and the 6 is "a.png" with its own, each
             // after a four-byte length; one more byte belongs to the path itself. A path without
             // an alias has just one text, so "x" takes 1 + 4 + 2.
             v->FromString("$project/a.png");
             return v;
         },
         1 + 4 + 8 + 4 + 6},
        {"PlainPath",
         [] {
             auto* v = new TypePath;
             v->FromString("x");
             return v;
         },
         1 + 4 + 2},
    };
    for (const ArchiveCase& c : cases) {
        std::unique_ptr<TypeBase> value(c.make());
        const Bytes bytes = SaveValue(*value);
        EXPECT_EQ(static_cast<int>(bytes.size()), c.size) << c.name;
        EXPECT_EQ(value->GetValueSize(), c.size) << c.name;

        // Built from the type id and not by c.make(), so the value can reach it only through the
        // bytes.
        std::unique_ptr<TypeBase> loaded(TypeBase::CreateByTypeId(value->typeId));
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_TRUE(LoadFrom(*loaded, bytes)) << c.name;
        EXPECT_TRUE(loaded->Equals(*value)) << c.name;

        // Half is rounded down, so the cut falls in different places: a Bool keeps 0 of 1 byte,
        // "abc" keeps its 4-byte length but no text, and the empty string keeps 2 of 5 bytes and
        // ends inside the length.
        std::unique_ptr<TypeBase> cut(TypeBase::CreateByTypeId(value->typeId));
        EXPECT_FALSE(LoadFrom(*cut, Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2))) << c.name;
    }
}

TEST(ValueArchiveTest, TextsAreLengthPrefixedAndTerminated) {
    TypeString text;
    text.value = "abc";
    // The length is stored low byte first and leaves out the closing zero.
    EXPECT_EQ(SaveValue(text), (Bytes{3, 0, 0, 0, 'a', 'b', 'c', 0}));
    TypeString empty;
    EXPECT_EQ(SaveValue(empty), (Bytes{0, 0, 0, 0, 0}));
    TypeWideString wide;
    wide.FromString("ab");
    // The length counts characters, not bytes: 2 stands for four bytes of text, followed by a
    // two-byte zero.
    EXPECT_EQ(SaveValue(wide), (Bytes{2, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}));
}

TEST(ValueArchiveTest, CopyValueToGoesThroughTextBetweenTypes) {
    TypeInt seven;
    seven.value = 7;
    TypeFloat f;
    seven.CopyValueTo(f);
    EXPECT_EQ(f.value, 7.0f);

    TypeFloat twoAndAHalf;
    twoAndAHalf.value = 2.5f;
    TypeInt i;
    // The text "2.5" is read by the integer parser, which stops at the point: 2, with no rounding.
    twoAndAHalf.CopyValueTo(i);
    EXPECT_EQ(i.value, 2);

    TypeBool yes;
    yes.value = true;
    // Set to a nonzero number first, so the 0 below shows that the copy wrote to it.
    i.value = 9;
    yes.CopyValueTo(i);
    EXPECT_EQ(i.value, 0);  // "true" is no number for an int without enumerator

    TypeString source;
    source.value = "Hello, world";
    TypeString target;
    source.CopyValueTo(target);
    EXPECT_STREQ(target.value.GetText(), "Hello, world");

    TypeVector3 v;
    v.value = Tovra::Math3D::Vector3(1.0f, 2.0f, 3.0f);
    TypeVector4 w;
    // The text holds three fields, so x, y and z are filled and the missing fourth reads as 0.
    v.CopyValueTo(w);
    EXPECT_EQ(w.value.z, 3.0f);
    EXPECT_EQ(w.value.w, 0.0f);
}

TEST(ValueArchiveTest, EqualsComparesTheValueOnly) {
    TypeString a, b;
    EXPECT_TRUE(a.Equals(b));
    a.value = "abc";
    b.value = "abc";
    EXPECT_TRUE(a.Equals(b));
    // "abc" is a prefix of "abcd", so a comparison that stopped at the shorter text would fail
    // here.
    b.value = "abcd";
    EXPECT_FALSE(a.Equals(b));

    TypeInt one;
    TypeBitMask mask;
    EXPECT_FALSE(one.Equals(mask));  // different types never compare equal
}

TEST(ValueArchiveTest, PathsCompareBaseAliasAndRelativeText) {
    TypePath a, b;
    EXPECT_TRUE(a.Equals(b));
    a.FromString("$project/Assets/a.png");
    b.FromString("$project/Assets/a.png");
    EXPECT_TRUE(a.Equals(b));
    // One part changes at a time: here just the alias, then the alias goes back to $project and
    // just the file name differs.
    b.FromString("$resource/Assets/a.png");
    EXPECT_FALSE(a.Equals(b));
    b.FromString("$project/Assets/b.png");
    EXPECT_FALSE(a.Equals(b));
    std::unique_ptr<TypeBase> copy(a.Clone());
    EXPECT_TRUE(copy->Equals(a));
}
