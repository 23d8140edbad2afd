/*
 * Implements a byte string that owns a zero-terminated heap buffer, where a null text counts as
 * empty. New contents are mostly built in a second buffer from BeginScratch and swapped in by
 * CommitScratch, so the old text stays readable until the new one is complete. Appends that fit
 * the capacity and TrimRight work in place instead. The searching and cutting methods build on
 * Find, FindLastText and Mid, which measure the text anew with strlen. Formatting goes through one
 * buffer shared by the whole process, so two formatting calls must not overlap.
 */
#include "foundation/String.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/Array.h"

namespace Tovra {
namespace BasicType {

const char EmptyText[1] = {0};

namespace {

// Every formatting operation formats here first; only longer texts touch the heap.
char FormatBuffer[FormatBufferSize];

// Rounds up to a multiple of 8 with room for the terminator: length 7 gives 8, length 8 gives 16.
int RoundCapacity(int length) {
    return (length + 8) / 8 * 8;
}

int TextLength(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Null compares as the empty text, and the result is reduced to -1, 0 or 1.
int CompareBytes(const char* a, const char* b) {
    const int c = std::strcmp(a ? a : EmptyText, b ? b : EmptyText);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

String::String(const char* source) {
    const int length = TextLength(source);
    if (length > 0)
        AssignBytes(source, length);
}

String::String(char c) {
    text = new char[8];
    capacity = 8;
    text[0] = c;
    text[1] = 0;
}

String::String(const String& other) {
    const int length = other.GetLength();
    if (length > 0)
        AssignBytes(other.text, length);
}

// Takes over only the text; a scratch buffer stays with the other string, whose destructor frees
// it.
String::String(String&& other) noexcept
    : text(other.text), capacity(other.capacity), scratchCapacity(0), scratch(nullptr) {
    other.text = nullptr;
    other.capacity = 0;
}

String::~String() {
    delete[] text;
    delete[] scratch;
}

String& String::operator=(const String& other) {
    Assign(other);
    return *this;
}

String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        delete[] text;
        text = other.text;
        capacity = other.capacity;
        other.text = nullptr;
        other.capacity = 0;
    }
    return *this;
}

String& String::operator=(const char* source) {
    AssignText(source);
    return *this;
}

// Drops a scratch buffer that was never committed. The current text is left alone, so callers can
// still copy from it.
char* String::BeginScratch(int size) {
    delete[] scratch;
    scratch = new char[size];
    scratchCapacity = size;
    return scratch;
}

void String::CommitScratch() {
    if (!scratch)
        return;
    // The old text is freed only here, so pointers into it are invalid from this point on.
    delete[] text;
    text = scratch;
    capacity = scratchCapacity;
    scratch = nullptr;
    scratchCapacity = 0;
}

// The bytes need no terminator and may lie inside this string's own text, as they are copied
// before the commit frees it.
void String::AssignBytes(const char* bytes, int length) {
    char* buffer = BeginScratch(RoundCapacity(length));
    std::memcpy(buffer, bytes, length);
    buffer[length] = 0;
    CommitScratch();
}

void String::Assign(const String& other) {
    if (&other == this)
        return;
    AssignText(other.text);
}

void String::AssignText(const char* source) {
    const int length = TextLength(source);
    // An empty source releases both buffers rather than storing a lone terminator.
    if (length == 0) {
        Clear();
        return;
    }
    AssignBytes(source, length);
}

void String::Clear() {
    delete[] text;
    delete[] scratch;
    // The pointers must become null, as the destructor and later assignments delete them again.
    text = nullptr;
    scratch = nullptr;
    capacity = 0;
    scratchCapacity = 0;
}

void String::Append(const String& other) {
    AppendText(other.text);
}

void String::AppendText(const char* added) {
    const int addLength = TextLength(added);
    if (addLength == 0)
        return;
    const int length = GetLength();
    // The extra one is for the terminator. A string without text has capacity 0 and so always
    // takes the path that allocates.
    if (capacity >= length + addLength + 1) {
        // The added text may be this string itself, whose terminator the move overwrites; the
        // length taken beforehand still places the new one. With capacity 8, "ab" appended to
        // itself becomes "abab".
        std::memmove(text + length, added, addLength);
        text[length + addLength] = 0;
        return;
    }
    char* buffer = BeginScratch(RoundCapacity(length + addLength));
    if (length > 0)
        std::memcpy(buffer, text, length);
    std::memcpy(buffer + length, added, addLength);
    buffer[length + addLength] = 0;
    CommitScratch();
}

void String::AppendChar(char c) {
    const int length = GetLength();
    if (capacity >= length + 2) {
        text[length] = c;
        text[length + 1] = 0;
        return;
    }
    // Rounds up for one more character and the terminator: length 7 gives 16 bytes.
    char* buffer = BeginScratch((length + 9) / 8 * 8);
    if (length > 0)
        std::memcpy(buffer, text, length);
    buffer[length] = c;
    buffer[length + 1] = 0;
    CommitScratch();
}

int String::GetLength() const {
    return TextLength(text);
}

char String::GetAt(int index) const {
    if (!text || index < 0 || index >= capacity)
        return 0;
    return text[index];
}

int String::Compare(const String& other) const {
    return CompareBytes(text, other.text);
}

bool String::Equals(const String& a, const String& b) {
    return CompareBytes(a.text, b.text) == 0;
}

bool String::EqualsText(const String& a, const char* source) {
    return CompareBytes(a.text, source) == 0;
}

bool String::IsSameText(const char* source) const {
    return Equals(*this, String(source));
}

bool String::DiffersFromText(const char* source) const {
    return !IsSameText(source);
}

int String::Find(const char* pattern, int start) const {
    // A start equal to the length is refused too, so even an empty pattern finds nothing at the
    // end of the text.
    if (!text || !pattern || start < 0 || start >= GetLength())
        return -1;
    const char* hit = std::strstr(text + start, pattern);
    return hit ? static_cast<int>(hit - text) : -1;
}

int FindLastText(const char* source, const char* pattern) {
    if (!source || !pattern)
        return -1;
    const int length = TextLength(source);
    const size_t patternLength = std::strlen(pattern);
    for (int p = length - 1; p >= 0; --p) {
        // The comparison stops at the terminator of source, so a pattern longer than the rest is a
        // mismatch and not an overrun.
        if (std::strncmp(source + p, pattern, patternLength) == 0)
            return p;
    }
    return -1;
}

// Out-of-range arguments are clamped, and a negative count means up to the end. For "hello",
// Mid(3, 10) gives "lo"; Mid(-2, 3) gives "hel", as raising the start does not shorten the count.
String String::Mid(int start, int count) const {
    String result;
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
        result.AssignBytes(text + start, count);
    return result;
}

// An absent text gives an empty result here too: no caller looks for a marker character.
String String::Left(int n) const {
    return Mid(0, n < 0 ? 0 : n);
}

String String::Right(int n) const {
    const int length = GetLength();
    if (n < 0)
        n = 0;
    if (n > length)
        n = length;
    // With n = 0 the start equals the length, which Mid turns into an empty result.
    return Mid(length - n, -1);
}

// Cuts at the last end marker first, then looks for the last start marker before it: "a/b/c.txt"
// with "/" and "." gives "c". A null marker stands for that end of the text; a marker that does
// not occur gives an empty result.
String String::ExtractBetween(const char* startMarker, const char* endMarker) const {
    const int end = endMarker ? FindLastText(GetText(), endMarker) : GetLength();
    if (end < 0)
        return String();
    String head = Mid(0, end);
    if (!startMarker)
        return head;
    const int start = FindLastText(head.GetText(), startMarker);
    if (start < 0)
        return String();
    return head.Mid(start + TextLength(startMarker), -1);
}

// Takes the first "[" and the first "]" after it, so "x[0][1]" gives "0". An empty result can mean
// empty brackets or none at all.
String String::GetBracketed() const {
    const int open = Find("[", 0);
    if (open < 0)
        return String();
    const int close = Find("]", open + 1);
    if (close < 0)
        return String();
    return Mid(open + 1, close - open - 1);
}

void String::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void String::FormatV(const char* format, va_list args) {
    va_list retry;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(retry, args);
    int length = std::vsnprintf(FormatBuffer, sizeof FormatBuffer, format ? format : EmptyText, args);
    if (length < 0)
        length = 0;
    const char* formatted = FormatBuffer;
    std::unique_ptr<char[]> large;
    // vsnprintf returns the full length without the terminator, so a length equal to the buffer
    // size has already been cut.
    if (length >= FormatBufferSize) {
        // Compiler logs and other long texts do not fit the shared buffer: format them on the heap.
        large.reset(new char[length + 1]);
        std::vsnprintf(large.get(), length + 1, format, retry);
        formatted = large.get();
    }
    va_end(retry);
    // The arguments may point into this string, because its text is replaced only after formatting
    // is done.
    char* buffer = BeginScratch(RoundCapacity(length));
    std::memcpy(buffer, formatted, length);
    buffer[length] = 0;
    CommitScratch();
}

void String::TrimLeft() {
    if (!text)
        return;
    const int length = GetLength();
    int removed = 0;
    // The cast is needed because isspace is undefined for negative values other than EOF, which a
    // plain char can hold for bytes above 127.
    while (removed < length && std::isspace(static_cast<unsigned char>(text[removed])))
        ++removed;
    char* buffer = BeginScratch(RoundCapacity(length - removed));
    // The extra byte copied is the terminator.
    std::memcpy(buffer, text + removed, length - removed + 1);
    CommitScratch();
}

void String::TrimRight() {
    if (!text)
        return;
    int length = GetLength();
    // Shortens in place by moving the terminator forward; the capacity stays for later appends.
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        text[--length] = 0;
}

// Empty fields are kept: "a,,b" gives three entries and "a," gives "a" and an empty one. An empty
// text or an empty separator gives a single entry with the whole text; a null separator leaves out
// untouched.
void String::Split(StringArray& out, const char* separator) const {
    if (!separator)
        return;
    out.Clear();
    const int length = GetLength();
    const int separatorLength = TextLength(separator);
    int position = 0;
    if (separatorLength > 0) {
        while (position < length) {
            const int hit = Find(separator, position);
            if (hit < 0)
                break;
            out.Add(Mid(position, hit - position));
            position = hit + separatorLength;
        }
    }
    out.Add(Mid(position, -1));
}

bool String::SplitAtComma(String& left, String& right) const {
    const int comma = Find(",", 0);
    if (comma < 0)
        return false;
    // Both parts are cut before either output is written, so left or right may be this string.
    // "a,b,c" gives "a" and "b,c".
    String head = Mid(0, comma);
    String tail = Mid(comma + 1, -1);
    left = std::move(head);
    right = std::move(tail);
    return true;
}

// Returns the number of rows filled and leaves the others untouched. Unlike Split, it drops an
// empty field at the very end: "a," gives one field, while "a,,b" gives three.
int SplitCommaFields(const char* source, char (*fields)[CommaFieldSize], int count) {
    if (!source || !fields || count <= 0)
        return 0;
    char field[CommaFieldSize];
    int fieldLength = 0;
    int copied = 0;
    for (const char* p = source;; ++p) {
        const bool atEnd = *p == 0;
        if (atEnd || *p == ',') {
            if (atEnd && fieldLength == 0)
                break;
            field[fieldLength] = 0;
            std::memcpy(fields[copied], field, fieldLength + 1);
            fieldLength = 0;
            // Once all rows are filled, the rest of the source is ignored.
            if (++copied >= count || atEnd)
                break;
            continue;
        }
        // A field longer than the caller's buffer is cut rather than overrunning it.
        if (fieldLength < CommaFieldSize - 1)
            field[fieldLength++] = *p;
    }
    return copied;
}

void String::Replace(String& out, const String& source, const String& from, const String& to) {
    const int sourceLength = source.GetLength();
    const int fromLength = from.GetLength();
    // An empty search text would match without moving forward, and the counting loop would never
    // end.
    if (sourceLength == 0 || fromLength == 0) {
        out.Assign(source);
        return;
    }
    const int toLength = to.GetLength();
    int occurrences = 0;
    // Matches are counted from left to right without overlap: "aaa" holds "aa" once, and replacing
    // it by "b" gives "ba".
    for (int p = source.Find(from.GetText(), 0); p >= 0; p = source.Find(from.GetText(), p + fromLength)) {
        ++occurrences;
    }
    if (occurrences == 0) {
        out.Assign(source);
        return;
    }
    const int resultLength = sourceLength + occurrences * (toLength - fromLength);
    // The result is built apart and assigned last, so out may be the same object as source, from
    // or to.
    std::unique_ptr<char[]> work(new char[RoundCapacity(resultLength)]);
    char* w = work.get();
    int position = 0;
    // Searches source and not the result, so inserted text is never replaced again.
    for (int p = source.Find(from.GetText(), 0); p >= 0; p = source.Find(from.GetText(), position)) {
        std::memcpy(w, source.text + position, p - position);
        w += p - position;
        std::memcpy(w, to.GetText(), toLength);
        w += toLength;
        position = p + fromLength;
    }
    std::memcpy(w, source.text + position, sourceLength - position);
    w += sourceLength - position;
    *w = 0;
    out.AssignText(work.get());
}

String String::Concat(const String& a, const String& b) {
    String result(a);
    result.Append(b);
    return result;
}

String String::ConcatText(const String& a, const char* b) {
    String result(a);
    result.AppendText(b);
    return result;
}

}  // namespace BasicType
}  // namespace Tovra
