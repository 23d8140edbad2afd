/*
 * Hands the GUI events that reach an object to callbacks stored on the component, one per kind of
 * event, with the owning container as first argument. GetOrCreateEventListener is the way in: it
 * supplies the listener on which a caller then sets callbacks. The component adds no fields of its
 * own to the saved record beyond a version number.
 */
#include "Sources/GuiEventListener.h"

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Sources/GuiComponents.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

// A callback may replace itself (a slider re-installing its handlers): it runs from a copy.
template <class Callback, class... Args>
void CallListener(const Callback& callback, Args... args) {
    // An event with no callback set is dropped silently.
    if (callback) {
        Callback running = callback;
        running(args...);
    }
}

}  // namespace

// The version goes before the base class's data, and Load reads them in the same order.
bool EGuiEventListener::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return RigidMesh::Save(ar);
}

bool EGuiEventListener::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    // A missing or rejected version stops the load before the base class reads anything.
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 75, "Sources\\EGuiEventListener")) {
        return false;
    }
    return RigidMesh::Load(ar);
}

InternString EGuiEventListener::ClassName() {
    return EngineNames::EGuiEventListener;
}

// The nearer ancestors are named here and the rest is left to DrawableComponent. IsKindOf repeats
// the same names, so a change to one belongs in both.
bool EGuiEventListener::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiEventListener || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiEventListener::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiEventListener || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiEventListener::GetClassName() const {
    return EngineNames::EGuiEventListener;
}

Component::ComponentBase* EGuiEventListener::Create() {
    return new EGuiEventListener;
}

void EGuiEventListener::OnClick() {
    CallListener(onClick, owner);
}
void EGuiEventListener::OnDoubleClick() {
    CallListener(onDoubleClick, owner);
}
void EGuiEventListener::OnHover(bool entering) {
    CallListener(onHover, owner, entering);
}
void EGuiEventListener::OnPress(bool pressed) {
    CallListener(onPress, owner, pressed);
}
void EGuiEventListener::OnSelect(bool selected) {
    CallListener(onSelect, owner, selected);
}
void EGuiEventListener::OnScroll(float amount) {
    CallListener(onScroll, owner, amount);
}
void EGuiEventListener::OnDragStart() {
    CallListener(onDragStart, owner);
}
void EGuiEventListener::OnDrag(const Math3D::Vector2* movement) {
    // The movement is copied, so a callback may keep it after the event; a null pointer arrives as
    // a default Vector2.
    CallListener(onDrag, owner, movement != nullptr ? *movement : Math3D::Vector2());
}
// The other container is not passed on here or in OnDragOut; OnDrop does pass the dragged one.
void EGuiEventListener::OnDragOver(Container*) {
    CallListener(onDragOver, owner);
}
void EGuiEventListener::OnDragOut(Container*) {
    CallListener(onDragOut, owner);
}
void EGuiEventListener::OnDragEnd() {
    CallListener(onDragEnd, owner);
}
void EGuiEventListener::OnDrop(Container* dragged) {
    CallListener(onDrop, owner, dragged);
}
void EGuiEventListener::ReservedEventB(int32_t value) {
    CallListener(onReservedB, owner, value);
}
void EGuiEventListener::ReservedEventC(bool value) {
    CallListener(onReservedC, owner, value);
}

// Asking twice for the same container gives the existing listener, so callbacks set earlier
// survive. The result is null for a null container, or when the component created is not an
// EGuiEventListener.
EGuiEventListener* GetOrCreateEventListener(Component::Container* container) {
    if (container == nullptr) {
        return nullptr;
    }
    if (EGuiEventListener* listener = GetComponent<EGuiEventListener>(container)) {
        return listener;
    }
    return dynamic_cast<EGuiEventListener*>(container->CreateComponent(EGuiEventListener::ClassName()));
}

}  // namespace Gui
}  // namespace Tovra
