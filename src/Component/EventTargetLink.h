#pragma once
// The component an event handler property resolved to, let go when that
// component is destroyed.
#include <cstdint>

#include "foundation/InternString.h"

namespace Tovra {
namespace Component {

class ContainerComponent;

class EventTargetLink {
public:
    EventTargetLink() {}
    ~EventTargetLink() { Detach(); }
    EventTargetLink(const EventTargetLink&) = delete;
    EventTargetLink& operator=(const EventTargetLink&) = delete;

    // Id 0 lets the target go; an id that names no component, or one not of
    // className, keeps the target and answers false.
    bool Resolve(uint64_t id, BasicType::InternString className);
    void Detach();
    ContainerComponent* Get() const { return target; }

private:
    static bool OnTargetDestroyed(void* context, ContainerComponent* destroyed);

    ContainerComponent* target = nullptr;
};

}  // namespace Component
}  // namespace Tovra
