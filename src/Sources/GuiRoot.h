#pragma once
// The GUI object on the top container of a screen-space GUI: it scales its container so that the
// active height in screen pixels spans two world units (the height of an orthographic GUI camera
// of size 1), and tells the GUI how large one screen pixel is against that height.
#include <cstdint>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Component/TypeInt.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiEnumTypes.h"

namespace Tovra {
namespace Scene {
class TransformGroup;
}
namespace Gui {

enum ScalingStyle { ScalingFlexible = 0, ScalingFixedSize = 1, ScalingFixedSizeOnMobiles = 2 };

class EGuiRootPropertyUI : public Component::PropertyGroup {
public:
    EGuiRootPropertyUI();
    ~EGuiRootPropertyUI() override;

    Component::TypeInt width;
    Component::TypeInt height;
    Component::TypeInt minHeight;
    Component::TypeInt maxHeight;
    PropScalingType scalingStyle;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

class EGuiRoot : public EGuiBaseObject {
public:
    // The scene root's layer mask after Start: layers 0, 3, 5, 6, 7, 8 and 9.
    static constexpr int kSceneRootLayerMask = 1001;

    EGuiRoot();
    // Leaves the list of active roots.
    ~EGuiRoot() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnEnable() override;
    void OnDisable() override;
    // Caches the first component of the container as the group to scale.
    void Awake() override;
    // Scales without an anchor update and puts the scene root on every layer the GUI draws.
    void Start() override;
    // Scales, and updates the anchors of the tree when the scale changed.
    void GuiUpdate() override;

    // ScalingStyle, with "FixedSizeOnMobiles" read as "Flexible".
    int GetActiveScaling() const;
    // "FixedSize": Height; "Flexible": the screen height within MinHeight..MaxHeight.
    int GetActiveHeight() const;
    // How many active-height pixels one screen pixel is; 1 without a main view.
    float GetPixelSizeAdjustment() const;
    float GetPixelSizeAdjustment(int height) const;
    // Scales the group to 2 / active height unless it is already there (within float epsilon) or
    // the active height is not positive; then, when asked, re-applies every anchored rectangle.
    // A new main view size re-applies them too, the scale staying.
    void ApplyScale(bool updateAnchors);

    EGuiRootPropertyUI& GetGroup() { return group; }
    Scene::TransformGroup* GetScaledGroup() const { return scaledGroup; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    // The enabled roots of the process, in the order they were enabled.
    static const std::vector<EGuiRoot*>& ActiveRoots();
    // Counts destroyed roots: a cached root taken before a change is looked up again.
    static uint64_t GetDestroyedCount();

private:
    Scene::TransformGroup* scaledGroup = nullptr;
    EGuiRootPropertyUI group;
    // The main view's size when the scale was last checked; -1 without a view.
    int lastViewWidth = -1;
    int lastViewHeight = -1;
};

}  // namespace Gui
}  // namespace Tovra
