#pragma once
// The enumerated integer values of the scene: fog mode, light kind, reach and fall-off, and the
// camera background. Each is a TypeInt with its own type id and a fixed table of names.
#include "Component/TypeInt.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Scene {

// Type id 1001: None 0, Linear 1, Exp 2, Exp2 3.
class TypeFogType : public Component::TypeInt, public Context::ContextObject {
public:
    enum { None = 0, Linear = 1, Exp = 2, Exp2 = 3 };
    TypeFogType();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
    bool Update() override { return false; }
};

// Type id 1002: Directional 1, Point 2, Spot 3.
class TypeLightType : public Component::TypeInt, public Context::ContextObject {
public:
    enum { Directional = 1, Point = 2, Spot = 3 };
    TypeLightType();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
    bool Update() override { return false; }
};

// Type id 1013: Local 1, Global 2.
class TypeLightRange : public Component::TypeInt, public Context::ContextObject {
public:
    enum { Local = 1, Global = 2 };
    TypeLightRange();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
    bool Update() override { return false; }
};

// Type id 1025: Quatratic 0, Exponential 1, Linear 2 (passed to the shaders, never evaluated here).
class TypeLightFallOff : public Component::TypeInt, public Context::ContextObject {
public:
    enum { Quatratic = 0, Exponential = 1, Linear = 2 };
    TypeLightFallOff();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
    bool Update() override { return false; }
};

// Type id 1014: None 0, Wall 1, Sky 2, BackColor 4.
class TypeBackgroundType : public Component::TypeInt, public Context::ContextObject {
public:
    enum { None = 0, Wall = 1, Sky = 2, BackColor = 4 };
    TypeBackgroundType();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
    bool Update() override { return false; }
};

}  // namespace Scene
}  // namespace Tovra
