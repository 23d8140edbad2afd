// The engine functions of rigid meshes, cubes, spheres and lights, made from their declaration lists.
#include "Object/PrimitiveShapes.h"
#include "Object/RigidMesh.h"
#include "Scene/Light.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Shapes {

QXBoundingBox LocalBox(Scene::Light& light) {
    Geometry::BoundingBox box;
    return ToRecord(light.GetLocalBox(box));
}

}  // namespace Shapes

extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListRigidMesh.inc"
#include "script/QXApiListCube.inc"
#include "script/QXApiListSphere.inc"
#include "script/QXApiListLight.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
