#pragma once
// The shape values of the generated primitives and the generated-mesh keys they
// make: the raw-mesh pool builds, caches and shares the geometry of each key.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"
#include "foundation/String.h"

namespace Tovra {
namespace Scene {

class PropertyCube : public Component::PropertyGroup {
public:
    PropertyCube();
    // "<cube>%.2fx%.2fx%.2f" of Width, Height and Depth.
    BasicType::String BuildMeshKey() const;

    Component::TypeFloat width;
    Component::TypeFloat height;
    Component::TypeFloat depth;
    Component::TypeWideString label;  // the property "Name": plain data

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

class PropertyCylinder : public Component::PropertyGroup {
public:
    PropertyCylinder();
    // "<cylinder>" of Radius, Radius and Height with 2 decimals.
    BasicType::String BuildMeshKey() const;

    Component::TypeFloat height;
    Component::TypeFloat radius;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

class PropertySphere : public Component::PropertyGroup {
public:
    PropertySphere();
    // "<icosphere>%.2fx%d", or "<sphere>%.2fx%dx%dx%d" with the cuts and UseRect as 1 or 0.
    BasicType::String BuildMeshKey() const;

    Component::TypeBool useIcosahedron;
    Component::TypeBool useRect;
    Component::TypeInt icosahedronIteration;
    Component::TypeFloat radius;
    Component::TypeInt longitudinalCut;
    Component::TypeInt latitudinalCut;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

}  // namespace Scene
}  // namespace Tovra
