#pragma once
// A GUI texture that plays a flip-book: while "Play" is on, it takes the next of five frame
// textures each time more than "Framerate" seconds of the GUI World's time have passed, and
// takes that texture's size.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Sources/GuiTexture.h"

namespace Tovra {
namespace Gui {

class EGuiSpriteAnimationPropertyUI : public Component::PropertyGroup {
public:
    static constexpr int kFrameCount = 5;

    EGuiSpriteAnimationPropertyUI();
    ~EGuiSpriteAnimationPropertyUI() override;

    // Stored only; there are always five frames.
    Component::TypeInt frameCount;
    Component::TypeFloat framerate;
    Component::TypeBool play;
    // Five properties named "MainTexture", frame n under key n, so that a load tells them apart.
    Resource::TypeTexture mainTexture[kFrameCount];
};

class EGuiSpriteAnimation : public EGuiTexture {
public:
    static constexpr int kRecordVersion = 1;

    EGuiSpriteAnimation();

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // u16 1, then the texture's record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    // Instead of the rectangle's update, once per GUI frame: joins a panel when it has none, adds
    // the World's frame time, and past the frame rate (while playing) shows the next frame; the
    // surplus is dropped.
    void GuiUpdate() override;
    // Shows the frame at the index, takes its size, and moves the index on (4 wraps to 0).
    void NextFrame();

    EGuiSpriteAnimationPropertyUI& GetAnimationGroup() { return animationGroup; }
    int GetFrameIndex() const { return frameIndex; }
    float GetElapsed() const { return elapsed; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    float elapsed = 0.0f;
    int frameIndex = 0;
    int lastUpdateFrame = -2;
    EGuiSpriteAnimationPropertyUI animationGroup;
};

}  // namespace Gui
}  // namespace Tovra
