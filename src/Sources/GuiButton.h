#pragma once
// The clickable button: the state colours of the button colour, one image per state for a texture
// target, enabling through the object's collider (the buttons below follow), and a left click
// that runs the click delegates and sends "<object>_OnClick" to the scripts.
#include <cstdint>
#include <vector>

#include "Component/PropertyGroup.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Resource/ResourceTexture.h"
#include "Sources/GuiButtonColor.h"
#include "Sources/GuiDelegate.h"
#include "Sources/GuiEnumTypes.h"

namespace Tovra {
namespace Gui {

class EGuiCollider;
class EGuiSprite;
class EGuiTexture;

// The "EGUIButton" group: the four state images and two stored tween kinds. Apply preloads the
// images into one handle each, in the order Normal, Hover, Pressed, Disabled.
class EGuiButtonPropertyUI : public Component::PropertyGroup {
public:
    EGuiButtonPropertyUI();
    ~EGuiButtonPropertyUI() override;

    bool Apply() override;

    Resource::TypeTexture hover;
    Resource::TypeTexture pressed;
    Resource::TypeTexture disabled;
    Resource::TypeTexture normal;
    PropEGuiButtonTweenType tweenHoverType;
    PropEGuiTweenType tweenClickType;
    Resource::ResourceTexture handles[4];
};

class EGuiButton : public EGuiButtonColor {
public:
    EGuiButton();
    ~EGuiButton() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Off when the own flag is off, else the state of the object's first collider, if any.
    bool IsEnabled() override;
    // Switches the collider, never the own flag; the buttons below follow.
    void SetEnabled(bool enabled) override;
    void OnEnable() override;
    void OnClick() override;
    void SetState(int16_t newState, bool instant) override;
    void Init() override;
    void PointerOver() override;
    void PointerOut() override;

    // Sets "Normal" and shows it.
    void SetNormalImage(const FileIO::Path& path);
    void ShowImage(const Resource::TypeTexture& image);
    // The first button of each active container at and below this one, depth first.
    std::vector<EGuiButton*> CollectButtons();

    EGuiButtonPropertyUI& GetButtonGroup() { return buttonGroup; }
    EGuiTexture* GetTextureTarget() const { return textureTarget.Get(); }
    // The button whose click delegates are running; null otherwise.
    static EGuiButton* GetCurrentButton();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();
    // The creator "EGuiButton" in group "etc", registered once.
    static void RegisterCreator();
    // A "Button" child of the parent: button, collider, a 200 by 100 texture and a "Label" child.
    static Component::Container* CreateButtonContainer(Component::Container* parent);

    GuiDelegateList clickDelegates;
    bool pixelSnap = false;
    bool dragHighlight = false;

private:
    static bool OnNormalChanged(void* context, Component::TypeBase* value);
    // The image property of a state.
    const Resource::TypeTexture& StateImage(int16_t ofState) const;
    // Holds the texture the target now shows as the state's, so that it stays loaded while other
    // states show theirs: going back and forth finds it in the pool instead of reading its file.
    void HoldShownImage(int16_t ofState);
    // The collider of the button's own object; null when none.
    EGuiCollider* OwnCollider();

    GuiCachedTarget<EGuiSprite> spriteTarget;
    GuiCachedTarget<EGuiTexture> textureTarget;
    EGuiButtonPropertyUI buttonGroup;
    // Each state's image as the target took it (its file as the texture names it).
    Resource::ResourceTexture shownImages[4];
    EGuiCollider* collider = nullptr;
    Component::Container* colliderOwner = nullptr;
    uint64_t colliderRevision = 0;
    bool colliderKnown = false;
};

}  // namespace Gui
}  // namespace Tovra
