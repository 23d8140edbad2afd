/*
 * Turns property values into text and parses them back. Every decimal number goes through
 * FloatToText or DoubleToText, which print a fixed number of digits and let TrimTrailingZeros
 * shorten the result; the vector and matrix forms join such pieces with commas. In the other
 * direction ParseFloatFields splits a text into fixed-size fields and converts each one. The
 * functions share no state.
 */
#include "foundation/ValueText.h"

#include "foundation/Matrix.h"
#include "foundation/String.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

namespace Tovra {
namespace BasicType {
namespace {

// Cuts trailing zeros but keeps the digit right behind the point.
String TrimTrailingZeros(const String& text) {
    const char* s = text.GetText();
    const int last = text.GetLength() - 1;
    int i = last;
    // "0.10000000" is cut back to "0.1", while "2.00000000" stops at the zero behind the point and
    // gives "2.0".
    while (i >= 0 && s[i] == '0' && i > 0 && s[i - 1] != '.') {
        --i;
    }
    if (i >= 0 && i < last) {
        return text.Left(i + 1);
    }
    return text;
}

// Reads up to count comma-separated numbers; fields the text does not supply stay 0.
void ParseFloatFields(const char* text, float* out, int count) {
    // There are 16 rows, enough for a matrix, so count must not exceed 16. Clearing them first
    // makes a missing field an empty string, which atof reads as 0.
    char fields[16][CommaFieldSize];
    std::memset(fields, 0, sizeof(fields));
    SplitCommaFields(text, fields, count);
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<float>(std::atof(fields[i]));
    }
}

}  // namespace

String IntToText(int32_t value) {
    String s;
    s.Format("%d", value);
    return s;
}

String UInt64ToText(uint64_t value) {
    String s;
    s.Format("%" PRIu64, value);
    return s;
}

String BitMaskToText(int32_t mask) {
    char bits[33];
    const uint32_t m = static_cast<uint32_t>(mask);
    for (int i = 0; i < 32; ++i) {
        // The first character tests bit 31 and the last bit 0, so 5 gives 29 zeros and then "101".
        bits[i] = (m >> (31 - i)) & 1u ? '1' : '0';
    }
    bits[32] = 0;
    return String(bits);
}

String BoolToText(bool value) {
    return String(value ? "true" : "false");
}

String FloatToText(int32_t precision, float value) {
    String s;
    s.Format("%0.*f", precision == 0 ? 8 : precision, static_cast<double>(value));
    return TrimTrailingZeros(s);
}

String DoubleToText(double value) {
    String s;
    s.Format("%0.*f", 16, value);
    return TrimTrailingZeros(s);
}

String Vector2ToText(float x, float y) {
    String s;
    // The temporary strings live until the end of the whole statement, so their GetText pointers
    // stay valid during Format.
    s.Format("%s,%s", FloatToText(0, x).GetText(), FloatToText(0, y).GetText());
    return s;
}

String Vector3ToText(float x, float y, float z) {
    String s;
    s.Format("%s,%s,%s", FloatToText(0, x).GetText(), FloatToText(0, y).GetText(),
             FloatToText(0, z).GetText());
    return s;
}

String Vector4ToText(float x, float y, float z, float w) {
    return Vector4ToTextPrecision(0, x, y, z, w);
}

String Vector4ToTextPrecision(int32_t precision, float x, float y, float z, float w) {
    String s;
    s.Format("%s,%s,%s,%s", FloatToText(precision, x).GetText(), FloatToText(precision, y).GetText(),
             FloatToText(precision, z).GetText(), FloatToText(precision, w).GetText());
    return s;
}

String MatrixToText(int32_t precision, const Math3D::Matrix& matrix) {
    String s;
    for (int i = 0; i < 16; ++i) {
        if (i > 0) {
            s.AppendChar(',');
        }
        s.Append(FloatToText(precision, matrix.m[i]));
    }
    return s;
}

int32_t TextToBitMask(const char* text) {
    // Unsigned, so that shifting a set top bit out is well defined. "101" builds up as 1, 2, 5; a
    // null text gives 0.
    uint32_t mask = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        mask = (mask << 1) | (*p == '1' ? 1u : 0u);
    }
    return static_cast<int32_t>(mask);
}

Math3D::Vector3 TextToVector3(const char* text) {
    float v[3];
    ParseFloatFields(text, v, 3);
    return Math3D::Vector3(v[0], v[1], v[2]);
}

Math3D::Vector4 TextToVector4(const char* text) {
    float v[4];
    ParseFloatFields(text, v, 4);
    return Math3D::Vector4(v[0], v[1], v[2], v[3]);
}

Math3D::Matrix TextToMatrix(const char* text) {
    Math3D::Matrix matrix;
    // Returns before parsing, which would overwrite all sixteen elements: a short text gets zeros
    // for what it lacks, not identity elements.
    if (!text || !*text) {
        return matrix;
    }
    ParseFloatFields(text, matrix.m, 16);
    return matrix;
}

}  // namespace BasicType
}  // namespace Tovra
