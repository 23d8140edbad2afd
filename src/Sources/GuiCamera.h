#pragma once
// The GUI camera: sits beside a scene camera, turns it into a GUI view (the GUI layer only, drawn
// after the scene) and is where the pointer enters the GUI. The first enabled GUI camera runs the
// pointer processing once per frame.
#include <memory>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiEnumTypes.h"
#include "Sources/GuiWatchedPtr.h"
#include "foundation/Vector2.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {
class Camera;
}
namespace Gui {

class EGuiCameraInput;

enum GuiEventType { EventWorld3D = 0, EventUI3D = 1, EventWorld2D = 2, EventUI2D = 3 };
enum GuiProcessEvent { ProcessInUpdate = 0, ProcessInLateUpdate = 1 };

class EGUICameraPropertyUI : public Component::PropertyGroup {
public:
    EGUICameraPropertyUI();
    ~EGUICameraPropertyUI() override;

    PropEnumEventType eventType;
    PropEnumProcessEvent processEventsIn;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

class EGuiCamera : public EGuiBaseObject {
public:
    static constexpr int kRecordVersion = 1;
    // The scene camera draws only the GUI layer, after the scene.
    static constexpr int kGuiLayerFilter = 8;
    static constexpr float kGuiRenderOrder = 1.0f;

    EGuiCamera();
    // Clears the fall-through object, deletes the input and leaves the list.
    ~EGuiCamera() override;

    // The rigid-mesh record, u16 1, then the scene camera's whole record. A camera without a scene
    // camera writes a default camera's record, so the layout stays the same.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnEnable() override;
    void OnDisable() override;
    // Creates the input; makes the scene camera a GUI view (skipped without one).
    void Awake() override;
    void Start() override;
    void GuiUpdate() override;
    void LateUpdate() override;

    // One pointer-processing pass: the input tick, then the scroll step while something is
    // hovered.
    void ProcessEvents();

    // Seconds of GUI time the ray cast waits while the pointer rests with no button down.
    static constexpr float kRestingRaycastInterval = 0.02f;
    // A click that follows the previous one of its button by less than this is a double click.
    static constexpr float kDoubleClickTime = 0.35f;

    // One input tick: sample the mouse, ray cast when due, hover, then the left, right and middle
    // records in turn. Reads the input's camera only before the first event is sent, so an event
    // operation may destroy that camera.
    static void ProcessInputTick(EGuiCameraInput* input);
    // The per-button steps on the current touch (thresholds squared).
    static void ProcessPress(bool pressed, float clickThresholdSquared, float dragThresholdSquared);
    static void ProcessRelease(float dragThresholdSquared);
    // Sends OnScroll with the wheel amount to the hovered object when it is not 0; the touch id
    // becomes idle.
    static void ProcessScroll();
    // OnHover(false) to the old hovered object, OnHover(true) to the new one; the current touch
    // loses its click.
    static void SetHovered(Component::Container* object);
    // While the current touch drags, the object under it; else the hovered object while it is
    // active (an inactive one is let go of).
    static Component::Container* GetHovered();
    static bool IsHovered(Component::Container* object);

    // The first Camera of the own container, kept while it stays there.
    Scene::Camera* GetSceneCamera();
    EGuiCameraInput* GetInput() const { return input.get(); }
    EGUICameraPropertyUI& GetGroup() { return group; }

    float mouseDragThreshold = 4.0f;
    float mouseClickThreshold = 10.0f;

    // Among the cameras of the enabled tree of the container's root (depth first, a container
    // before its children, the first camera of each), the first whose container's layer mask is
    // exactly the mask; else the GUI's main view.
    static Scene::Camera* FindSceneCameraForLayer(Component::Container* container, int layerMask);
    // Changes when what FindSceneCameraForLayer answers from may have changed for the tree of the
    // container: a camera added or removed, its container's layer or enabled state, the main view.
    // Compared at most once per GUI frame, so a change is seen from the next frame on.
    static uint64_t LayerCameraStamp(Component::Container* container);

    // The enabled GUI cameras in the order they were enabled.
    static const std::vector<EGuiCamera*>& ActiveCameras();
    // The first listed camera that is enabled on an active container; null when none.
    static EGuiCamera* FirstActive();

    // Casts at the current touch's position; its current object becomes what was hit, else the
    // fall-through object.
    static void RaycastCurrentTouch();
    // Casts through every enabled GUI camera (window pixels, y downwards); true on an accepted
    // hit, which then is the ray hit object and the last hit. The event camera is set each call.
    static bool RaycastPointer(const Math3D::Vector2& position);

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    std::unique_ptr<EGuiCameraInput> input;
    WatchedPtr<Scene::Camera> sceneCamera;
    EGUICameraPropertyUI group;
};

}  // namespace Gui
}  // namespace Tovra
