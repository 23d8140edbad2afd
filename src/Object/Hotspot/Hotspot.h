#pragma once
// Moves, turns and shows its container along keyframes as the panorama time passes: on the
// panorama sphere by texture coordinates (latitude-longitude mode) or through the scene by world
// position, rotation and scale (object mode). It is posed whenever its PanoramaTime changes.
#include <vector>

#include "Object/Hotspot/PanoramaObjectKeyframe.h"
#include "Object/Hotspot/PropertyHotspot.h"
#include "Scene/AnimatableComponent.h"

namespace Tovra {
namespace Scene {

class Hotspot : public AnimatableComponent {
public:
    static constexpr int kRecordVersion = 1;

    Hotspot();
    ~Hotspot() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Parses the keyframes, poses for the saved time and joins the World's update list once.
    void OnLoaded() override;

    // Replaces the keyframes by those of the text; malformed text and text without a "Hotspot"
    // or "Object3D" element keep them (the latter turns LatLongMode off).
    void ParseKeyframes(const BasicType::String& text);
    // Poses the container's group for the PanoramaTime and shows it only within the keyframes.
    void UpdatePose();

    const std::vector<PanoramaObjectKeyframe>& GetKeyframes() const { return keyframes; }
    int GetKeyframeCount() const { return static_cast<int>(keyframes.size()); }

    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();
    static Component::ComponentBase* Create();

    PropertyHotspot hotspotProperty;
    bool joinedWorld = false;

private:
    static bool OnXmlChanged(void* context, Component::TypeBase* value);
    static bool OnTimeChanged(void* context, Component::TypeBase* value);

    std::vector<PanoramaObjectKeyframe> keyframes;
};

}  // namespace Scene
}  // namespace Tovra
