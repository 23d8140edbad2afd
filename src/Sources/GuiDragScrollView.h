#pragma once
// Lets the widgets inside a scroll view move it: sits next to a widget's collider, finds the
// nearest scroll view on its object or above it, and forwards the press, drag, wheel and nudge
// events that reach its object to that view.
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiWatchedPtr.h"

namespace Tovra {
namespace Scene {
class TransformGroup;
}
namespace Gui {

class EGuiScrollView;

class EGuiDragScrollView : public EGuiBaseObject {
public:
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnEnable() override;
    // A press still held is released, so the view never stays pressed.
    void OnDisable() override;
    void Start() override;
    void OnPress(bool isPressed) override;
    void OnScroll(float amount) override;
    // The view reads the pointer itself; the movement is not used.
    void OnDrag(const Math3D::Vector2* movement) override;
    void OnMoveBy(const Math3D::Vector2* delta) override;

    // Finds the view above and takes it unless another one was configured.
    void FindViewAbove();
    // The first scroll view of the container or of its nearest ancestor that has one.
    static EGuiScrollView* FindScrollViewAbove(Component::Container* container);

    // A configured view; the search fills it when empty.
    void SetView(EGuiScrollView* scrollView);
    EGuiScrollView* GetView() const;
    EGuiScrollView* GetActiveView() const;
    bool IsSearched() const { return searched; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    bool ContainerEnabled() const;

    Scene::TransformGroup* transform = nullptr;
    // Not owned; forgotten when the view is destroyed.
    WatchedPtr<EGuiBaseObject> activeView;
    bool searched = false;
    bool started = false;
    bool pressed = false;
    WatchedPtr<EGuiBaseObject> view;
};

}  // namespace Gui
}  // namespace Tovra
