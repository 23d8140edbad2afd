/*
 * Checks how the graphics adapters, outputs, modes and driver types of a machine are listed, and
 * how a combination of them is scored against wanted settings. The enumeration tests first install
 * a made-up system description, then create the device, which reads that description, and finally
 * look at the resulting lists and the chosen settings. The description is shared state, so it has
 * to be set before the device is made and is reset around each of these tests. The ranking tests
 * need no device: they build combinations by hand and call the scoring function directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "platform/gpu/SystemDescription.h"
#include "render/DXUTState.h"
#include "render/DeviceEnumeration.h"
#include "render/DeviceSettings.h"
#include "render/RenderDeviceDX.h"

using namespace Tovra;
using Renderer::AdapterInfo;
using Renderer::DeviceCombo;
using Renderer::DeviceEnumeration;
using Renderer::DeviceSettings;
using Renderer::OutputInfo;
using Renderer::RenderDeviceDX;

namespace {

// Owns the device whose creation runs the enumeration. A test that wants another machine calls
// SetSystemDescription before Enumerated, since later changes would come after the lists were
// built.
class DeviceEnumerationTest : public ::testing::Test {
protected:
    void SetUp() override { Gpu::ResetSystemDescription(); }
    // The device is shut down while the description it was created from is still in place; only
    // then do the defaults return for the next test.
    void TearDown() override {
        device.Shutdown();
        Gpu::ResetSystemDescription();
    }
    // The enumeration as device creation leaves it.
    DeviceEnumeration& Enumerated() {
        // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(device.CreateDevice());
        return *device.GetState()->GetEnumeration();
    }
    // Cuts each 16-bit unit down to a char, which keeps the text intact only for plain ASCII such
    // as the descriptions used here.
    std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    // Declared before device, so it is constructed first and destroyed after it.
    RenderTest::AlertCapture alerts;
    RenderDeviceDX device;
};

// Builds a display mode in which only the size varies; the refresh rate is 60 / 1 and the format
// is fixed, so tests can compare modes by size alone.
Gpu::ModeDesc Mode(uint32_t w, uint32_t h) {
    Gpu::ModeDesc mode;
    mode.width = w;
    mode.height = h;
    mode.refreshRate = {60, 1};
    mode.format = Gpu::Format::R8G8B8A8Unorm;
    return mode;
}

}  // namespace

TEST_F(DeviceEnumerationTest, IdenticalAdaptersGetNumberedDescriptions) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    // A full copy of the first adapter, so the two descriptions are the same text and can only be
    // told apart by an added number.
    system.adapters.push_back(system.adapters[0]);
    Gpu::SetSystemDescription(system);
    const auto& adapters = Enumerated().GetAdapters();
    ASSERT_EQ(adapters.size(), 2u);
    // The suffix carries the adapter's position, starting from 0, and the first of the equals gets
    // one too.
    EXPECT_EQ(Narrow(adapters[0]->uniqueDescription), "OpenGL 4.5 Adapter (#0)");
    EXPECT_EQ(Narrow(adapters[1]->uniqueDescription), "OpenGL 4.5 Adapter (#1)");
}

TEST_F(DeviceEnumerationTest, DistinctAdaptersKeepTheirDescriptions) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    system.adapters.push_back(system.adapters[0]);
    // Only the description is changed; outputs and modes stay equal, which shows that the text
    // alone decides about numbering.
    system.adapters[1].description = u"Second Adapter";
    Gpu::SetSystemDescription(system);
    const auto& adapters = Enumerated().GetAdapters();
    ASSERT_EQ(adapters.size(), 2u);
    // No suffix on either entry when the texts differ.
    EXPECT_EQ(Narrow(adapters[0]->uniqueDescription), "OpenGL 4.5 Adapter");
    EXPECT_EQ(Narrow(adapters[1]->uniqueDescription), "Second Adapter");
}

TEST_F(DeviceEnumerationTest, RealAdaptersKeepTheirOutputsWhenWarpIsTheLastDriverType) {
    // Hardware and WARP make devices, the reference driver does not: the WARP
    // adapter has no outputs, yet the enumerated adapter must stay.
    DeviceEnumeration& enumeration = Enumerated();
    const auto& adapters = enumeration.GetAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    const AdapterInfo& info = *adapters[0];
    EXPECT_FALSE(info.noAdapter);
    EXPECT_EQ(Narrow(info.uniqueDescription), "OpenGL 4.5 Adapter");
    ASSERT_EQ(info.outputs.size(), 1u);
    EXPECT_EQ(info.outputs[0]->modes.size(), 6u);
    ASSERT_EQ(info.devices.size(), 2u);
    // Type 1 is the hardware driver and type 5 is WARP, listed in that order; the reference driver
    // leaves no entry.
    EXPECT_EQ(info.devices[0]->driverType, 1);
    EXPECT_EQ(info.devices[1]->driverType, 5);
    Gpu::AdapterDesc desc;
    info.adapter->GetDesc(&desc);
    // The adapter kept in the entry is the real one, not the software adapter that WARP runs on.
    EXPECT_EQ(desc.flags & Gpu::AdapterFlag::Software, 0u);
    // One output, two driver types, one format with modes, two windowed states.
    EXPECT_EQ(info.combos.size(), 4u);
    for (const auto& combo : info.combos) {
        EXPECT_EQ(combo->backBufferFormat, 28);
        // Compares addresses: a combination points at the output owned by its adapter entry and
        // holds no copy, so it must not outlive that entry.
        EXPECT_EQ(combo->outputInfo, info.outputs[0].get());
        // The two lists run in parallel, one quality number for each sample count: count 1 has 1,
        // and count 4 has 1.
        EXPECT_EQ(combo->multisampleCounts, (std::vector<int32_t>{1, 4}));
        EXPECT_EQ(combo->multisampleQualities, (std::vector<int32_t>{1, 1}));
    }
    // What device creation picked from the four combinations: hardware over WARP and windowed over
    // full screen, with a single sample.
    const DeviceSettings& chosen = *device.GetState()->GetSettings();
    EXPECT_EQ(chosen.adapterOrdinal, 0);
    EXPECT_EQ(chosen.driverType, 1);
    EXPECT_EQ(chosen.windowed, 1);
    EXPECT_EQ(chosen.backBufferFormat, 28);
    EXPECT_EQ(chosen.deviceFeatureLevel, static_cast<int32_t>(Gpu::FeatureLevel::Level11_0));
    EXPECT_EQ(chosen.sampleCount, 1);
}

TEST_F(DeviceEnumerationTest, WithoutAnAdapterOutputTheFallbackEntryOffersWindowedCombos) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    // The adapter itself stays in the description; it just has no output to list modes from.
    system.adapters[0].outputs.clear();
    Gpu::SetSystemDescription(system);
    const auto& adapters = Enumerated().GetAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    const AdapterInfo& fallback = *adapters[0];
    EXPECT_TRUE(fallback.noAdapter);
    // The fallback entry stands for no particular adapter, so code that walks the list has to test
    // this pointer, and outputInfo below, for null.
    EXPECT_EQ(fallback.adapter, nullptr);
    // Windowed is the only state offered, so 2 x 4 x 1 = 8; full screen would need an output.
    ASSERT_EQ(fallback.combos.size(), 8u);  // two driver types, four formats
    for (const auto& combo : fallback.combos) {
        EXPECT_TRUE(combo->windowed);
        EXPECT_EQ(combo->outputInfo, nullptr);
    }
    EXPECT_TRUE(device.created) << "the device is made on the factory's adapter 0";
}

TEST_F(DeviceEnumerationTest, ADriverTypeBelowTheMinimumLevelIsLeftOut) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    // Lowers only the hardware driver, so WARP can still make a device.
    system.hardwareLevel = Gpu::FeatureLevel::Level9_3;
    Gpu::SetSystemDescription(system);
    const auto& adapters = Enumerated().GetAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    ASSERT_EQ(adapters[0]->devices.size(), 1u);
    EXPECT_EQ(adapters[0]->devices[0]->driverType, 5);
    // The choice follows the list: with hardware left out, the settings fall to WARP and the
    // device does not fail.
    EXPECT_EQ(device.GetState()->GetSettings()->driverType, 5);
}

TEST_F(DeviceEnumerationTest, LongModeListsAreReadWhole) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    system.adapters[0].outputs[0].modes.clear();
    // Widths run from 640 to 1239, so no two modes are equal and none could be merged as a
    // duplicate.
    for (uint32_t i = 0; i < 600; ++i)
        system.adapters[0].outputs[0].modes.push_back(Mode(640 + i, 480));
    Gpu::SetSystemDescription(system);
    const auto& adapters = Enumerated().GetAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0]->outputs[0]->modes.size(), 600u);
}

TEST(DeviceComboRankingTest, WindowedBeatsFullScreenAndHardwareBeatsWarp) {
    OutputInfo output;
    output.modes = {Mode(640, 480), Mode(1280, 720)};
    // Varies only driver type and window state, so a difference between two scores comes from
    // these alone. Each result points at the local output, which has to live as long as the
    // combinations do.
    auto combo = [&](int driverType, bool windowed) {
        DeviceCombo c;
        c.driverType = driverType;
        c.windowed = windowed;
        c.backBufferFormat = 28;
        c.outputInfo = &output;
        c.multisampleCounts = {1, 4};
        c.multisampleQualities = {1, 1};
        return c;
    };
    const DeviceSettings wanted;
    int mode = -1;
    int sample = -1;
    // Besides the score, the call reports the index of the best mode and of the best sample count,
    // here the first of each: 640 by 480 and a count of 1.
    const float windowed = DeviceEnumeration::RankDeviceCombo(combo(1, true), wanted, &mode, &sample);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(sample, 0);
    // Both index results are optional; null leaves them out.
    const float fullScreen = DeviceEnumeration::RankDeviceCombo(combo(1, false), wanted, nullptr, nullptr);
    const float warp = DeviceEnumeration::RankDeviceCombo(combo(5, true), wanted, nullptr, nullptr);
    EXPECT_NEAR(windowed - fullScreen, 10.0f, 1e-3f);
    // By the scores listed below, WARP misses the driver's 100 and the hardware's 0.1, far more
    // than the 20 asked for.
    EXPECT_GE(windowed - warp, 20.0f);
    // adapter 1000, output 500, driver 100, hardware 0.1, windowed 10, exact mode 1,
    // format 0.9, sample count 1, refresh rate 1.
    EXPECT_NEAR(windowed, 1614.0f, 1e-2f);
}

TEST(DeviceComboRankingTest, FormatScoresFollowTheChannelWidth) {
    const struct {
        int32_t wanted;
        int32_t offered;
        float score;
    } cases[] = {{29, 29, 1.0f}, {29, 28, 0.9f}, {28, 10, 0.0f}, {28, 24, 0.5f}, {2, 10, 0.0f}};
    // Adapter, output, driver type and window state are all set to miss, so the format's score is
    // the whole result. One stray match would add at least 10 and break the check.
    for (const auto& c : cases) {
        DeviceCombo combo;
        combo.adapterOrdinal = 7;  // nothing else matches
        combo.outputOrdinal = 7;
        // Neither 1 nor 5, so both the driver match and the small hardware bonus stay out of the
        // sum.
        combo.driverType = 3;
        combo.windowed = false;
        combo.backBufferFormat = c.offered;
        DeviceSettings wanted;
        wanted.backBufferFormat = c.wanted;
        EXPECT_NEAR(DeviceEnumeration::RankDeviceCombo(combo, wanted, nullptr, nullptr), c.score, 1e-4f)
            << c.wanted << " against " << c.offered;
    }
}

TEST(DeviceComboRankingTest, ClosestModeIsRememberedAndAnExactOneScores) {
    OutputInfo output;
    // The wanted size stands in the list twice, at 2 and at 3, to show which of two equal modes is
    // reported.
    output.modes = {Mode(800, 600), Mode(1024, 768), Mode(1280, 720), Mode(1280, 720)};
    DeviceCombo combo;
    combo.outputInfo = &output;
    combo.backBufferFormat = 28;
    DeviceSettings wanted;
    wanted.backBufferWidth = 1280;
    wanted.backBufferHeight = 720;
    int mode = -1;
    const float exact = DeviceEnumeration::RankDeviceCombo(combo, wanted, &mode, nullptr);
    // The first of the equals wins; a later mode must be strictly closer to replace it.
    EXPECT_EQ(mode, 2);
    wanted.backBufferWidth = 1000;
    wanted.backBufferHeight = 760;
    const float near = DeviceEnumeration::RankDeviceCombo(combo, wanted, &mode, nullptr);
    // For 1000 by 760 the mode 1024 by 768 is off by 24 and 8, against 200 and 160 for 800 by 600
    // and 280 and 40 for 1280 by 720.
    EXPECT_EQ(mode, 1);
    // Everything else in the two calls is equal, so the gap is just the 1 point for an exact mode.
    // Coming close earns no part of it.
    EXPECT_NEAR(exact - near, 1.0f, 1e-4f);
}
