/*
 * Plays the flip-book by swapping the texture path of a single widget. The property group holds
 * the frame paths, the rate and the play switch, and its properties point at those values.
 * GuiUpdate adds up time, at most once per GUI frame, and calls NextFrame when the rate is passed;
 * NextFrame sets the texture, snaps the widget to it and moves the index on.
 */
#include "Sources/GuiSpriteAnimation.h"

#include "Component/ArchiveFields.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Scene/World.h"
#include "Sources/GuiGlobals.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

Component::PropertyDefault spriteAnimationDefaults;

}  // namespace

EGuiSpriteAnimationPropertyUI::EGuiSpriteAnimationPropertyUI() {
    static const InternString groupName("EGuiSpriteAnimation");
    name = groupName;
    frameCount.value = 1;
    framerate.value = 0.5f;
    play.value = false;
    using Component::Property;
    AddProperty(new Property("FrameCount", "", "", &frameCount, 0, 0, ""));
    AddProperty(new Property("Framerate", "", "", &framerate, 0, 0, ""));
    AddProperty(new Property("Play", "", "", &play, 0, 0, ""));
    // Frame 0 keeps key 0, so files that stored every frame under key 0 load into it as before.
    for (int frame = 0; frame < kFrameCount; ++frame) {
        AddProperty(new Property("MainTexture", "", "", &mainTexture[frame], 0, frame, ""));
    }
    // The first group built fills the shared defaults. This has to come after the values are set
    // and the properties added, since the defaults are built from them.
    if (spriteAnimationDefaults.IsEmpty()) {
        BuildDefaults(spriteAnimationDefaults);
    }
    defaults = &spriteAnimationDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiSpriteAnimationPropertyUI::~EGuiSpriteAnimationPropertyUI() {
    RemoveAllProperties();
}

EGuiSpriteAnimation::EGuiSpriteAnimation() {
    AddPropertyGroup(&animationGroup);
}

InternString EGuiSpriteAnimation::ClassName() {
    return EngineNames::EGuiSpriteAnimation;
}

bool EGuiSpriteAnimation::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiSpriteAnimation || EGuiTexture::IsKindOfClass(className);
}

bool EGuiSpriteAnimation::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiSpriteAnimation || EGuiTexture::IsKindOf(className);
}

InternString EGuiSpriteAnimation::GetClassName() const {
    return EngineNames::EGuiSpriteAnimation;
}

Component::ComponentBase* EGuiSpriteAnimation::Create() {
    return new EGuiSpriteAnimation;
}

bool EGuiSpriteAnimation::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return EGuiTexture::Save(ar);
}

bool EGuiSpriteAnimation::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 265, "Sources\\EGuiSpriteAnimation")) {
        return false;
    }
    return EGuiTexture::Load(ar);
}

void EGuiSpriteAnimation::GuiUpdate() {
    if (panel == nullptr) {
        JoinPanel();
    }
    // Once per GUI frame: a new frame's size change re-attaches the widget, which runs this again.
    const int frame = EGuiGlobals::GetFrame();
    if (frame == lastUpdateFrame) {
        return;
    }
    // Stored before NextFrame can run, so that the nested call returns at the test above.
    lastUpdateFrame = frame;
    Scene::World* world = EGuiGlobals::GetWorld();
    const double delta = world != nullptr ? world->frameTimer.GetFrameTime() : 0.0;
    // Time adds up even while play is off, so switching it on after a long pause shows the next
    // frame at the first update.
    elapsed = static_cast<float>(static_cast<double>(elapsed) + delta);
    // With the initial rate of 0.5 and frame times of 0.2, elapsed runs 0.2, 0.4, 0.6, and the
    // third update shows a frame. However long one frame time is, an update takes one frame at
    // most.
    if (elapsed > animationGroup.framerate.value && animationGroup.play.value) {
        NextFrame();
        elapsed = 0.0f;
    }
}

void EGuiSpriteAnimation::NextFrame() {
    // The index names the frame about to be shown: the first call shows frame 0 and leaves the
    // index at 1.
    const FileIO::Path path(animationGroup.mainTexture[frameIndex].value);
    // An empty frame releases the texture: it shows nothing and keeps the previous size.
    const BasicType::String full =
        path.GetRelative().GetLength() == 0 ? BasicType::String() : path.GetFullPath();
    SetTexturePath(full.GetText());
    // Has to follow the new path, because the size is taken from the texture just set.
    SnapToPixels();
    frameIndex = (frameIndex + 1) % EGuiSpriteAnimationPropertyUI::kFrameCount;
}

}  // namespace Gui
}  // namespace Tovra
