/*
 * Wraps a file path as a value and leaves parsing, archive form and comparison to Path. The one
 * step it adds is in ToString, which may rewrite the stored path before giving its text.
 */
#include "Component/TypePath.h"

#include "foundation/Archive.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Component {

using namespace BasicType;

namespace {
bool pathRegistered = false;
}  // namespace

TypePath::TypePath() {
    textValue = true;
    RegisterType(19, &TypePath::Create, pathRegistered);
}

TypeBase* TypePath::Create() {
    return new TypePath;
}

void TypePath::ToString(String& out) {
    // An alias or base that is already set is kept. Otherwise project is tried first, and program
    // only when ApplyBestAlias answers false for project.
    if (value.GetAlias().IsEmpty() && value.GetBase() == nullptr) {
        static const InternString project("project");
        static const InternString program("program");
        if (!value.ApplyBestAlias(project)) {
            value.ApplyBestAlias(program);
        }
    }
    out.Assign(value.ToAliasText());
}

void TypePath::FromString(const char* text) {
    value.SetText(text != nullptr ? text : "");
}

TypeBase* TypePath::Clone() const {
    TypePath* copy = new TypePath;
    copy->value.Assign(value);
    return copy;
}

bool TypePath::Load(FileIO::Archive& ar) {
    // Path reads in place here, with no local copy that would keep the old value on failure.
    return value.Load(ar);
}

bool TypePath::Save(FileIO::Archive& ar) const {
    return value.Save(ar);
}

bool TypePath::SamePath(const TypePath& other) const {
    return value.Compare(other.value);
}

}  // namespace Component
}  // namespace Tovra
