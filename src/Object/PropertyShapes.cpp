#include "Object/PropertyShapes.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using BasicType::String;
using Component::Property;

namespace {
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
    AddProperty(new Property("Width", "Size", "", &width, 0, 0, "너비"));
    AddProperty(new Property("Height", "Size", "", &height, 0, 0, "높이"));
    AddProperty(new Property("Depth", "Size", "", &depth, 0, 0, "깊이"));
    AddProperty(new Property("Name", "", "", &label, 0, 0, ""));
    if (cubeDefaults.IsEmpty())
        BuildDefaults(cubeDefaults);
    defaults = &cubeDefaults;
}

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
    AddProperty(new Property("Height", "", "", &height, 0, 0, "높이"));
    AddProperty(new Property("Radius", "Size", "", &radius, 0, 0, "반지름"));
    if (cylinderDefaults.IsEmpty())
        BuildDefaults(cylinderDefaults);
    defaults = &cylinderDefaults;
}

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
    AddProperty(new Property("UseIcosahedron", "", "", &useIcosahedron, 0, 0, "20면체 사용 여부"));
    AddProperty(new Property("UseRect", "", "", &useRect, 0, 0, "사각형 사용 여부"));
    AddProperty(new Property("IcosahedronInteration", "Iteration", "", &icosahedronIteration, 0, 0,
                             "IcosahedronInteration"));
    AddProperty(new Property("Radius", "Size", "", &radius, 0, 0, "반지름"));
    AddProperty(new Property("LongitutionalCut", "Slice", "", &longitudinalCut, 0, 0, "원통 면을 세로 자름"));
    AddProperty(new Property("LatitutionalCut", "Slice", "", &latitudinalCut, 0, 0, "LatitutionalCut"));
    if (sphereDefaults.IsEmpty())
        BuildDefaults(sphereDefaults);
    defaults = &sphereDefaults;
}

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
