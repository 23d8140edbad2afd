#pragma once
// Copies one image stream of a body-tracking camera into the texture "<kinect,WxH>" every frame:
// colour, depth, body overlay or the chroma-keyed colour image, whose key colour bounds are
// remembered between runs in the project's "Temp/Chromakey.conf".
#include <cstdint>
#include <vector>

#include "Device/Kinect/PropertyKinectImage.h"
#include "Device/VRDeviceComponent.h"
#include "Resource/ResourceTexture.h"
#include "foundation/String.h"

namespace Tovra {
namespace Device {

class KinectImageComponent : public VRDeviceComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr const char* kDefaultDeviceId = "141EAFE0-3046-4A78-A273-38D1E5462E14";
    static constexpr const char* kChromakeyFile = "Temp/Chromakey.conf";

    // Reads the chroma-key file when it can be opened.
    KinectImageComponent();
    // Writes the chroma-key file (an open that fails is not reported).
    ~KinectImageComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Update() override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyKinectImage image;
    Resource::ResourceTexture texture;

private:
    void ReadChromakeyFile();
    void WriteChromakeyFile();
    // Bytes 0 and 2 of every pixel change places; rows go at the texture's locked pitch.
    void WritePixels(const uint8_t* source, int width, int height);

    BasicType::String textureName;  // the name the handle points at
};

}  // namespace Device
}  // namespace Tovra
