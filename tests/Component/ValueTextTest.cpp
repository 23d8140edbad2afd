/*
 * Checks the text form of component values in both directions. A table drives the main test: each
 * value is written with ToString, compared with a literal, read by a blank object of the same type
 * id and written once more. The remaining tests feed FromString short, overlong, empty or
 * malformed text and check the numbers that come out.
 */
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
#include "foundation/ValueText.h"
#include "foundation/Vector3.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Tovra::Component;
using Tovra::BasicType::String;

namespace {

// The characters are copied into the returned std::string before the local String is destroyed, so
// callers may keep the result.
std::string Text(TypeBase& value) {
    String out;
    value.ToString(out);
    return out.GetText();
}

// The caller owns the object that make returns. The expected text is compared exactly, including
// the ".0" that whole floating-point numbers carry.
struct TextCase {
    const char* name;
    std::function<TypeBase*()> make;  // a value set to something other than its default
    const char* expected;
};

}  // namespace

// Every value type: its text form, and that the text reads back into an equal value.
TEST(ValueTextTest, EveryTypeWritesItsTextAndReadsItBack) {
    const TextCase cases[] = {
        {"String",
         [] {
             auto* v = new TypeString;
             v->value = "Cube 1";
             return v;
         },
         "Cube 1"},
        {"WideString",
         [] {
             auto* v = new TypeWideString;
             // The text is UTF-8 with two letters of two bytes each. The literal is split before
             // the "e" because a hex escape takes in every hex digit that follows, and \x9Fe would
             // no longer fit a char.
             v->FromString(
                 "gr\xC3\xB6\xC3\x9F"
                 "e");
             return v;
         },
         "gr\xC3\xB6\xC3\x9F"
         "e"},
        {"Int",
         [] {
             auto* v = new TypeInt;
             v->value = -42;
             return v;
         },
         "-42"},
        {"BitMask",
         [] {
             auto* v = new TypeBitMask;
             // 5 is 4 + 1, so bits 2 and 0 are set. The text has 32 digits with the highest bit
             // first.
             v->value = 5;
             return v;
         },
         "00000000000000000000000000000101"},
        {"Layer",
         [] {
             auto* v = new TypeLayer;
             // Sets the highest and the lowest bit. As an int this is negative, yet the text must
             // still show the sign bit as a plain leading 1.
             v->value = static_cast<int>(0x80000001u);
             return v;
         },
         "10000000000000000000000000000001"},
        {"Bool",
         [] {
             auto* v = new TypeBool;
             v->value = true;
             return v;
         },
         "true"},
        {"Float",
         [] {
             auto* v = new TypeFloat;
             v->value = 2.5f;
             return v;
         },
         "2.5"},
        {"Range",
         [] {
             auto* v = new TypeRange;
             v->value = 100.0f;
             return v;
         },
         "100.0"},
        {"Double",
         [] {
             auto* v = new TypeDouble;
             v->value = 0.5;
             return v;
         },
         "0.5"},
        {"Vector2",
         [] {
             auto* v = new TypeVector2;
             v->value = Tovra::Math3D::Vector2(1.0f, 2.5f);
             return v;
         },
         "1.0,2.5"},
        {"Size2",
         [] {
             auto* v = new TypeSize2;
             v->value = Tovra::Math3D::Vector2(640.0f, 480.0f);
             return v;
         },
         "640.0,480.0"},
        {"Vector3",
         [] {
             auto* v = new TypeVector3;
             v->value = Tovra::Math3D::Vector3(1.0f, 2.5f, -3.0f);
             return v;
         },
         "1.0,2.5,-3.0"},
        {"Vector4",
         [] {
             auto* v = new TypeVector4;
             v->value = Tovra::Math3D::Vector4(1.0f, 2.0f, 3.0f, 4.0f);
             return v;
         },
         "1.0,2.0,3.0,4.0"},
        {"Color",
         [] {
             auto* v = new TypeColor;
             v->value = Tovra::Math3D::Color(0.5f, 0.25f, 1.0f, 0.0f);
             return v;
         },
         "0.5,0.25,1.0,0.0"},
        {"Quaternion", [] { return new TypeQuaternion; }, "0.0,0.0,0.0"},
        {"Matrix", [] { return new TypeMatrix; },
         "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0"},
        {"Path",
         [] {
             auto* v = new TypePath;
             v->FromString("$project/Assets/a.png");
             return v;
         },
         "$project/Assets/a.png"},
    };
    for (const TextCase& c : cases) {
        std::unique_ptr<TypeBase> value(c.make());
        const std::string text = Text(*value);
        EXPECT_EQ(text, c.expected) << c.name;
        // A blank object of the same type, so what it holds after FromString comes from the text
        // alone.
        std::unique_ptr<TypeBase> reread(TypeBase::CreateByTypeId(value->typeId));
        ASSERT_NE(reread, nullptr) << c.name;
        reread->FromString(text.c_str());
        if (value->typeId != 27) {  // a layer never equals a value of its class (it has no Clone)
            EXPECT_TRUE(reread->Equals(*value)) << c.name;
        }
        // Writing again must give the same text. For the layer, which skips the comparison above,
        // this is the check that its text was read.
        EXPECT_EQ(Text(*reread), text) << c.name;
    }
}

TEST(ValueTextTest, Vector2ReadsMissingFieldsAsZeroAndCutsLongFields) {
    TypeVector2 value;
    value.FromString("5");
    EXPECT_EQ(value.value.x, 5.0f);
    EXPECT_EQ(value.value.y, 0.0f);
    value.FromString("1,2,3");
    EXPECT_EQ(value.value.x, 1.0f);
    EXPECT_EQ(value.value.y, 2.0f);
    // A field longer than 29 characters is cut, never written past its buffer.
    const std::string longField = "1" + std::string(40, '0');
    // The field is 41 characters long. Cut to 29 it is a 1 with 28 zeros, which is 1e28; uncut,
    // 1e40 would be too large for a float. The rest is skipped up to the comma, so 7 still lands
    // in y.
    value.FromString((longField + ",7").c_str());
    EXPECT_EQ(value.value.x, 1e28f);
    EXPECT_EQ(value.value.y, 7.0f);
}

TEST(ValueTextTest, QuaternionTextIsEulerDegrees) {
    TypeQuaternion value;
    value.FromString("0,90,0");
    // A quaternion holds the sine and cosine of half the angle: 90 degrees about y gives sin 45
    // and cos 45, both about 0.7071.
    EXPECT_NEAR(value.value.y, 0.70710677f, 1e-6f);
    EXPECT_NEAR(value.value.w, 0.70710677f, 1e-6f);
    // The angles are parsed and compared with a tolerance, as the way through sine and cosine and
    // back need not give exactly 90.
    const Tovra::Math3D::Vector3 angles = Tovra::BasicType::TextToVector3(Text(value).c_str());
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 90.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);

    // With eulerText off, both reading and writing use the four components as they are, without
    // conversion to degrees.
    value.eulerText = false;
    value.FromString("0,0,1,0");
    EXPECT_EQ(Text(value), "0.0,0.0,1.0,0.0");
}

TEST(ValueTextTest, EmptyMatrixTextIsTheIdentity) {
    TypeMatrix value;
    // Spoils one element off the diagonal, so the test can tell a reset to the identity from a
    // matrix left untouched.
    value.value.m[3] = 7.0f;
    value.FromString("");
    EXPECT_EQ(value.value.m[3], 0.0f);
    EXPECT_EQ(value.value.m[0], 1.0f);
}

TEST(ValueTextTest, NumbersFollowTheCLibraryParsers) {
    TypeInt i;
    i.FromString("not a number");
    EXPECT_EQ(i.value, 0);
    TypeFloat f;
    // The parser takes the longest start that forms a number, 1.5e1, and ignores the "x". Text
    // that has no such start, or is empty, gives 0.
    f.FromString("1.5e1x");
    EXPECT_EQ(f.value, 15.0f);
    TypeDouble d;
    d.FromString("");
    EXPECT_EQ(d.value, 0.0);
}
