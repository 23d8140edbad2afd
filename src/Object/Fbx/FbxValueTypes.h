#pragma once
// The value types of model properties: the three file references (model,
// mesh, animation), the clip values bound to one animation, and the event
// handler's link to a script component.
#include "Component/TypeBool.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "Component/TypePath.h"

namespace Tovra {
namespace Script {
class ScriptComponent;
}
namespace Fbx {

class FbxAnimation;

// Type id 1003: a ".ffbx" model file.
class TypeFbxFile : public Component::TypePath {
public:
    static constexpr int kTypeId = 1003;
    TypeFbxFile();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
};

// Type id 1003 too: a ".fmesh" mesh file. Either factory reads back a path.
class TypeFbxMesh : public Component::TypePath {
public:
    static constexpr int kTypeId = 1003;
    TypeFbxMesh();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
};

// Type id 1026: a ".fani" animation file.
class TypeAnimationFile : public Component::TypePath {
public:
    static constexpr int kTypeId = 1026;
    TypeAnimationFile();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
};

// A bool edited on one animation (its use-clip flag); not registered.
class TypeAnimationBool : public Component::TypeBool {
public:
    explicit TypeAnimationBool(FbxAnimation* edited = nullptr) : animation(edited) {}
    FbxAnimation* animation;
};

// A float edited on one animation (a clip bound); not registered.
class TypeAnimationFloat : public Component::TypeFloat {
public:
    explicit TypeAnimationFloat(FbxAnimation* edited = nullptr) : animation(edited) {}
    FbxAnimation* animation;
};

}  // namespace Fbx

namespace Component {

// The event handler of a model: a script component by id. Its text names the
// component's container, "Name(id)".
template <>
class TypeComponent<Script::ScriptComponent> : public TypeComponentBase {
public:
    explicit TypeComponent(int ownTypeId = kTypeId);
    static TypeBase* Create();
    void ToString(BasicType::String& out) override;
    TypeBase* Clone() const override;
};

}  // namespace Component
}  // namespace Tovra
