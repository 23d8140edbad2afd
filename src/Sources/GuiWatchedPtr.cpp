/*
 * Keeps a watched pointer from outliving its object, using that object's destroyedCallbacks list.
 * Set registers the address of the pointer field as context, and Forget writes null through it.
 */
#include "Sources/GuiWatchedPtr.h"

#include <type_traits>
#include <utility>

#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"

namespace Tovra {
namespace Gui {

namespace {

// The destroyed object's own callback list calls this with the watch as context.
template <class T>
struct DestructionWatch {
    using List = std::remove_reference_t<decltype(std::declval<T&>().destroyedCallbacks)>;

    template <class Arg>
    static bool Forget(void* context, Arg) {
        *static_cast<T**>(context) = nullptr;
        return true;
    }
    static typename List::Function Function() { return &Forget<decltype(ArgOf(&List::Invoke))>; }

private:
    // Never defined: it only lets the compiler deduce the argument type of the list's callbacks.
    template <class Arg>
    static Arg ArgOf(bool (List::*)(Arg));
};

}  // namespace

template <class T>
void WatchedPtr<T>::Set(T* value) {
    if (value == object) {
        return;
    }
    // The old object must drop this address, or its destruction would null a pointer that has
    // moved on.
    if (object != nullptr) {
        object->destroyedCallbacks.Remove(&object);
    }
    object = value;
    if (object != nullptr) {
        object->destroyedCallbacks.Add(&object, DestructionWatch<T>::Function());
    }
}

// Set is defined in this file, so each watched type needs an instantiation here to link.
template class WatchedPtr<Component::Container>;
template class WatchedPtr<Scene::Camera>;
template class WatchedPtr<EGuiBaseObject>;
template class WatchedPtr<EGuiCamera>;
template class WatchedPtr<EGuiCollider>;

}  // namespace Gui
}  // namespace Tovra
