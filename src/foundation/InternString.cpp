/*
 * Turns text into pooled pointers, so that names can later be compared without looking at their
 * characters.
 */
#include "foundation/InternString.h"

#include "foundation/StringInterningPool.h"

namespace Tovra {
namespace BasicType {

InternString::InternString(const char* source) : text(StringInterningPool::Instance()->Intern(source)) {}

void InternString::AssignString(const String& source) {
    text = StringInterningPool::Instance()->Intern(source.GetText());
}

}  // namespace BasicType
}  // namespace Tovra
