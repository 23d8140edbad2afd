#pragma once
// The path value of a keyframe animation file (".cani").
#include "Component/TypePath.h"

namespace Tovra {
namespace Animation {

// Type id 1028, starting at the "project" folder alias.
class TypeAnimationFile : public Component::TypePath {
public:
    static constexpr int kTypeId = 1028;
    TypeAnimationFile();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    void Assign(const FileIO::Path& path) { value.Assign(path); }
};

}  // namespace Animation
}  // namespace Tovra
