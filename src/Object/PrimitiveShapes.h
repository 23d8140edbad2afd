#pragma once
// Rigid meshes whose mesh is generated from a few shape values: each value
// change rebuilds the generated-mesh key, which the raw-mesh pool turns into
// shared geometry. All three force their material onto the "Default" shaders.
#include "Object/PropertyShapes.h"
#include "Object/RigidMesh.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {

// What the three shapes share: the rebuild from a key and its observer.
class PrimitiveShape : public RigidMesh {
public:
    // Writes the key into the Mesh path, re-acquires the geometry and resets
    // the geometry's material to the "Default" shader pair.
    void Rebuild(const BasicType::String& key);

protected:
    void Observe(Component::TypeBase& value);
    // Builds a child container named after the class, with a transform group
    // and then the shape.
    static Component::Container* CreateShape(Component::Container* parent, BasicType::InternString className);

private:
    static bool RebuildObserver(void* context, Component::TypeBase* value);
};

class Cube : public PrimitiveShape {
public:
    Cube();
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnLoaded() override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    // "Cube" in the creator group "3D Object".
    static void RegisterCreator();

    PropertyCube cubeProperty;
};

class Cylinder : public PrimitiveShape {
public:
    Cylinder();
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnLoaded() override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static void RegisterCreator();

    PropertyCylinder cylinderProperty;
};

class Sphere : public PrimitiveShape {
public:
    Sphere();
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnLoaded() override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static void RegisterCreator();

    PropertySphere sphereProperty;
};

}  // namespace Scene
}  // namespace Tovra
