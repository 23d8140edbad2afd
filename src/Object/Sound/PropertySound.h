#pragma once
// The "Sound" group of a sound component: the file and how it plays, the script component that
// hears of finished playbacks, and a small cache of further handles that keep files loaded.
#include <memory>
#include <vector>

#include "Component/EventTargetLink.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypePath.h"

namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Resource {
class ResourceSound;
}
namespace Scene {

class PropertySound : public Component::PropertyGroup {
public:
    PropertySound();
    // Detaches from the event target and deletes the cache handles, releasing their sounds.
    ~PropertySound() override;

    // Drops the oldest cache handles until at most `size` remain.
    void TrimCache(int size);
    // The script component that EventHandler names, or null.
    Component::ContainerComponent* GetEventTarget() const { return eventTarget.Get(); }

    Component::TypeComponent<Component::ComponentBase> eventHandler;
    Component::TypePath soundFilePath;
    Component::TypeBool effect;
    Component::TypeBool repeat;
    Component::TypeFloat volume;
    Component::TypeFloat pitch;
    Component::TypeFloat pan;
    Component::TypeFloat rolloffFactor;
    Component::TypeFloat referenceDistance;
    Component::TypeFloat maxDistance;
    Component::TypeInt soundCacheSize;

    // Extra handles, oldest first.
    std::vector<std::unique_ptr<Resource::ResourceSound>> cache;

private:
    static bool OnCacheSizeChanged(void* group, Component::TypeBase* value);
    static bool OnEventHandlerChanged(void* group, Component::TypeBase* value);

    Component::EventTargetLink eventTarget;
};

}  // namespace Scene
}  // namespace Tovra
