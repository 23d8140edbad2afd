/*
 * Holds the start values of the cube, cylinder and sphere and formats them into the keys that name
 * their meshes. Equal keys mean equal geometry, so what goes into a key, and with what precision,
 * decides which shapes are told apart. Each constructor sets its values before it fills the
 * defaults table of its class.
 */
#include "Object/PropertyShapes.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/InternString.h"

#include <iterator>

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using BasicType::String;

namespace {
// Each class has its own table, filled by the first instance that finds it empty.
Component::PropertyDefault cubeDefaults;
Component::PropertyDefault cylinderDefaults;
Component::PropertyDefault sphereDefaults;
}  // namespace

PropertyCube::PropertyCube() {
    name = InternString("Cube");
    key = -1;
    width.value = 1.0f;
    height.value = 1.0f;
    depth.value = 1.0f;
    if (cubeDefaults.IsEmpty())
        BuildDefaults(cubeDefaults);
    defaults = &cubeDefaults;
}

// "Name" is declared as a property like the sizes, but BuildMeshKey leaves it out, so it has no
// effect on the geometry.
int PropertyCube::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"Width", &width, 0, "너비", "Size"},
        {"Height", &height, 0, "높이", "Size"},
        {"Depth", &depth, 0, "깊이", "Size"},
        {"Name", &label, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

// Two decimals limit the precision: widths of 1.001 and 1.004 both print as 1.00 and give the same
// key. The start values give "<cube>1.00x1.00x1.00".
String PropertyCube::BuildMeshKey() const {
    String text;
    text.Format("<cube>%.2fx%.2fx%.2f", width.value, height.value, depth.value);
    return text;
}

PropertyCylinder::PropertyCylinder() {
    name = InternString("Cylinder");
    key = -1;
    height.value = 2.0f;
    radius.value = 1.0f;
    if (cylinderDefaults.IsEmpty())
        BuildDefaults(cylinderDefaults);
    defaults = &cylinderDefaults;
}

int PropertyCylinder::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"Height", &height, 0, "높이"},
        {"Radius", &radius, 0, "반지름", "Size"},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

// The radius is written twice, ahead of the height, so the start values give
// "<cylinder>1.00x1.00x2.00".
String PropertyCylinder::BuildMeshKey() const {
    String text;
    text.Format("<cylinder>%.2fx%.2fx%.2f", radius.value, radius.value, height.value);
    return text;
}

PropertySphere::PropertySphere() {
    name = InternString("Sphere");
    key = -1;
    useIcosahedron.value = false;
    useRect.value = true;
    icosahedronIteration.value = 5;
    radius.value = 1.0f;
    longitudinalCut.value = 40;
    latitudinalCut.value = 30;
    if (sphereDefaults.IsEmpty())
        BuildDefaults(sphereDefaults);
    defaults = &sphereDefaults;
}

int PropertySphere::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"UseIcosahedron", &useIcosahedron, 0, "20면체 사용 여부"},
        {"UseRect", &useRect, 0, "사각형 사용 여부"},
        {"IcosahedronInteration", &icosahedronIteration, 0, "IcosahedronInteration", "Iteration"},
        {"Radius", &radius, 0, "반지름", "Size"},
        {"LongitutionalCut", &longitudinalCut, 0, "원통 면을 세로 자름", "Slice"},
        {"LatitutionalCut", &latitudinalCut, 0, "LatitutionalCut", "Slice"},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

// The start values give "<sphere>1.00x30x40x1", with the latitudinal cut before the longitudinal
// one. With useIcosahedron on they give "<icosphere>1.00x5", and the cuts and useRect no longer
// matter.
String PropertySphere::BuildMeshKey() const {
    String text;
    if (useIcosahedron.value)
        text.Format("<icosphere>%.2fx%d", radius.value, icosahedronIteration.value);
    else
        text.Format("<sphere>%.2fx%dx%dx%d", radius.value, latitudinalCut.value, longitudinalCut.value,
                    useRect.value ? 1 : 0);
    return text;
}

}  // namespace Scene
}  // namespace Tovra
