#pragma once
// Type id 1038: how a listener's sounds fade with distance. None 0, Inverse 1, Inverse (Clamped) 2,
// Linear 3, Linear (Clamped) 4, Exponent 5, Exponent (Clamped) 6.
#include "Component/TypeInt.h"

namespace Tovra {
namespace Scene {

class TypeDistanceModel : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1038;
    TypeDistanceModel();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

}  // namespace Scene
}  // namespace Tovra
