#pragma once
// The "Neuron" group: the position and orientation of one bone of the motion-capture suit.
#include "Component/PropertyGroup.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeVector.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Device {

class PropertyNeuron : public Component::PropertyGroup, public Context::ContextObject {
public:
    PropertyNeuron();
    ~PropertyNeuron() override;

    Component::TypeVector3 bonePos;
    Component::TypeQuaternion boneAngle;
    int boneIndex = 0;  // not saved
};

}  // namespace Device
}  // namespace Tovra
