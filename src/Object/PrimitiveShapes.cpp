/*
 * Implements three mesh shapes whose geometry is named by a text key made from their shape values.
 * A change to an observed value reaches RebuildObserver, which calls the virtual OnLoaded; the
 * shape then builds its key and hands it to Rebuild, which stores it as the mesh path and applies
 * the property groups. Loading takes the same path from OnLoaded on. Each shape also registers a
 * creator that builds a container with a transform group and the shape in it.
 */
#include "Object/PrimitiveShapes.h"

#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Resource/Material/MaterialFile.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using BasicType::String;

namespace {

// The names are function-local statics, so each is interned on its first use and the same object
// is returned afterwards.
const InternString& CubeName() {
    static const InternString name("Cube");
    return name;
}
const InternString& CylinderName() {
    static const InternString name("Cylinder");
    return name;
}
const InternString& SphereName() {
    static const InternString name("Sphere");
    return name;
}
const InternString& RigidMeshName() {
    static const InternString name("RigidMesh");
    return name;
}
const InternString& CreatorGroup() {
    static const InternString name("3D Object");
    return name;
}

}  // namespace

// The steps depend on each other: the mesh group's Apply reads the path written here, and the
// material can only be looked up once Apply has acquired the geometry.
void PrimitiveShape::Rebuild(const String& key) {
    static const InternString kProject("project");
    meshProperty.mesh.value.SetAliased(kProject, FileIO::Path::NormalizeSeparators(key.GetText()).GetText());
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    Resource::MaterialFile* file = meshProperty.drawer.GetGeometryMaterial();
    // The shared default material has the "Default" pair already and is never changed.
    if (!file || meshProperty.drawer.IsSharedDefault(file))
        return;
    // Both names are assigned before the single notification, so whoever listens to the pixel
    // shader finds the complete pair.
    file->material.vertexShader.value.AssignText("Default");
    file->material.pixelShader.value.AssignText("Default");
    file->material.pixelShader.changed.Invoke(&file->material.pixelShader);
}

// The context is stored as a PrimitiveShape pointer, the type RebuildObserver casts it back to.
void PrimitiveShape::Observe(Component::TypeBase& value) {
    value.changed.Add(this, &RebuildObserver);
}

// The changed value itself is not needed, because OnLoaded builds the key afresh from the current
// values of the actual shape.
bool PrimitiveShape::RebuildObserver(void* context, Component::TypeBase*) {
    static_cast<PrimitiveShape*>(context)->OnLoaded();
    return true;
}

// Returns null without a parent or when the child can't be created. The transform group is created
// before the shape, and OnLoaded runs on the child once both are there.
Component::Container* PrimitiveShape::CreateShape(Component::Container* parent, InternString className) {
    static const InternString kContainer("Container"), kTransformGroup("TransformGroup");
    Component::Container* child = parent ? parent->CreateChild(kContainer) : nullptr;
    if (!child)
        return nullptr;
    child->GetInstance().nameValue.value.AssignText(className.GetText());
    child->CreateComponent(kTransformGroup);
    child->CreateComponent(className);
    child->OnLoaded();
    return child;
}

// The RigidMesh constructor has already added the mesh group, so the cube group comes after it.
// The label is not observed because it is no part of the mesh key.
Cube::Cube() {
    cubeProperty.owner = this;
    cubeProperty.key = -1;
    propertyGroups.Add(&cubeProperty);
    Observe(cubeProperty.width);
    Observe(cubeProperty.height);
    Observe(cubeProperty.depth);
}

InternString Cube::GetClassName() const {
    return CubeName();
}

// RigidMesh is tested by name here, then the test passes straight to DrawableComponent;
// PrimitiveShape has no class name of its own.
bool Cube::IsKindOfClass(InternString className) {
    return className == CubeName() || className == RigidMeshName() ||
           DrawableComponent::IsKindOfClass(className);
}

bool Cube::IsKindOf(InternString className) const {
    return className == CubeName() || className == RigidMeshName() || DrawableComponent::IsKindOf(className);
}

Component::ComponentBase* Cube::Create() {
    return new Cube();
}

// The base OnLoaded is not called, since Rebuild runs the same loop over the groups after it has
// set the path.
void Cube::OnLoaded() {
    Rebuild(cubeProperty.BuildMeshKey());
}

void Cube::RegisterCreator() {
    Component::ContainerSetList::Instance().AddCreator(
        CubeName(), [](Component::Container* parent) { return CreateShape(parent, CubeName()); },
        CreatorGroup());
}

// Both values are part of the key, so both are observed.
Cylinder::Cylinder() {
    cylinderProperty.owner = this;
    cylinderProperty.key = -1;
    propertyGroups.Add(&cylinderProperty);
    Observe(cylinderProperty.radius);
    Observe(cylinderProperty.height);
}

InternString Cylinder::GetClassName() const {
    return CylinderName();
}

bool Cylinder::IsKindOfClass(InternString className) {
    return className == CylinderName() || className == RigidMeshName() ||
           DrawableComponent::IsKindOfClass(className);
}

bool Cylinder::IsKindOf(InternString className) const {
    return className == CylinderName() || className == RigidMeshName() ||
           DrawableComponent::IsKindOf(className);
}

Component::ComponentBase* Cylinder::Create() {
    return new Cylinder();
}

void Cylinder::OnLoaded() {
    Rebuild(cylinderProperty.BuildMeshKey());
}

void Cylinder::RegisterCreator() {
    Component::ContainerSetList::Instance().AddCreator(
        CylinderName(), [](Component::Container* parent) { return CreateShape(parent, CylinderName()); },
        CreatorGroup());
}

// All six values are observed, though the key uses only some of them at a time: with
// useIcosahedron on, a new cut value rebuilds with an unchanged key.
Sphere::Sphere() {
    sphereProperty.owner = this;
    sphereProperty.key = -1;
    propertyGroups.Add(&sphereProperty);
    Observe(sphereProperty.useIcosahedron);
    Observe(sphereProperty.useRect);
    Observe(sphereProperty.icosahedronIteration);
    Observe(sphereProperty.radius);
    Observe(sphereProperty.longitudinalCut);
    Observe(sphereProperty.latitudinalCut);
}

InternString Sphere::GetClassName() const {
    return SphereName();
}

bool Sphere::IsKindOfClass(InternString className) {
    return className == SphereName() || className == RigidMeshName() ||
           DrawableComponent::IsKindOfClass(className);
}

bool Sphere::IsKindOf(InternString className) const {
    return className == SphereName() || className == RigidMeshName() ||
           DrawableComponent::IsKindOf(className);
}

Component::ComponentBase* Sphere::Create() {
    return new Sphere();
}

void Sphere::OnLoaded() {
    Rebuild(sphereProperty.BuildMeshKey());
}

// The lambda captures nothing; it gets the class name from SphereName() when it is called.
void Sphere::RegisterCreator() {
    Component::ContainerSetList::Instance().AddCreator(
        SphereName(), [](Component::Container* parent) { return CreateShape(parent, SphereName()); },
        CreatorGroup());
}

}  // namespace Scene
}  // namespace Tovra
