#pragma once
// A textured rectangle in the scene: a rigid mesh preset to a unit quad drawn with the flat
// shader. Its record is the plain component record; the default material is never stored.
#include "Object/RigidMesh.h"

namespace Tovra {
namespace UI {

class UIImage : public Scene::RigidMesh {
public:
    static constexpr int kImageRecordVersion = 1;

    UIImage();
    ~UIImage() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Replaces the Mesh path by the quad, acquires the geometry and sets its material to the
    // "Default" and "Flat" shaders with no gloss.
    void OnLoaded() override;

    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();
    static Component::ComponentBase* Create();
};

}  // namespace UI
}  // namespace Tovra
