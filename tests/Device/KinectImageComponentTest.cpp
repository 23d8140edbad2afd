// The image component against the simulated plug-in on the headless GPU device: the requests of
// each image type, the byte swap into "<kinect,WxH>", a short reply that changes nothing, and the
// chroma-key file read at construction and written at destruction in the "C" locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Device/DeviceComponentFixture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "foundation/DefaultFolders.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "render/GpuAccess.h"

using DeviceTest::DeviceComponentTest;
using DeviceTest::VRMessage;
using Tovra::Device::KinectImageComponent;
using Tovra::Device::TypeKinectImageType;
namespace Gpu = Tovra::Gpu;

namespace {

std::string ProjectFolder() {
    return Tovra::FileIO::DefaultFolders::Instance()
        .GetPath(Tovra::FileIO::DefaultFolders::Project)
        .GetFullPath()
        .GetText();
}

std::string ChromakeyFile() {
    return ProjectFolder() + "/Temp/Chromakey.conf";
}

// Binary mode keeps each carriage return for the exact comparisons. A file that cannot be opened
// gives an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a GPU device of its own and an empty place for the chroma-key file. The tests
// feed a reply to the simulated plug-in, run Update and read the resulting texture back through
// Texels.
class KinectImageTest : public DeviceComponentTest {
protected:
    void SetUp() override {
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1,
                                                      &device, nullptr, &context));
        // The device is installed before the base class sets up, so that components made later
        // find it when they create textures.
        Tovra::Renderer::GpuAccess::Install(device, context);
        DeviceComponentTest::SetUp();
        // Components read the chroma-key file when they are constructed, so bounds left over from
        // an earlier test would change the defaults.
        std::filesystem::remove_all(ProjectFolder() + "/Temp");
    }
    void TearDown() override {
        // The base class comes first because a component that ends there can still hold textures
        // and write the chroma-key file. The folder and the GPU objects therefore go only
        // afterwards.
        DeviceComponentTest::TearDown();
        std::filesystem::remove_all(ProjectFolder() + "/Temp");
        // Drops the references that the context holds through its bindings. The null checks here
        // matter when SetUp stopped at its assertion, since TearDown runs even then.
        if (context)
            context->ClearState();
        Tovra::Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        if (device) {
            // Release returns the number of references left. Anything but 0 means that a test or a
            // component kept a GPU object, and the report lists what is still alive.
            EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
            device = nullptr;
        }
    }

    KinectImageComponent* Open(int imageType) {
        auto* image = Add<KinectImageComponent>("KinectImageComponent");
        EXPECT_TRUE(image->OpenDevice());
        image->image.imageType.value = imageType;
        ReplyEmpty("GetUpdate");
        return image;
    }

    // Pixel p of the source is (p, p + 1, p + 2, 200) modulo 256.
    static std::vector<uint8_t> Source(int width, int height) {
        // Widening the first factor makes the whole product a size_t calculation.
        std::vector<uint8_t> bytes(size_t(width) * height * 4);
        for (size_t p = 0; p < bytes.size() / 4; ++p) {
            bytes[p * 4 + 0] = uint8_t(p);
            bytes[p * 4 + 1] = uint8_t(p + 1);
            // The cast wraps each byte on its own: pixel 255 is (255, 0, 1, 200).
            bytes[p * 4 + 2] = uint8_t(p + 2);
            bytes[p * 4 + 3] = 200;
        }
        return bytes;
    }

    // Copies the component's texture into one the processor can read and returns its pixels row by
    // row. No texture, or a failed creation of the copy, gives an empty vector, so callers check
    // the size before they index.
    std::vector<uint32_t> Texels(KinectImageComponent* image) {
        std::vector<uint32_t> texels;
        Tovra::Resource::Texture* texture = image->texture.GetTexture();
        if (!texture)
            return texels;
        Gpu::Texture2D* source = texture->GetImpl()->GetTexture2D();
        Gpu::Texture2DDesc desc;
        // Size and format are taken from the source, as the copy requires. Only usage, binding and
        // access change, because a staging texture cannot be bound to the pipeline.
        source->GetDesc(&desc);
        desc.usage = Gpu::Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = Gpu::CpuAccess::Read;
        Gpu::Texture2D* staging = nullptr;
        if (Gpu::Failed(device->CreateTexture2D(&desc, nullptr, &staging)))
            return texels;
        context->CopyResource(staging, source);
        Gpu::MappedSubresource mapped;
        if (Gpu::Succeeded(context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped))) {
            texels.resize(size_t(desc.width) * desc.height);
            // Rows are copied one at a time, since the mapped row pitch may be larger than width *
            // 4. The result has no padding, so pixel (x, y) is at y * width + x.
            for (uint32_t y = 0; y < desc.height; ++y)
                std::memcpy(&texels[size_t(y) * desc.width],
                            static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch, desc.width * 4);
            context->Unmap(staging, 0);
        }
        // The copy has to go before the test ends, or the device would report a remaining
        // reference in TearDown.
        staging->Release();
        return texels;
    }

    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
};

// Packs the bytes in memory order, the first one lowest, to match what Texels copies on a
// little-endian machine: Texel(30, 20, 10, 40) is 0x280A141E. Widening before the shift keeps a
// last byte of 200 from reaching the sign bit of an int.
uint32_t Texel(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

TEST_F(KinectImageTest, TypeAndGroup) {
    KinectImageComponent image;
    EXPECT_STREQ(image.deviceProperty.deviceId.value.GetText(), "141EAFE0-3046-4A78-A273-38D1E5462E14");
    EXPECT_EQ(image.image.imageType.GetTypeId(), 1023);
    EXPECT_EQ(image.image.imageType.value, 0);
    Tovra::Component::TypeEnumerator* names = image.image.imageType.GetEnumerator();
    ASSERT_NE(names, nullptr);
    Tovra::BasicType::String text;
    image.image.imageType.EnumeratorText(4, text);
    EXPECT_STREQ(text.GetText(), "Chromakey");
    // The id alone must be enough to make a property of this type; the caller owns the object
    // returned.
    std::unique_ptr<Tovra::Component::TypeBase> made(Tovra::Component::TypeBase::CreateByTypeId(1023));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(1023));
    const char* keys[] = {"ImageType", "BlueHigh", "BlueLow", "GreenHigh", "GreenLow", "RedHigh", "RedLow"};
    ASSERT_EQ(image.image.GetPropertyCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(image.image.GetProperty(i)->name.GetText(), keys[i]);
    EXPECT_STREQ(image.image.name.GetText(), "KinectImage");
}

TEST_F(KinectImageTest, ColorBytesArriveWithTheFirstAndThirdSwapped) {
    KinectImageComponent* image = Open(TypeKinectImageType::Color);
    std::vector<uint8_t> bytes = Source(1920, 1080);
    // Four different values in the first pixel show where each byte ends up. The fourth is 40
    // instead of the usual 200, so it must come from the source and not from a constant.
    bytes[0] = 10, bytes[1] = 20, bytes[2] = 30, bytes[3] = 40;
    VRMessage reply;
    reply.parameters->FindOrAdd("ColorData")->SetBytes(bytes.data(), int32_t(bytes.size()));
    Reply("GetColorData", reply);
    ASSERT_TRUE(image->Update());
    EXPECT_EQ(Plugin().SentNames(), (std::vector<std::string>{"GetUpdate", "GetColorData"}));
    const std::vector<uint32_t> texels = Texels(image);
    ASSERT_EQ(texels.size(), size_t(1920) * 1080);
    EXPECT_EQ(texels[0], Texel(30, 20, 10, 40));
    // The last pixel is number 2073599, which is 255 modulo 256. Its source bytes 255, 0, 1 must
    // arrive as 1, 0, 255, which also shows that the copy runs to the very end.
    const size_t last = texels.size() - 1;
    EXPECT_EQ(texels[last], Texel(uint8_t(last + 2), uint8_t(last + 1), uint8_t(last), 200));
    // The second pixel of the second row would be wrong if the upload ignored the row pitch.
    EXPECT_EQ(texels[1921], Texel(uint8_t(1921 + 2), uint8_t(1921 + 1), uint8_t(1921), 200));
}

TEST_F(KinectImageTest, NoneAsksForUpdatesOnlyAndPointsAtTheEmptyName) {
    KinectImageComponent* image = Open(TypeKinectImageType::None);
    image->Update();
    image->Update();
    EXPECT_EQ(Plugin().SentNames(), (std::vector<std::string>{"GetUpdate", "GetUpdate"}));
    const Tovra::FileIO::Path* key = image->texture.GetKey();
    // Both a missing key and one naming a texture of size zero are accepted.
    if (key) {
        EXPECT_STREQ(key->GetFileName().GetText(), "<kinect,0x0>");
    }
    EXPECT_TRUE(Texels(image).empty()) << "no pixels were written";
}

TEST_F(KinectImageTest, DepthFillsA512By424Texture) {
    KinectImageComponent* image = Open(TypeKinectImageType::Depth);
    const std::vector<uint8_t> bytes = Source(512, 424);
    VRMessage reply;
    reply.parameters->FindOrAdd("DepthData")->SetBytes(bytes.data(), int32_t(bytes.size()));
    Reply("GetDepthData", reply);
    image->Update();
    EXPECT_EQ(Plugin().SentNames(), (std::vector<std::string>{"GetUpdate", "GetDepthData"}));
    const std::vector<uint32_t> texels = Texels(image);
    ASSERT_EQ(texels.size(), size_t(512) * 424);
    // Pixel 513 is the second pixel of the second row at a width of 512. Its source bytes 1, 2, 3
    // arrive as 3, 2, 1.
    EXPECT_EQ(texels[513], Texel(uint8_t(515), uint8_t(514), uint8_t(513), 200));
}

TEST_F(KinectImageTest, ChromakeySendsTheSixBoundsThenAsksForTheImage) {
    KinectImageComponent* image = Open(TypeKinectImageType::Chromakey);
    // Six different numbers, so that a bound sent under the wrong name shows up in the parameters.
    image->image.blueLow.value = 1.0f;
    image->image.blueHigh.value = 2.0f;
    image->image.greenLow.value = 3.0f;
    image->image.greenHigh.value = 4.0f;
    image->image.redLow.value = 5.0f;
    image->image.redHigh.value = 6.0f;
    const std::vector<uint8_t> bytes = Source(1920, 1080);
    VRMessage reply;
    reply.parameters->FindOrAdd("ChromakeyData")->SetBytes(bytes.data(), int32_t(bytes.size()));
    Reply("GetChromakeyData", reply);
    ReplyEmpty("SetChromakey");
    image->Update();
    // The bounds go out before the image is requested, in the same frame.
    EXPECT_EQ(Plugin().SentNames(),
              (std::vector<std::string>{"GetUpdate", "SetChromakey", "GetChromakeyData"}));
    // The plug-in sees the parameters sorted by name.
    EXPECT_EQ(Plugin().LastParameters("SetChromakey"),
              "BlueHigh=2; BlueLow=1; GreenHigh=4; GreenLow=3; RedHigh=6; RedLow=5");
    ASSERT_EQ(Texels(image).size(), size_t(1920) * 1080);
    EXPECT_EQ(Texels(image)[5], Texel(7, 6, 5, 200));
}

TEST_F(KinectImageTest, AShortReplyIsNotOverReadAndChangesNoPixel) {
    KinectImageComponent* image = Open(TypeKinectImageType::Color);
    const std::vector<uint8_t> bytes = Source(1920, 1080);
    VRMessage full;
    full.parameters->FindOrAdd("ColorData")->SetBytes(bytes.data(), int32_t(bytes.size()));
    Reply("GetColorData", full);
    image->Update();
    // A full frame is uploaded first, so there is a known picture for the short reply to leave
    // alone.
    const std::vector<uint32_t> before = Texels(image);
    ASSERT_EQ(before.size(), size_t(1920) * 1080);
    // These 7680 bytes stand against the 8294400 of a full frame. The filler differs from the
    // source's fourth byte of 200, so even a partial copy of this one row would be noticed.
    const std::vector<uint8_t> shortBytes(1920 * 4, 0xEE);  // one row
    VRMessage cut;
    cut.parameters->FindOrAdd("ColorData")->SetBytes(shortBytes.data(), int32_t(shortBytes.size()));
    Reply("GetColorData", cut);
    image->Update();
    EXPECT_EQ(Texels(image), before);
}

// The chroma-key file.

TEST_F(KinectImageTest, AMissingFolderOrFileLeavesTheBoundsAtZero) {
    KinectImageComponent missingFolder;
    EXPECT_EQ(missingFolder.image.blueHigh.value, 0.0f);
    std::filesystem::create_directories(ProjectFolder() + "/Temp");
    // The first component is still alive here and writes its file only on destruction, so the
    // folder really is empty when this one is constructed.
    KinectImageComponent missingFile;
    EXPECT_EQ(missingFile.image.redLow.value, 0.0f);
}

TEST_F(KinectImageTest, LinesSetTheirBoundsAndALineWithoutItsKeyChangesNothing) {
    // Extra spaces before a number are accepted. The line without a colon, the text that is no
    // number and the blank line leave their bounds at 0, and the lines after them are still read.
    DeviceTest::WriteTextFile(ChromakeyFile(),
                              "BlueHigh : 0.250000\r\nBlueLow 3\r\nGreenHigh :   7.5\r\nGreenLow : abc\r\n"
                              "\r\nRedLow : 2\r\n");
    KinectImageComponent image;
    EXPECT_FLOAT_EQ(image.image.blueHigh.value, 0.25f);
    EXPECT_EQ(image.image.blueLow.value, 0.0f);
    EXPECT_FLOAT_EQ(image.image.greenHigh.value, 7.5f);
    EXPECT_EQ(image.image.greenLow.value, 0.0f) << "text that is not a number";
    EXPECT_FLOAT_EQ(image.image.redLow.value, 2.0f);
}

TEST_F(KinectImageTest, DestructionWritesSixLinesWithCrLf) {
    std::filesystem::create_directories(ProjectFolder() + "/Temp");
    {
        // The block ends this component so that its destructor has written the file before it is
        // read.
        KinectImageComponent image;
        image.image.blueHigh.value = 0.25f;
        image.image.redLow.value = -3.5f;
    }
    EXPECT_EQ(ReadWhole(ChromakeyFile()),
              "BlueHigh : 0.250000\r\nBlueLow : 0.000000\r\nGreenHigh : 0.000000\r\nGreenLow : 0.000000\r\n"
              "RedHigh : 0.000000\r\nRedLow : -3.500000\r\n");
    // A second component reads the same file, so what the destructor writes must be readable by
    // the constructor, including the negative number.
    KinectImageComponent again;
    EXPECT_FLOAT_EQ(again.image.blueHigh.value, 0.25f);
    EXPECT_FLOAT_EQ(again.image.redLow.value, -3.5f);
}

// A comma-decimal locale of this test's own, compiled from the system's locale sources.
bool UseCommaDecimalLocale(const std::string& folder) {
    const std::string name = folder + "/de_DE.UTF-8";
    if (!std::filesystem::exists(name)) {
        std::filesystem::create_directories(folder);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + name + "' >/dev/null 2>&1";
        // localedef can return a non-zero status for mere warnings although it wrote the locale,
        // so failure is reported only when the output is absent too.
        if (std::system(command.c_str()) != 0 && !std::filesystem::exists(name))
            return false;
    }
    // The C library looks in LOCPATH when a locale is set, so the variable has to be in place
    // before setlocale is called.
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST_F(KinectImageTest, ACommaDecimalProcessLocaleChangesNeitherReadingNorWriting) {
    TestSupport::ScratchFolder scratch;
    if (!UseCommaDecimalLocale(scratch / "locales"))
        GTEST_SKIP() << "no de_DE locale could be made (localedef and the locales package)";
    // Proves that the process now formats 0.5 with a comma. Without this check the test could pass
    // without the locale having had an effect.
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5") << "the locale is in force";
    std::filesystem::create_directories(ProjectFolder() + "/Temp");
    DeviceTest::WriteTextFile(ChromakeyFile(), "BlueHigh : 0.250000\r\n");
    {
        // Constructed and destroyed while the comma locale is in force, so both the reading and
        // the writing are covered. A locale-dependent parse would stop at the point in "0.250000"
        // and give 0.
        KinectImageComponent image;
        EXPECT_FLOAT_EQ(image.image.blueHigh.value, 0.25f);
        image.image.greenLow.value = 1.5f;
    }
    const std::string written = ReadWhole(ChromakeyFile());
    // Locale and environment belong to the whole process, so they are put back before later tests
    // run, but only after the destructor has written the file.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    // A locale-dependent write would have produced "0,250000" here.
    EXPECT_NE(written.find("BlueHigh : 0.250000\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("GreenLow : 1.500000\r\n"), std::string::npos) << written;
}

}  // namespace
