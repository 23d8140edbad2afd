#pragma once
// The "RigidMesh" group: the Material and Mesh paths of a rigid mesh, the drawer
// with the pooled geometry they name, and the box of that geometry.
#include "Component/PropertyGroup.h"
#include "Component/TypePath.h"
#include "Geometry/HeldBox.h"
#include "Object/RigidMeshDrawer.h"

namespace Tovra {
namespace Scene {

class RigidMesh;

class PropertyRigidMesh : public Component::PropertyGroup {
public:
    PropertyRigidMesh();
    ~PropertyRigidMesh() override;

    // Acquires the geometry of the two paths (with the drawer's own material
    // when the Material path is empty) and takes its box.
    bool Apply() override;

    Component::TypePath material;
    Component::TypePath mesh;
    Renderer::RigidMeshDrawer drawer;
    Geometry::HeldBox localBox;
    RigidMesh* rigidMesh = nullptr;  // the mesh that holds the group

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;

private:
    static bool OnPathChanged(void* context, Component::TypeBase* value);
};

}  // namespace Scene
}  // namespace Tovra
