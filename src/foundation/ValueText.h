#pragma once

#include <cstdint>

namespace Tovra {
namespace Math3D {
class Vector3;
class Vector4;
class Matrix;
}  // namespace Math3D

namespace BasicType {

class String;

// The text forms in which property values are shown, edited, logged and exchanged with scripts.
// Decimal texts keep at least one digit after the point: 2 gives "2.0", 0.1 gives "0.1".

String IntToText(int32_t value);
String UInt64ToText(uint64_t value);
// 32 characters of "0" and "1", bit 31 first.
String BitMaskToText(int32_t mask);
String BoolToText(bool value);
// precision digits after the point, 0 meaning 8, then trailing zeros trimmed.
String FloatToText(int32_t precision, float value);
// 16 digits after the point, then trailing zeros trimmed.
String DoubleToText(double value);
String Vector2ToText(float x, float y);
String Vector3ToText(float x, float y, float z);
String Vector4ToText(float x, float y, float z, float w);
String Vector4ToTextPrecision(int32_t precision, float x, float y, float z, float w);
// The sixteen elements in memory order, row by row, joined by ",".
String MatrixToText(int32_t precision, const Math3D::Matrix& matrix);

// Each character shifts the mask left and sets the low bit for "1"; more than 32 shift the first out.
int32_t TextToBitMask(const char* text);
// Comma-separated components; missing ones read 0, extra ones are ignored, over-long ones are cut.
Math3D::Vector3 TextToVector3(const char* text);
Math3D::Vector4 TextToVector4(const char* text);
// An empty text gives the identity; otherwise sixteen fields row by row.
Math3D::Matrix TextToMatrix(const char* text);

}  // namespace BasicType
}  // namespace Tovra
