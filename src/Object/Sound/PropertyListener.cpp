/*
 * Gives the three listener settings their starting values and publishes them as named properties
 * backed by one shared set of defaults.
 */
#include "Object/Sound/PropertyListener.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Scene {

using Component::Property;

namespace {
Component::PropertyDefault listenerDefaults;
}  // namespace

PropertyListener::PropertyListener() {
    name = EngineNames::Listener;
    key = -1;
    enable.value = false;
    gain.value = 1.0f;
    distanceModel.value = 2;
    AddProperty(new Property(
        "Enable", "", "", &enable, 0, 0,
        "활성화 여부: 동시에 하나만 활성화될 수 있으며, 활성화된 리스너의 설정값이 적용됩니다."));
    AddProperty(new Property("Gain", "", "", &gain, 0, 0, "전체 음량"));
    AddProperty(new Property("DistanceModel", "", "", &distanceModel, 0, 0, "거리에 따른 소리처리 방식"));
    // Filled by the first instance, while the properties still hold the values set above:
    // disabled, gain 1 and distance model 2. The assignments must therefore stay ahead of it.
    if (listenerDefaults.IsEmpty())
        BuildDefaults(listenerDefaults);
    defaults = &listenerDefaults;
}

PropertyListener::~PropertyListener() {}

}  // namespace Scene
}  // namespace Tovra
