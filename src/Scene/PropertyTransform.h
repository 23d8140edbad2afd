#pragma once
// The "Transform" group of a transform group: placement (position, scale, rotation), visibility,
// draw sorting, culling and billboard kind, with the local matrix derived from them.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeInt.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeVector.h"
#include "Scene/TransformValueTypes.h"
#include "foundation/Matrix.h"
#include "foundation/OnDemandMatrix.h"
#include "foundation/Quaternion.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Component {
class PropertyDefault;
}
namespace Scene {

class DrawableComponent;

class PropertyTransform : public Component::PropertyGroup {
public:
    PropertyTransform();
    ~PropertyTransform() override;

    // Rebuilds the local matrix; true.
    bool Apply() override;

    // [extraLocalMatrix x] scaling x rotation (with the billboard turn when active), Position added
    // to the translation row; true when the matrix changed.
    bool UpdateLocalMatrix();
    // Turns the billboard towards the camera (any drawable whose group gives the eye); true when the
    // local matrix was rebuilt.
    bool UpdateBillboard(DrawableComponent* camera);
    // BillboardType went back to None: the billboard turn leaves the local matrix at once.
    bool OnBillboardTypeChanged();

    static Component::PropertyDefault& Defaults();
    int DeclareValues(Component::PropertyDeclaration* out) override;

    Component::TypeBool show;
    Component::TypeVector3 position;
    Component::TypeVector3 scale;
    Component::TypeQuaternion rotation;
    TypeDrawSort sortType;
    Component::TypeInt fixedOrder;
    TypeCullType cullType;
    TypeBillboardType billboardType;

    // Applied first in the local matrix; neither saved nor a property (the headset pose of the
    // default camera in head-mounted mode); made on first write, the identity until then.
    bool extraLocalEnabled;
    Math3D::OnDemandMatrix extraLocalMatrix;
    Math3D::Matrix localMatrix;
    // The orientation towards the last camera; read only while billboardActive.
    Math3D::Quaternion billboardRotation;
    bool billboardActive;

    Context::ContextObject contextObject;
};

// The Hamilton product a (x) b: rotate by b first, then by a.
Math3D::Quaternion HamiltonProduct(const Math3D::Quaternion& a, const Math3D::Quaternion& b);

}  // namespace Scene
}  // namespace Tovra
