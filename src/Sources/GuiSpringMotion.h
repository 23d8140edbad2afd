#pragma once
// Components that move their object towards a target with frame-rate independent spring
// smoothing and switch themselves off on arrival. The panel spring also moves its panel's clip
// offset the opposite way, so the content scrolls under a still clip region.
#include <functional>

#include "Sources/GuiBaseObject.h"
#include "Sources/GuiWatchedPtr.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {
class TransformGroup;
}
namespace Gui {

class EGuiPanel;
class EGuiScrollView;

class EGuiSpringPanel : public EGuiBaseObject {
public:
    // Squared distance under which the spring jumps onto the target and stops.
    static constexpr float kArrivalSquared = 0.01f;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void GuiUpdate() override;
    // One step with the GUI World's frame time; nothing without a transform group or a panel.
    virtual void StepTowardsTarget();

    // Starts or restarts the spring of the object (one is created when it has none); null when
    // none could be created.
    static EGuiSpringPanel* Begin(Component::Container* object, const Math3D::Vector3& target,
                                  float strength);

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    Math3D::Vector3 target{0.0f, 0.0f, 0.0f};
    float strength = 10.0f;
    std::function<void()> arrivalCallback;
};

class EGuiSpringPosition : public EGuiBaseObject {
public:
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // With refreshScrollView, takes the first scroll view of the object or above it.
    void Start() override;
    void GuiUpdate() override;
    // The view whose bars follow the moves; null when none was taken or it is gone.
    EGuiScrollView* GetView() const;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    Math3D::Vector3 target{0.0f, 0.0f, 0.0f};
    float strength = 10.0f;
    bool worldSpace = false;
    bool refreshScrollView = false;
    std::function<void()> arrivalCallback;
    // Squared arrival distance, fixed from the distance at the first update and kept after.
    float threshold = 0.0f;

private:
    WatchedPtr<EGuiBaseObject> view;
};

}  // namespace Gui
}  // namespace Tovra
