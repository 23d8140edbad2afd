/*
 * Shows a camera stream as a texture. Update polls the device client, asks for the stream that the
 * image group selects, and passes the reply's bytes through a buffer to WritePixels. The stream's
 * size makes the texture name, so a change of size switches textures. The chroma-key bounds live
 * in the same group: the constructor reads them from a project file, Update sends them ahead of a
 * chroma-key request, and the destructor writes them back.
 */
#include "Device/Kinect/KinectImageComponent.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Component/ArchiveFields.h"
#include "Device/Kinect/ChromakeyFile.h"
#include "Device/Message/VRMessage.h"
#include "Resource/Texture/Base/Texture.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/File.h"
#include "foundation/FileLog.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;

namespace {

struct ImageStream {
    const char* request;
    const char* parameter;
    int width, height;
};

// By image type; None and unknown types ask for nothing and have no size.
const ImageStream* StreamOf(int imageType) {
    // A row is found by subtracting Color from the type, so the rows must stay in the order of the
    // enumeration, with Color first and Chromakey last.
    static const ImageStream streams[] = {
        {"GetColorData", "ColorData", 1920, 1080},
        {"GetDepthData", "DepthData", 512, 424},
        {"GetOverlayData", "OverlayData", 1920, 1080},
        {"GetChromakeyData", "ChromakeyData", 1920, 1080},
    };
    return imageType >= TypeKinectImageType::Color && imageType <= TypeKinectImageType::Chromakey
               ? &streams[imageType - TypeKinectImageType::Color]
               : nullptr;
}

FileIO::Path ChromakeyPath() {
    FileIO::Path path;
    path.SetText((std::string("$project/") + KinectImageComponent::kChromakeyFile).c_str());
    return path;
}

// The six bounds in the order of the file's lines.
void BoundsInFileOrder(PropertyKinectImage& image, Component::TypeFloat* out[kChromakeyBoundCount]) {
    // High comes before low here. Reading and writing both go through this order, so index 0 is
    // blueHigh in either direction; Update sends its bounds by name instead.
    Component::TypeFloat* const bounds[kChromakeyBoundCount] = {
        &image.blueHigh, &image.blueLow, &image.greenHigh, &image.greenLow, &image.redHigh, &image.redLow};
    std::memcpy(out, bounds, sizeof(bounds));
}

}  // namespace

KinectImageComponent::KinectImageComponent() {
    deviceProperty.deviceId.value = kDefaultDeviceId;
    image.owner = this;
    AddPropertyGroup(&image);
    // The image group was built with its bounds at 0, so values found in the file replace those
    // zeros.
    ReadChromakeyFile();
}

KinectImageComponent::~KinectImageComponent() {
    // The members still exist while the destructor's body runs, so the bounds can be read here.
    WriteChromakeyFile();
    texture.Release();
}

void KinectImageComponent::ReadChromakeyFile() {
    FileIO::File file;
    FileIO::Path path = ChromakeyPath();
    if (!file.Open(path, FileIO::File::kRead | FileIO::File::kBinary))
        return;
    FileIO::Archive ar(&file);
    // The archive reads through the open file, so the lines are taken before Close.
    const ChromakeyBounds read = ReadChromakeyLines(ar);
    file.Close();
    Component::TypeFloat* bounds[kChromakeyBoundCount];
    BoundsInFileOrder(image, bounds);
    for (int i = 0; i < kChromakeyBoundCount; ++i) {
        // A bound that is not marked present keeps the value it had.
        if (read.present[i])
            bounds[i]->value = read.values[i];
    }
}

void KinectImageComponent::WriteChromakeyFile() {
    Component::TypeFloat* bounds[kChromakeyBoundCount];
    BoundsInFileOrder(image, bounds);
    float values[kChromakeyBoundCount];
    for (int i = 0; i < kChromakeyBoundCount; ++i)
        values[i] = bounds[i]->value;
    const std::string text = FormatChromakeyText(values);
    const BasicType::String full = ChromakeyPath().GetFullPath();
    if (FileIO::Os::WriteRegularFile(full.GetText(), text.data(), text.size()))
        return;
    // Told once a run, however many images go; what the file layer refused it has told already.
    // Without a Temp folder the settings are not kept, as when they are read.
    const int error = errno;
    // Tests the copy of errno, since the calls in this condition could change errno itself.
    // FirstRefusal comes last, so it is asked only about an error that the other two tests let
    // through.
    if (error != ENOENT && !FileIO::Os::WriteFailureTold(full.GetText(), error) &&
        FileIO::Os::FirstRefusal(full.GetText(), "chroma-key settings not kept"))
        FileIO::LogFileProblem(
            "Chroma-key settings %s could not be written: %s; they last only for this run.", full.GetText(),
            std::strerror(error));
}

bool KinectImageComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return VRDeviceComponent::Save(ar);
}

bool KinectImageComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, __LINE__, "Device\\KinectImageComponent"))
        return false;
    // A record of version 0 succeeds without any base class data being read.
    return version == 0 || VRDeviceComponent::Load(ar);
}

bool KinectImageComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::KinectImageComponent || VRDeviceComponent::IsKindOfClass(className);
}

bool KinectImageComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString KinectImageComponent::GetClassName() const {
    return EngineNames::KinectImageComponent;
}

Component::ComponentBase* KinectImageComponent::Create() {
    return new KinectImageComponent;
}

bool KinectImageComponent::Update() {
    if (!GetClient())
        return false;
    Message::VRMessageGetUpdate request;
    Message::VRMessage reply;
    SendRecvMessage(&request, &reply);

    const ImageStream* stream = StreamOf(image.imageType.value);
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool copied = false;
    if (stream) {
        if (image.imageType.value == TypeKinectImageType::Chromakey) {
            Message::VRMessage bounds;
            bounds.name = "SetChromakey";
            const struct {
                const char* name;
                float value;
            } ordered[] = {{"BlueLow", image.blueLow.value},   {"BlueHigh", image.blueHigh.value},
                           {"GreenLow", image.greenLow.value}, {"GreenHigh", image.greenHigh.value},
                           {"RedLow", image.redLow.value},     {"RedHigh", image.redHigh.value}};
            for (const auto& bound : ordered)
                bounds.parameters->FindOrAdd(bound.name)->SetFloat(bound.value);
            // The bounds go out before the image request below, so that the plug-in is given them
            // before it is asked for the keyed image.
            SendRecvMessage(&bounds, &reply);
        }
        request.name = stream->request;
        SendRecvMessage(&request, &reply);
        width = stream->width;
        height = stream->height;
        // Four bytes a pixel: 1920 x 1080 needs 8294400 bytes, 512 x 424 needs 868352.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        // A reply shorter than the image copies nothing: the texture keeps its pixels.
        copied = reply.GetBytes(stream->parameter, pixels.data(), static_cast<int32_t>(pixels.size()));
    }

    char name[48];
    // Colour, overlay and chroma-key share "<kinect,1920x1080>", so switching among them keeps the
    // texture, while depth moves to "<kinect,512x424>". Without a stream both sizes are 0.
    std::snprintf(name, sizeof(name), "<kinect,%dx%d>", width, height);
    // Pointing the handle again would give the texture back to the pool and make it anew, empty;
    // a name that makes no texture ("<kinect,0x0>") is not tried again every frame.
    if (std::strcmp(textureName.GetText(), name) != 0) {
        FileIO::Path path;
        path.SetText((std::string("$project/") + name).c_str());
        texture.Load(path);
        textureName = name;
    }
    // A frame that was not copied still ends in true; only a missing client makes Update return
    // false.
    if (copied && width > 0 && height > 0 && texture.GetTexture())
        WritePixels(pixels.data(), width, height);
    return true;
}

void KinectImageComponent::WritePixels(const uint8_t* source, int width, int height) {
    Resource::Texture* target = texture.GetTexture();
    auto* texels = static_cast<uint8_t*>(target->Lock());
    if (!texels)
        return;
    // The pitch may be larger than the 7680 bytes of a 1920 pixel row, so source and target rows
    // advance by different steps. With a pitch too small for a row the loop does not start, yet
    // the unlocking below is still reached.
    const int pitch = target->GetLockedRowPitch();
    for (int y = 0; pitch >= width * 4 && y < height; ++y) {
        const uint8_t* from = source + static_cast<size_t>(y) * width * 4;
        uint8_t* to = texels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, from += 4, to += 4) {
            // Bytes 10, 20, 30, 40 are stored as 30, 20, 10, 40; the fourth keeps its place.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    if (target->locked)
        target->Unlock();
}

}  // namespace Device
}  // namespace Tovra
