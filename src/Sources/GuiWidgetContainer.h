#pragma once
// Small GUI components: the base of the components that arrange other objects (never created by
// itself), the toggle (no behaviour of its own), and the image button, which would switch the
// atlas image name of the first sprite in its subtree by pointer state.
#include <string>

#include "Sources/GuiBaseObject.h"
#include "Sources/GuiCachedTarget.h"

namespace Tovra {
namespace Gui {

class EGuiSprite;

class EGuiWidgetContainer : public EGuiBaseObject {
public:
    bool IsKindOf(BasicType::InternString className) const override;
    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();
};

class EGuiToggle : public EGuiWidgetContainer {
public:
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();
};

// Its record is the rigid mesh's: the names are not stored.
class EGuiImageButton : public EGuiBaseObject {
public:
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Finds the target once, then shows the current state.
    void OnEnable() override;
    void OnHover(bool isOver) override;
    void OnPress(bool isPressed) override;

    // Every empty name takes the target's current image name.
    virtual void FillEmptyNames();
    virtual void UpdateImage();
    // Switches the target's image only to a name its atlas holds; sprites here have no atlas.
    void SetSprite(const std::string& name);
    EGuiSprite* GetTarget() const { return target.Get(); }
    // The name last asked for; empty before any.
    const std::string& GetRequestedName() const { return requestedName; }

    static EGuiSprite* FindSpriteInSubtree(Component::Container* container);
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    std::string normalSprite;
    std::string hoverSprite;
    std::string pressedSprite;
    std::string disabledSprite;
    bool pixelSnap = true;

private:
    GuiCachedTarget<EGuiSprite> target;
    std::string requestedName;
};

}  // namespace Gui
}  // namespace Tovra
