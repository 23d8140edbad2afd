#pragma once
// Sending a pointer event to an object (a container): the event operation runs on every GUI
// object among its components.
#include <cstdint>

namespace Tovra {
namespace Component {
class Container;
}
namespace Math3D {
class Vector2;
}
namespace Gui {

enum class GuiEventId {
#define GUI_POINTER_EVENT(name, kind) name,
#include "Sources/GuiPointerEventList.inc"
#undef GUI_POINTER_EVENT
};

// One event and its argument; only the field of the event's argument kind is read.
struct GuiEvent {
    GuiEventId id;
    bool flag = false;
    float amount = 0.0f;
    const Math3D::Vector2* movement = nullptr;
    Component::Container* object = nullptr;
    int32_t value = 0;

    static GuiEvent Plain(GuiEventId id) { return GuiEvent{id}; }
    static GuiEvent Flag(GuiEventId id, bool flag) {
        GuiEvent event{id};
        event.flag = flag;
        return event;
    }
    static GuiEvent Amount(GuiEventId id, float amount) {
        GuiEvent event{id};
        event.amount = amount;
        return event;
    }
    static GuiEvent Movement(GuiEventId id, const Math3D::Vector2* movement) {
        GuiEvent event{id};
        event.movement = movement;
        return event;
    }
    static GuiEvent Object(GuiEventId id, Component::Container* object) {
        GuiEvent event{id};
        event.object = object;
        return event;
    }
    static GuiEvent Value(GuiEventId id, int32_t value) {
        GuiEvent event{id};
        event.value = value;
        return event;
    }
};

// The operation's name, as the GUI object declares it.
const char* GuiEventName(GuiEventId id);

// Calls the event's operation on every EGuiBaseObject component of the container, in component
// order, enabled or not; never on child containers. Null does nothing. An operation may remove
// components or the container itself: the ones gone are skipped, and a removed container gets
// nothing more.
void NotifyGuiObjects(Component::Container* container, const GuiEvent& event);

}  // namespace Gui
}  // namespace Tovra
