#pragma once
// The "Listener" group: whether this listener is the one heard, its overall gain and its
// distance model.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Object/Sound/TypeDistanceModel.h"

namespace Tovra {
namespace Scene {

class PropertyListener : public Component::PropertyGroup {
public:
    PropertyListener();
    ~PropertyListener() override;

    Component::TypeBool enable;
    Component::TypeFloat gain;
    TypeDistanceModel distanceModel;
};

}  // namespace Scene
}  // namespace Tovra
