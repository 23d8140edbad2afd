/*
 * Turns an event id and its argument into a call of the operation of the same name on the GUI
 * components of a container. The enum, the calls and the names are generated from one event list,
 * so an entry added there reaches all three. Receivers are held through watched pointers, and both
 * container and receiver are tested again before each call, because the previous one may have
 * destroyed them.
 */
#include "Sources/GuiPointerEvents.h"

#include <vector>

#include "Component/Container.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiWatchedPtr.h"

namespace Tovra {
namespace Gui {

namespace {

// The list's argument kind is pasted onto this prefix, so a new kind needs its own macro here.
// None expands to nothing, which makes the call one without arguments.
#define GUI_EVENT_ARGUMENT_None(event)
#define GUI_EVENT_ARGUMENT_Flag(event) event.flag
#define GUI_EVENT_ARGUMENT_Amount(event) event.amount
#define GUI_EVENT_ARGUMENT_Movement(event) event.movement
#define GUI_EVENT_ARGUMENT_Object(event) event.object
#define GUI_EVENT_ARGUMENT_Value(event) event.value

void Dispatch(EGuiBaseObject* object, const GuiEvent& event) {
    switch (event.id) {
#define GUI_POINTER_EVENT(name, kind)                   \
    case GuiEventId::name:                              \
        object->name(GUI_EVENT_ARGUMENT_##kind(event)); \
        break;
#include "Sources/GuiPointerEventList.inc"
#undef GUI_POINTER_EVENT
    }
}

}  // namespace

const char* GuiEventName(GuiEventId id) {
    switch (id) {
#define GUI_POINTER_EVENT(name, kind) \
    case GuiEventId::name:            \
        return #name;
#include "Sources/GuiPointerEventList.inc"
#undef GUI_POINTER_EVENT
    }
    // Reached only by a value that is not in the list, since each listed id returns above.
    return "";
}

void NotifyGuiObjects(Component::Container* container, const GuiEvent& event) {
    if (container == nullptr || container->IsRemoved()) {
        return;
    }
    // Gathered first: an operation may add or remove components while the others wait.
    WatchedPtr<Component::Container> holder(container);
    std::vector<WatchedPtr<EGuiBaseObject>> objects;
    objects.reserve(static_cast<size_t>(container->GetComponentCount()));
    for (int i = 0; i < container->GetComponentCount(); ++i) {
        if (auto* object = dynamic_cast<EGuiBaseObject*>(container->GetComponent(i))) {
            objects.emplace_back(object);
        }
    }
    for (const WatchedPtr<EGuiBaseObject>& object : objects) {
        if (holder == nullptr || holder->IsRemoved()) {
            return;
        }
        if (object != nullptr) {
            Dispatch(object, event);
        }
    }
}

}  // namespace Gui
}  // namespace Tovra
