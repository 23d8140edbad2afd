#pragma once

#include "foundation/SortedArray.h"
#include "foundation/String.h"

namespace Tovra {
namespace BasicType {

// One pooled text; InternString pointers point into its buffer, which never moves.
class StringInterningPoolRecord {
public:
    explicit StringInterningPoolRecord(const char* source) : text(source) {}
    virtual ~StringInterningPoolRecord();

    String text;
};

// The process-wide pool of name texts, kept in ascending byte order and never shrinking.
class StringInterningPool : public DataCollection::StringSortedInstanceArray<StringInterningPoolRecord*> {
public:
    static StringInterningPool* Instance();

    // The pooled pointer for the text: null for a null or empty text, else the one record's text.
    const char* Intern(const char* source);

    const char* KeyOf(StringInterningPoolRecord* const& record) const override {
        return record->text.GetText();
    }
};

}  // namespace BasicType
}  // namespace Tovra
