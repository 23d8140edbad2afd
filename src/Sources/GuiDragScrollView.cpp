/*
 * Passes a widget's press, drag and scroll input on to a scroll view, normally the nearest one at
 * or above its container. Two references are kept: view receives the input, while activeView
 * remembers the one last settled on, so a difference between them reveals a call to SetView. The
 * searched flag tells whether the view came from the hierarchy and may therefore be replaced by a
 * new search. Searching begins with Start; later enabling and the end of a press can repeat it.
 */
#include "Sources/GuiDragScrollView.h"

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiScrollView.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector2.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

InternString EGuiDragScrollView::ClassName() {
    return EngineNames::EGuiDragScrollView;
}

bool EGuiDragScrollView::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiDragScrollView || EGuiBaseObject::IsKindOfClass(className);
}

bool EGuiDragScrollView::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiDragScrollView || EGuiBaseObject::IsKindOf(className);
}

InternString EGuiDragScrollView::GetClassName() const {
    return EngineNames::EGuiDragScrollView;
}

Component::ComponentBase* EGuiDragScrollView::Create() {
    return new EGuiDragScrollView;
}

EGuiScrollView* EGuiDragScrollView::FindScrollViewAbove(Component::Container* container) {
    for (Component::Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (EGuiScrollView* found = GetComponent<EGuiScrollView>(c)) {
            return found;
        }
    }
    return nullptr;
}

// Leaves activeView and searched as they are; the next OnPress or search reconciles them.
void EGuiDragScrollView::SetView(EGuiScrollView* scrollView) {
    view = scrollView;
}

EGuiScrollView* EGuiDragScrollView::GetView() const {
    return static_cast<EGuiScrollView*>(view.Get());
}

EGuiScrollView* EGuiDragScrollView::GetActiveView() const {
    return static_cast<EGuiScrollView*>(activeView.Get());
}

bool EGuiDragScrollView::ContainerEnabled() const {
    return owner != nullptr && owner->GetInstance().enabled.value;
}

// A view set by hand survives the search unless it is null or searched is still true. If it
// happens to be the one found above, it counts as searched from then on and follows the hierarchy
// again.
void EGuiDragScrollView::FindViewAbove() {
    EGuiScrollView* found = FindScrollViewAbove(owner);
    if (view == nullptr || (searched && found != GetView())) {
        view = found;
        activeView = found;
        searched = true;
        return;
    }
    activeView = view;
    if (GetView() == found) {
        searched = true;
    }
}

void EGuiDragScrollView::Start() {
    started = true;
    FindViewAbove();
}

void EGuiDragScrollView::OnEnable() {
    transform = owner != nullptr && owner->GetComponentCount() > 0
                    ? dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0))
                    : nullptr;
    // Before Start nothing is searched, since Start does it; afterwards a hand-set view that is
    // still active is left alone.
    if (started && (searched || activeView == nullptr)) {
        FindViewAbove();
    }
}

void EGuiDragScrollView::OnDisable() {
    // Releases the view so that it is not left pressed by a widget that can no longer report the
    // release. Clearing activeView makes the next OnEnable search again.
    if (pressed && activeView != nullptr) {
        GetActiveView()->Press(false);
        activeView = nullptr;
    }
}

void EGuiDragScrollView::OnPress(bool isPressed) {
    pressed = isPressed;
    // If the search found A and SetView then chose B, activeView is A and view is B: B is adopted
    // and searched cleared, so the release below does not swap B for whatever lies above.
    if (searched && activeView.Get() != view.Get()) {
        activeView = view;
        searched = false;
    }
    EGuiScrollView* target = GetView();
    if (target == nullptr || !IsEnabled() || !ContainerEnabled()) {
        return;
    }
    // On release the current view is told first, and only then may the search replace it;
    // otherwise the new view would get a release for a press it never saw.
    target->Press(isPressed);
    if (!isPressed && searched) {
        // The widget may have moved under another view during the press.
        EGuiScrollView* found = FindScrollViewAbove(owner);
        view = found;
        activeView = found;
    }
}

// The movement is not forwarded, as Drag takes no argument.
void EGuiDragScrollView::OnDrag(const Math3D::Vector2* movement) {
    (void)movement;
    if (EGuiScrollView* target = GetView()) {
        if (ContainerEnabled()) {
            target->Drag();
        }
    }
}

void EGuiDragScrollView::OnScroll(float amount) {
    if (EGuiScrollView* target = GetView()) {
        if (ContainerEnabled()) {
            target->Scroll(amount);
        }
    }
}

void EGuiDragScrollView::OnMoveBy(const Math3D::Vector2* delta) {
    if (EGuiScrollView* target = GetView()) {
        if (ContainerEnabled()) {
            target->OnMoveBy(delta);
        }
    }
}

}  // namespace Gui
}  // namespace Tovra
