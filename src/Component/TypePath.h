#pragma once

#include "Component/TypeBase.h"
#include "foundation/Path.h"
#include "foundation/String.h"

namespace Tovra {
namespace Component {

// Type id 19: a file reference, stored in the archive form of Path; its text is the aliased form.
class TypePath : public TypeBase {
public:
    TypePath();
    static TypeBase* Create();

    // A path without alias and base is first re-expressed through the project, else the program
    // folder; the stored path changes.
    void ToString(BasicType::String& out) override;
    void FromString(const char* text) override;
    TypeBase* Clone() const override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    const void* GetValuePtr() const override { return &value; }

    // Equal paths have the same base object, alias and relative text; the raw bytes of a Path do not
    // describe its value.
    bool SamePath(const TypePath& other) const;

    FileIO::Path value;
    // The file-dialog filter an editor offers: static text, shared by every value of a type.
    const char* fileFilter = "All Files (*.*)|*.*||";
};

}  // namespace Component
}  // namespace Tovra
