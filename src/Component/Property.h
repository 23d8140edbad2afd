#pragma once

#include "foundation/InternString.h"

#include <cstdint>

namespace Tovra {
namespace FileIO {
class Archive;
}  // namespace FileIO

namespace Component {

class TypeBase;

// A named, typed editable value of a property group. Declared properties borrow a value that is a field
// of their group or component; dynamic properties (made by loading) own theirs.
class Property {
public:
    Property();
    // The declaring form: the value is borrowed; a null name leaves that name empty.
    Property(const char* name, const char* hint, const char* unit, TypeBase* value, uint8_t attributeFlag,
             int key, const char* description);
    virtual ~Property();
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    // The Property record (version 2). Load fails on a newer record, a short read, a value type that
    // no factory creates, or a record without a value to read.
    virtual bool Load(FileIO::Archive& ar);
    virtual bool Save(FileIO::Archive& ar) const;

    // The small members last: a property is made for every value of every object.
    BasicType::InternString name;
    TypeBase* value;
    BasicType::InternString hint;
    BasicType::InternString unit;
    const char* description;
    int key;
    uint8_t attributeFlag;
    bool ownsValue;
};

}  // namespace Component
}  // namespace Tovra
