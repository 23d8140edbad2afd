/*
 * Sets up the property group that exposes one bone's position and rotation under fixed property
 * names. The default set is filled while the first group is constructed, and later groups point to
 * that same set.
 */
#include "Device/Motion/PropertyNeuron.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"

namespace Tovra {
namespace Device {

namespace {
Component::PropertyDefault neuronDefaults;
}  // namespace

PropertyNeuron::PropertyNeuron() {
    static const BasicType::InternString groupName("Neuron");
    name = groupName;
    key = -1;
    bonePos.value = Math3D::Vector3(0.0f, 0.0f, 0.0f);
    boneAngle.value = Math3D::Quaternion();
    AddProperty(new Component::Property("NeuronBonePos", "", "", &bonePos, 0, 0, "NeuronBonePos"));
    AddProperty(new Component::Property("NeuronBoneAngle", "", "", &boneAngle, 0, 0, "NeuronBoneAngle"));
    // Comes after the values are set and both properties are added, so the set is built from a
    // complete group.
    if (neuronDefaults.IsEmpty())
        BuildDefaults(neuronDefaults);
    defaults = &neuronDefaults;
}

PropertyNeuron::~PropertyNeuron() {}

}  // namespace Device
}  // namespace Tovra
