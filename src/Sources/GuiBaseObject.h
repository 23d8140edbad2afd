#pragma once
// The base of every GUI component: a rigid mesh with a small lifecycle driven by the World's
// update (Awake at attach, Start once, then GuiUpdate and LateUpdate every enabled update) and
// one empty operation per pointer event, which the pointer processing calls and controls override.
#include <cstdint>
#include <string>

#include "Object/RigidMesh.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Math3D {
class Vector2;
}
namespace Gui {

class EGuiBaseObject : public Scene::RigidMesh {
public:
    // The layer every GUI container is put on: layer 3, "Layer 3 (UI)".
    static constexpr int kGuiLayerMask = 8;

    EGuiBaseObject();
    // Leaves the World's update list.
    ~EGuiBaseObject() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Puts the container on the GUI layer, runs Awake and OnEnable, turns culling off and joins
    // the update list of the scene's World (else of the GUI World) while its object and every
    // object above it are on; that World then becomes the GUI World. False when the container has
    // no transform group.
    bool OnAttached() override;
    // Stores the flag and runs OnEnable or OnDisable, only when it changes.
    void SetEnabled(bool enabled) override;
    // The World's per-frame slot; runs Animate. GUI classes override the lifecycle, not this.
    bool Update() final;
    // The GUI is drawn on its own layer, which the sun's shadow pass leaves out: a widget's box,
    // wherever it is placed, widens no shadow's fit.
    bool CastsShadow() const override { return false; }

    // Skipped while disabled or outside an Enabled container; else Start once, GuiUpdate, LateUpdate.
    bool Animate();

    // The owner container's Name; controls build their script event names from it.
    std::string GetName() const;

    // Lifecycle; nothing by default.
    virtual void Awake() {}
    virtual void Start() {}
    // The GUI's own Update (the name Update is the World's per-frame slot).
    virtual void GuiUpdate() {}
    virtual void LateUpdate() {}
    // Pointer events; nothing by default.
    virtual void OnClick() {}
    virtual void OnDoubleClick() {}
    virtual void ReservedEventA() {}
    virtual void OnHover(bool entering) { (void)entering; }
    virtual void OnPress(bool pressed) { (void)pressed; }
    virtual void OnSelect(bool selected) { (void)selected; }
    virtual void OnScroll(float amount) { (void)amount; }
    virtual void OnDragStart() {}
    virtual void OnDrag(const Math3D::Vector2* movement) { (void)movement; }
    virtual void OnDragOver(Component::Container* dragged) { (void)dragged; }
    virtual void OnDragOut(Component::Container* dragged) { (void)dragged; }
    virtual void OnDragEnd() {}
    virtual void OnDrop(Component::Container* dragged) { (void)dragged; }
    virtual void ReservedEventB(int32_t value) { (void)value; }
    virtual void ReservedEventC(bool value) { (void)value; }
    virtual void OnMoveBy(const Math3D::Vector2* delta) { (void)delta; }
    virtual void ReservedEventD(int32_t value) { (void)value; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    bool IsStartPending() const { return startPending; }

private:
    // Set only at construction: re-attaching or re-enabling does not start again.
    bool startPending = true;
};

}  // namespace Gui
}  // namespace Tovra
