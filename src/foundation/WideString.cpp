/*
 * Holds a zero-terminated text of 16-bit units on the heap. No length is stored: GetLength counts
 * up to the terminator each time. New contents are built in a scratch buffer from Reserve, and
 * CommitScratch then frees the old text and puts the scratch in its place. Because the old text
 * lives until that moment, a source may point into the very string being changed.
 */
#include "foundation/WideString.h"

#include <cstring>

#include "foundation/String.h"
#include "foundation/TextConversion.h"

namespace Tovra {
namespace BasicType {

namespace {

const char16_t EmptyWideText[1] = {0};

// Rounds up to a multiple of 8 and always leaves room for the terminator: length 7 gives 8, length
// 8 gives 16.
int WideRoundCapacity(int length) {
    return (length + 8) / 8 * 8;
}

// Null counts as empty. The order is by unit value, without regard to case or language, so
// surrogate pairs sort before units from 0xE000 up.
int CompareUnits(const char16_t* a, const char16_t* b) {
    if (!a)
        a = EmptyWideText;
    if (!b)
        b = EmptyWideText;
    while (*a && *a == *b)
        ++a, ++b;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

}  // namespace

int WideTextLength(const char16_t* text) {
    int n = 0;
    if (text) {
        while (text[n])
            ++n;
    }
    return n;
}

WideString::WideString(const char16_t* source) {
    AssignWide(source);
}

WideString::WideString(const char* utf8) {
    AssignWide(ToWideText(utf8));
}

WideString::WideString(const String& utf8) {
    AssignWide(ToWideText(utf8.GetText()));
}

WideString::WideString(const WideString& other) {
    AssignWide(other.text);
}

// Only the text moves. A scratch buffer of other stays with it and is freed by its destructor.
WideString::WideString(WideString&& other) noexcept : text(other.text), capacity(other.capacity) {
    other.text = nullptr;
    other.capacity = 0;
}

WideString::~WideString() {
    delete[] text;
    delete[] scratch;
}

WideString& WideString::operator=(const WideString& other) {
    Assign(other);
    return *this;
}

WideString& WideString::operator=(WideString&& other) noexcept {
    // Without this check a move onto itself would free the text it is about to take.
    if (this != &other) {
        delete[] text;
        text = other.text;
        capacity = other.capacity;
        other.text = nullptr;
        other.capacity = 0;
    }
    return *this;
}

WideString& WideString::operator=(const char16_t* source) {
    AssignWide(source);
    return *this;
}

// Drops an earlier scratch buffer but leaves the text untouched until CommitScratch. The size must
// already count the terminator: 9 units give a buffer of 16.
char16_t* WideString::Reserve(int size) {
    delete[] scratch;
    scratchCapacity = (size + 7) / 8 * 8;
    scratch = new char16_t[scratchCapacity];
    return scratch;
}

void WideString::CommitScratch() {
    if (!scratch)
        return;
    delete[] text;
    text = scratch;
    capacity = scratchCapacity;
    scratch = nullptr;
    scratchCapacity = 0;
}

// Expects length above 0 and copies exactly that many units, so units needs no terminator of its
// own; Mid relies on this to cut out of the middle of a text.
void WideString::AssignUnits(const char16_t* units, int length) {
    char16_t* buffer = Reserve(WideRoundCapacity(length));
    std::memcpy(buffer, units, sizeof(char16_t) * length);
    buffer[length] = 0;
    CommitScratch();
}

void WideString::AssignWide(const char16_t* source) {
    const int length = WideTextLength(source);
    // Null and empty sources both end up as a null text, so no buffer is kept for an empty string.
    if (length == 0) {
        Clear();
        return;
    }
    AssignUnits(source, length);
}

void WideString::Assign(const WideString& other) {
    if (&other != this)
        AssignWide(other.text);
}

void WideString::Clear() {
    delete[] text;
    delete[] scratch;
    text = nullptr;
    scratch = nullptr;
    capacity = 0;
    scratchCapacity = 0;
}

void WideString::Append(const WideString& other) {
    const int addLength = other.GetLength();
    if (addLength == 0)
        return;
    const int length = GetLength();
    const int total = length + addLength;
    // The 1 is for the terminator. With length 5 and capacity 8, adding 2 units needs 8 and
    // happens in place; adding 3 needs 9 and moves to a buffer of 16. Both lengths are taken
    // before anything is written, so a string can be appended to itself.
    if (capacity >= total + 1) {
        std::memmove(text + length, other.text, sizeof(char16_t) * addLength);
        text[total] = 0;
        return;
    }
    char16_t* buffer = Reserve(total + 1);
    if (length > 0)
        std::memcpy(buffer, text, sizeof(char16_t) * length);
    std::memcpy(buffer + length, other.text, sizeof(char16_t) * addLength);
    buffer[total] = 0;
    CommitScratch();
}

const char16_t* WideString::GetText() const {
    return text ? text : EmptyWideText;
}

int WideString::GetLength() const {
    return WideTextLength(text);
}

int WideString::Compare(const WideString& other) const {
    return CompareUnits(text, other.text);
}

// Compares units exactly and gives an index from the start of the text, not from start: "bc" in
// "abcabc" from 2 is found at 4. An empty pattern matches at start, but an empty text always gives
// -1.
int WideString::Find(const char16_t* pattern, int start) const {
    const int length = GetLength();
    if (!text || !pattern || start < 0 || start >= length)
        return -1;
    const int patternLength = WideTextLength(pattern);
    for (int p = start; p + patternLength <= length; ++p) {
        if (std::memcmp(text + p, pattern, sizeof(char16_t) * patternLength) == 0)
            return p;
    }
    return -1;
}

// Clamps instead of failing: from "abcdef", start 4 and count 10 give "ef". A negative count means
// all that is left, and a negative start becomes 0 without shortening count.
WideString WideString::Mid(int start, int count) const {
    WideString result;
    const int length = GetLength();
    if (length == 0)
        return result;
    if (start < 0)
        start = 0;
    if (start > length)
        start = length;
    if (count < 0 || count > length - start)
        count = length - start;
    if (count > 0)
        result.AssignUnits(text + start, count);
    return result;
}

// As for String, an absent text gives an empty result rather than a marker character.
WideString WideString::Left(int n) const {
    // A negative n has to become 0 here, since Mid would take it as the whole text.
    return Mid(0, n < 0 ? 0 : n);
}

WideString WideString::Right(int n) const {
    const int length = GetLength();
    if (n < 0)
        n = 0;
    if (n > length)
        n = length;
    // The -1 asks Mid for everything up to the end; with n at 0 the start equals the length and
    // the result is empty.
    return Mid(length - n, -1);
}

String WideString::ToUtf8String() const {
    if (!text)
        return String();
    return String(ToNarrowText(text, CodePageUtf8));
}

String MakeUtf8String(const WideString& text) {
    return text.ToUtf8String();
}

String MakeUtf8StringFromWide(const char16_t* text) {
    if (!text)
        return String();
    return String(ToNarrowText(text, CodePageUtf8));
}

}  // namespace BasicType
}  // namespace Tovra
