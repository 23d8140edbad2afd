#pragma once
// Type id 1023: which image stream of the camera goes into the texture. None 0, Color 1, Depth 2,
// Overlay 3, Chromakey 4.
#include "Component/TypeInt.h"

namespace Tovra {
namespace Device {

class TypeKinectImageType : public Component::TypeInt {
public:
    static constexpr int kTypeId = 1023;
    enum { None = 0, Color = 1, Depth = 2, Overlay = 3, Chromakey = 4 };

    TypeKinectImageType();
    static Component::TypeBase* Create();
    Component::TypeBase* Clone() const override;
    Component::TypeEnumerator* GetEnumerator() const override;
};

}  // namespace Device
}  // namespace Tovra
