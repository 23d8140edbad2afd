#pragma once

#include <cstddef>
#include <string>

namespace Tovra {
namespace BasicType {

// Code pages the callers pass to ToNarrowText. Narrow text is UTF-8 on this platform,
// so both give UTF-8.
constexpr int CodePageAnsi = 0;
constexpr int CodePageUtf8 = 65001;

// Number of slots in the conversion ring and size of each slot's fixed buffers.
constexpr int ConversionRingSlots = 10;
constexpr int ConversionBufferSize = 10240;

// Converts UTF-8 to UTF-16 into the next slot of the process-wide conversion ring.
// The pointer stays valid until ten more conversions (in either direction) were made.
const char16_t* ToWideText(const char* utf8);
// Converts UTF-16 to narrow text into the next slot of the same ring.
const char* ToNarrowText(const char16_t* wide, int codePage);

// Converts length bytes of UTF-8 to NUL-terminated UTF-16 in out; false, with out emptied, when
// the bytes hold a NUL, which the terminated text could not carry. Malformed bytes read as U+FFFD.
bool Utf8ToWideRefusingNul(const char* utf8, size_t length, std::u16string& out);

// Writes text to the debugger output (standard error on this platform).
void DebugOut(const char* text);

}  // namespace BasicType
}  // namespace Tovra
