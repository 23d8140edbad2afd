/*
 * Pins how numbers, vectors, masks and matrices are written as text and how such text is read
 * back. Three tests walk tables of cases, with null and empty text among those for the readers.
 * The mask and matrix tests also pass a writer's output to its reader, so a change of format on
 * one side must be matched on the other. The last test feeds the readers fields far longer than
 * any number needs.
 */
#include "foundation/ValueText.h"

#include "foundation/Matrix.h"
#include "foundation/String.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Tovra::BasicType;
using Tovra::Math3D::Matrix;
using Tovra::Math3D::Vector3;
using Tovra::Math3D::Vector4;

// Trailing zeros are dropped, but one decimal always stays: precision 8 writes 1.5 as "1.5", and
// precision 1 writes 7 as "7.0". A precision of 0 does not mean no decimals, since -0.25 keeps
// both of its digits. With precision 3, 1.23456 rounds to "1.235".
TEST(ValueTextTest, ValuesToText) {
    struct Case {
        String text;
        const char* expected;
    } cases[] = {
        {FloatToText(0, 0.1f), "0.1"},
        {FloatToText(0, 100.0f), "100.0"},
        {FloatToText(0, -0.25f), "-0.25"},
        {FloatToText(8, 1.5f), "1.5"},
        {FloatToText(0, 2.0f), "2.0"},
        {FloatToText(0, 0.0f), "0.0"},
        {FloatToText(3, 1.23456f), "1.235"},
        {FloatToText(1, 7.0f), "7.0"},
        {DoubleToText(0.5), "0.5"},
        {DoubleToText(0.1), "0.1"},
        {DoubleToText(-12.0), "-12.0"},
        {Vector2ToText(0.5f, 4.0f), "0.5,4.0"},
        {Vector3ToText(1.0f, 2.5f, -3.0f), "1.0,2.5,-3.0"},
        {Vector4ToText(1.0f, 2.0f, 3.0f, 0.75f), "1.0,2.0,3.0,0.75"},
        {Vector4ToTextPrecision(2, 0.126f, 1.0f, -0.5f, 10.0f), "0.13,1.0,-0.5,10.0"},
        {IntToText(-42), "-42"},
        {IntToText(INT32_MIN), "-2147483648"},
        {UInt64ToText(UINT64_MAX), "18446744073709551615"},
        {UInt64ToText(0), "0"},
        {BoolToText(true), "true"},
        {BoolToText(false), "false"},
        {BitMaskToText(5), "00000000000000000000000000000101"},
        {BitMaskToText(-1), "11111111111111111111111111111111"},
        {BitMaskToText(INT32_MIN), "10000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.expected, c.text.GetText());
    }
}

// Each character shifts the mask left by one and adds 1 only for a '1'. In "1x1" the x therefore
// holds a zero's place: 1, then 2, then 5.
TEST(ValueTextTest, TextToBitMask) {
    struct Case {
        const char* text;
        int32_t mask;
    } cases[] = {
        {"101", 5},
        {"1x1", 5},
        {"00000000000000000000000000000101", 5},
        {"", 0},
        {nullptr, 0},
        {"11111111111111111111111111111111", -1},
        {"100000000000000000000000000000000", 0},  // 33 characters: the leading 1 is shifted out
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mask, TextToBitMask(c.text)) << (c.text ? c.text : "(null)");
    }
    EXPECT_EQ(5, TextToBitMask(BitMaskToText(5).GetText()));
}

// An empty or unreadable field reads 0 and still takes its place, so ",,7" sets only z. Fields
// past the last component are ignored.
TEST(ValueTextTest, TextToVectors) {
    struct Case {
        const char* text;
        Vector3 expected;
    } cases[] = {
        {"1,2", {1, 2, 0}},   {"1,2,3,4", {1, 2, 3}}, {"1.0,2.5,-3.0", {1, 2.5f, -3}},
        {",,7", {0, 0, 7}},   {"abc,2", {0, 2, 0}},   {"", {0, 0, 0}},
        {nullptr, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, TextToVector3(c.text)) << (c.text ? c.text : "(null)");
    }
    EXPECT_EQ(Vector4(1, 2, 3, 4), TextToVector4("1,2,3,4,5"));
    // The missing w reads 0 here, not 1.
    EXPECT_EQ(Vector4(1, 2, 0, 0), TextToVector4("1,2"));
}

TEST(ValueTextTest, TextToMatrix) {
    EXPECT_TRUE(TextToMatrix("").IsIdentity());
    EXPECT_TRUE(TextToMatrix(nullptr).IsIdentity());
    EXPECT_EQ(Matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16),
              TextToMatrix("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"));
    // Missing fields read 0, not the identity's elements.
    EXPECT_EQ(Matrix(1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), TextToMatrix("1,2"));
}

TEST(ValueTextTest, MatrixTextRoundTrip) {
    // These elements are exact in binary and short in decimal, so the trip through text loses
    // nothing.
    const Matrix m(1, 0.5f, -2, 0, 0.25f, 1, 0, 0, 0, 0, 1, 0, 10, -20, 30.5f, 1);
    const String text = MatrixToText(0, m);
    EXPECT_STREQ("1.0,0.5,-2.0,0.0,0.25,1.0,0.0,0.0,0.0,0.0,1.0,0.0,10.0,-20.0,30.5,1.0", text.GetText());
    EXPECT_EQ(m, TextToMatrix(text.GetText()));
}

TEST(ValueTextTest, OverlongFieldsAreCutNotOverrun) {
    // A script or file can hand in any text; a field far beyond the 29-character buffers is cut.
    const std::string longField(1000, '1');
    // Reading must go on after the next comma, not at the digits left over from the cut, or y
    // would not be 2. All 1000 digits together would exceed a float's range.
    const Vector3 v = TextToVector3((longField + ",2,3").c_str());
    EXPECT_FLOAT_EQ(1.1111111e28f, v.x);  // the first 29 digits
    EXPECT_EQ(2.0f, v.y);
    EXPECT_EQ(3.0f, v.z);

    const Vector4 w = TextToVector4(("4," + std::string(1000, ' ') + "5,6," + longField).c_str());
    EXPECT_EQ(4.0f, w.x);
    EXPECT_EQ(0.0f, w.y);  // only blanks survive the cut
    EXPECT_EQ(6.0f, w.z);

    std::string matrixText;
    for (int i = 0; i < 16; ++i) {
        matrixText += std::string(500, '0') + ",";
    }
    // Zeros rather than the identity show that this text was not taken for empty.
    EXPECT_EQ(Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), TextToMatrix(matrixText.c_str()));
}
