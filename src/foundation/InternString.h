#pragma once

#include "foundation/String.h"

namespace Tovra {
namespace BasicType {

// A name: a pointer to text held for the whole run by the interning pool. Equal names are
// equal pointers; the empty name is null. Dropping a name never touches the pool.
class InternString {
public:
    constexpr InternString() noexcept : text(nullptr) {}
    InternString(const char* source);  // interns the text ("" and null give the empty name)
    InternString(const InternString& other) = default;
    InternString& operator=(const InternString& other) = default;

    void Assign(const InternString& other) { text = other.text; }
    void AssignString(const String& source);

    // The text, or the empty text for the empty name.
    const char* GetText() const { return text ? text : EmptyText; }
    // The pooled pointer itself (null for the empty name); sorted name arrays order by it.
    const char* GetPooled() const { return text; }
    bool IsEmpty() const { return text == nullptr; }

    bool operator==(const InternString& other) const { return text == other.text; }
    bool operator!=(const InternString& other) const { return text != other.text; }

private:
    const char* text;
};

}  // namespace BasicType
}  // namespace Tovra
