#pragma once

namespace Tovra {
namespace BasicType {

class String;

// A growable UTF-16 text (16-bit units, as the engine's files store them). The same
// rules as String: null while empty, capacity (n + 8) / 8 * 8 units, scratch-first.
class WideString {
public:
    WideString() noexcept {}
    WideString(const char16_t* text);         // ConstructFromWide
    explicit WideString(const char* utf8);    // ConstructFromNarrow
    explicit WideString(const String& utf8);  // ConstructFromString
    WideString(const WideString& other);
    WideString(WideString&& other) noexcept;
    ~WideString();

    WideString& operator=(const WideString& other);
    WideString& operator=(WideString&& other) noexcept;
    WideString& operator=(const char16_t* text);

    void AssignWide(const char16_t* text);
    void Assign(const WideString& other);
    void Clear();
    void Append(const WideString& other);
    // Makes a scratch buffer of at least size units holding nothing yet.
    char16_t* Reserve(int size);

    const char16_t* GetText() const;
    int GetLength() const;
    int GetCapacity() const { return capacity; }
    int Compare(const WideString& other) const;
    int Find(const char16_t* pattern, int start) const;
    WideString Mid(int start, int count) const;
    WideString Left(int n) const;
    WideString Right(int n) const;
    String ToUtf8String() const;

    bool operator==(const WideString& other) const { return Compare(other) == 0; }
    bool operator!=(const WideString& other) const { return Compare(other) != 0; }

private:
    void CommitScratch();
    void AssignUnits(const char16_t* units, int length);

    char16_t* text = nullptr;
    int capacity = 0;
    int scratchCapacity = 0;
    char16_t* scratch = nullptr;
};

// Length of a wide C text in units (0 for null).
int WideTextLength(const char16_t* text);

String MakeUtf8String(const WideString& text);
String MakeUtf8StringFromWide(const char16_t* text);

}  // namespace BasicType
}  // namespace Tovra
