// The flight-model component with the stand-in library in the program folder's
// "devicedb/3DI.0.9" and without it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "Device/DeviceTestSupport.h"
#include "Device/Motion/FDMComponent.h"

using DeviceTest::DeviceLogCapture;
using DeviceTest::SharedDeviceTree;
using Tovra::Device::FDMComponent;

namespace {

// TearDown takes the library away again, so one test's copy does not reach the next. A test that
// wants it calls Install before it constructs a component.
class FDMComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedDeviceTree::Get();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove(library); }
    void Install() {
        std::filesystem::copy_file(Tovra::FileIO::Os::GetExecutableFolder() + "/flightmodel/3DIFDM.so",
                                   library, std::filesystem::copy_options::overwrite_existing);
    }
    // RTLD_NOLOAD yields a handle only if the library is already loaded and never loads it. A
    // handle that is found adds a reference, so it is closed again; otherwise the check itself
    // would keep the library resident.
    bool Resident() const {
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    // Declared before library, whose initializer reads it.
    const std::string folder = SharedDeviceTree::Get().devicedb + "/3DI.0.9";
    const std::string library = folder + "/3DIFDM.so";
};

TEST_F(FDMComponentTest, WithTheLibraryAllSevenEntryPointsAreResolvedAndCalledThrough) {
    Install();
    {
        // The inner block ends the component's life before the last check, which expects the
        // library to be gone.
        FDMComponent component;
        ASSERT_NE(component.module, nullptr);
        EXPECT_NE(component.initializeParaSystem, nullptr);
        EXPECT_NE(component.wind, nullptr);
        EXPECT_NE(component.updateParaSystem, nullptr);
        EXPECT_NE(component.skyDivingMode, nullptr);
        EXPECT_NE(component.paraChuteMode, nullptr);
        EXPECT_NE(component.windAltInit, nullptr);
        ASSERT_NE(component.windAssitance, nullptr);
        EXPECT_TRUE(Resident());

        // The stub's own helpers report which entry point ran last and the raw 32 bits of its
        // arguments.
        auto lastName = reinterpret_cast<const char* (*)()>(
            Tovra::Platform::FindSymbol(component.module, "FlightModelStubLastName"));
        auto argument = reinterpret_cast<uint32_t (*)(int)>(
            Tovra::Platform::FindSymbol(component.module, "FlightModelStubArgument"));
        ASSERT_TRUE(lastName && argument);
        // A float and two integers, one negative, show that each argument arrives in its place and
        // with its own type.
        const int32_t sum = component.windAssitance(2.5f, 7, -3);
        EXPECT_STREQ(lastName(), "_Wind_Assitance");
        float first = 0;
        const uint32_t bits = argument(0);
        std::memcpy(&first, &bits, 4);
        EXPECT_EQ(first, 2.5f);
        EXPECT_EQ(int32_t(argument(1)), 7);
        EXPECT_EQ(int32_t(argument(2)), -3);
        // The stub folds its arguments in order, wrapping modulo 2^32, and the mask keeps the
        // result non-negative. 2.5f has the bits 0x40200000; times 31 plus 7 gives 0xC3E00007,
        // times 31 minus 3 gives 0xB82000D6, and the mask leaves 0x382000D6.
        EXPECT_EQ(sum, int32_t((((bits * 31u) + 7u) * 31u + uint32_t(-3)) & 0x7FFFFFFF));
        const int32_t forwards = component.windAltInit(1, 2, 3, 4);
        EXPECT_NE(forwards, component.windAltInit(4, 3, 2, 1));
        EXPECT_STREQ(lastName(), "_Wind_Alt_Init");
        // The reversed call was the last one, so its first argument is 4.
        EXPECT_EQ(int32_t(argument(0)), 4);
    }
    EXPECT_FALSE(Resident()) << "freed at destruction";
}

TEST_F(FDMComponentTest, WithoutTheLibraryEveryEntryPointIsNullAndNothingIsLogged) {
    // The capture starts before the component exists, so messages logged during construction would
    // be seen.
    DeviceLogCapture log;
    FDMComponent component;
    EXPECT_EQ(component.module, nullptr);
    EXPECT_EQ(component.initializeParaSystem, nullptr);
    EXPECT_EQ(component.wind, nullptr);
    EXPECT_EQ(component.updateParaSystem, nullptr);
    EXPECT_EQ(component.skyDivingMode, nullptr);
    EXPECT_EQ(component.paraChuteMode, nullptr);
    EXPECT_EQ(component.windAltInit, nullptr);
    EXPECT_EQ(component.windAssitance, nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FDMComponentTest, KindAndPlainRecord) {
    FDMComponent component;
    EXPECT_TRUE(component.IsKindOf(Tovra::BasicType::InternString("FDMComponent")));
    EXPECT_TRUE(component.IsKindOf(Tovra::BasicType::InternString("ContainerComponent")));
    EXPECT_TRUE(component.IsKindOf(Tovra::BasicType::InternString("ComponentBase")));
    EXPECT_FALSE(component.IsKindOf(Tovra::BasicType::InternString("VRDeviceComponent")));
    Tovra::Component::ContainerComponent plain;
    // Comparing with a plain container avoids fixing the number of inherited groups here.
    EXPECT_EQ(component.GetOwnPropertyGroupCount(), plain.GetOwnPropertyGroupCount())
        << "no group of its own";
}

}  // namespace
