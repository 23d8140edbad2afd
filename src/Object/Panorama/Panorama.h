#pragma once
// A 360-degree panorama: from one XML description it sets the sphere's image or movie, builds a
// child container per hotspot and hands every hotspot its keyframes; while the scene runs it
// advances the panorama time from the system clock and passes it to the hotspots each frame.
// Its diagnostics go to standard error.
#include "Object/Panorama/PropertyPanorama.h"
#include "Scene/AnimatableComponent.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Time {
class SystemTime;
}
namespace Scene {

class Hotspot;
struct PanoramaXmlHotspot;

class Panorama : public AnimatableComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr const char* kMarkerModel = "panorama/hotspot_shpere001.ffbx";
    static constexpr const char* kSphereName = "PanoramaSphere_t03a1oY7vh";

    Panorama();
    ~Panorama() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnLoaded() override;
    // The panorama time from the clock, outside edit mode, once an XML text was applied.
    bool Update() override;

    void ApplyAllProperty();
    void OnChangeXml();
    // Deletes the child containers of latitude-longitude hotspots; object hotspots stay.
    void RemoveHotspots();
    void LoadXml(const BasicType::String& text);
    void CreateHotspot(const PanoramaXmlHotspot& element);
    void OnChangePanoramaTexturePath();
    void OnChangeTime();

    int GetFrameCount() const { return frameCount; }
    bool IsXmlApplied() const { return xmlApplied; }

    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();
    static Component::ComponentBase* Create();

    PropertyPanorama panoramaProperty;
    bool xmlApplied = false;
    bool joinedWorld = false;
    int frameCount = 0;

private:
    static Time::SystemTime* Clock();
    // The World's edit switch, on when the scene root holds no World.
    bool InEditMode() const;
    static bool OnTimeValue(void* context, Component::TypeBase* value);
    static bool OnXmlValue(void* context, Component::TypeBase* value);
    static bool OnTexturePathValue(void* context, Component::TypeBase* value);

    double startTime = 0.0;
};

}  // namespace Scene
}  // namespace Tovra
