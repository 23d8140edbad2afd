#pragma once

#include <cstdarg>

namespace Tovra {
namespace DataCollection {
template <class T, class ArgT>
class Array;
}

namespace BasicType {

class String;

// Every reader of an absent text sees this shared empty text.
extern const char EmptyText[1];

// Size of the shared buffer in which formatting happens before the result is copied.
constexpr int FormatBufferSize = 10240;
// Size of each field buffer that SplitCommaFields fills (29 characters and the terminator).
constexpr int CommaFieldSize = 30;

using StringArray = DataCollection::Array<String, const String&>;

// A growable text of 8-bit characters (UTF-8 where it meets wide text). The text is
// null while empty; a non-empty text of length n lives in a buffer of (n + 8) / 8 * 8.
// Operations that replace the text build it in a scratch buffer first, so the source
// of an assignment or append may be the string's own text.
class String {
public:
    String() noexcept {}
    String(const char* text);  // ConstructFromText: null or "" gives the empty string
    explicit String(char c);   // ConstructFromChar
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);

    void Assign(const String& other);
    void AssignText(const char* text);
    void Clear();

    void Append(const String& other);
    void AppendText(const char* text);
    void AppendChar(char c);

    const char* GetText() const { return text ? text : EmptyText; }
    int GetLength() const;
    int GetCapacity() const { return capacity; }
    char GetAt(int index) const;
    bool IsNotEmpty() const { return text && text[0] != 0; }

    int Compare(const String& other) const;
    static bool Equals(const String& a, const String& b);
    static bool EqualsText(const String& a, const char* text);
    bool IsSameText(const char* text) const;
    bool DiffersFromText(const char* text) const;

    int Find(const char* pattern, int start) const;
    String Mid(int start, int count) const;
    String Left(int n) const;
    String Right(int n) const;
    String ExtractBetween(const char* startMarker, const char* endMarker) const;
    String GetBracketed() const;

    // printf-style; texts longer than the shared format buffer are formatted on the heap.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    void TrimLeft();
    void TrimRight();

    void Split(StringArray& out, const char* separator) const;
    bool SplitAtComma(String& left, String& right) const;

    static void Replace(String& out, const String& source, const String& from, const String& to);
    static String Concat(const String& a, const String& b);
    static String ConcatText(const String& a, const char* b);

    bool operator==(const String& other) const { return Equals(*this, other); }
    bool operator!=(const String& other) const { return !Equals(*this, other); }

private:
    char* BeginScratch(int size);
    void CommitScratch();
    void AssignBytes(const char* bytes, int length);

    char* text = nullptr;
    int capacity = 0;
    int scratchCapacity = 0;
    char* scratch = nullptr;
};

// Index of the last position at which pattern occurs in text, -1 when none.
int FindLastText(const char* text, const char* pattern);

// Splits text at "," into up to count buffers of CommaFieldSize bytes; longer fields are
// cut to fit. A trailing empty field is not copied; buffers behind the last copied one
// keep their contents. Returns the number of fields copied.
int SplitCommaFields(const char* text, char (*fields)[CommaFieldSize], int count);

}  // namespace BasicType
}  // namespace Tovra
