/*
 * Sets up a path value that starts at the project folder alias and offers animation files, and
 * lets it be created by type id or cloned.
 */
#include "Object/Animation/TypeAnimationFile.h"

#include "foundation/InternString.h"

namespace Tovra {
namespace Animation {

namespace {
bool animationFileRegistered = false;
}

TypeAnimationFile::TypeAnimationFile() {
    value.SetAliased(BasicType::InternString("project"), "");
    fileFilter = "Custom Animation Files |*.cani|All Files (*.*)|*.*||";
    RegisterType(kTypeId, &TypeAnimationFile::Create, animationFileRegistered);
}

Component::TypeBase* TypeAnimationFile::Create() {
    return new TypeAnimationFile;
}

Component::TypeBase* TypeAnimationFile::Clone() const {
    TypeAnimationFile* copy = new TypeAnimationFile;
    // The constructor has set the filter already, so the path is what remains to copy.
    copy->value.Assign(value);
    return copy;
}

}  // namespace Animation
}  // namespace Tovra
