#pragma once
// The GUI camera: sits beside a scene camera, turns it into a GUI view (the GUI layer only, drawn
// after the scene) and is where the pointer enters the GUI. The first enabled GUI camera runs the
// pointer processing once per frame.
#include <memory>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiEnumTypes.h"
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

    // One pointer-processing pass.
    void ProcessEvents();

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
    Scene::Camera* sceneCamera = nullptr;
    EGUICameraPropertyUI group;
};

}  // namespace Gui
}  // namespace Tovra
