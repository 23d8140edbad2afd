// The colour filter: its enumerated type, the constants it sends and the colours it draws.
#include <gtest/gtest.h>

#include "PostEffectTestSupport.h"
#include "Component/TypeEnumerator.h"
#include "render/ColorFilter.h"
#include "render/RenderFrameProgramBuffer.h"

namespace ColorFilterTest {

using PostEffectTest::PixelConstant;
using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
using Tovra::Renderer::ColorFilter;
using Tovra::Renderer::TypeColorFilter;

// The numbers are given out of order on purpose: Inverse is 2 and Sepia is 1. Code that took the
// position in the list for the value would fail in one of the two directions.
TEST(ColorFilterTypeTest, NamesCarryTheirOwnNumbersNotTheirListingOrder) {
    TypeColorFilter type;
    Tovra::Component::TypeEnumerator* names = type.GetEnumerator();
    ASSERT_EQ(4, names->GetCount());
    struct Case {
        const char* name;
        int value;
    };
    const Case cases[] = {{"Default", 0}, {"Inverse", 2}, {"Sepia", 1}, {"Grey", 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, names->ValueOf(Tovra::BasicType::InternString(c.name))) << c.name;
        EXPECT_STREQ(c.name, names->NameOf(c.value).GetText()) << c.value;
    }
    type.FromString("Inverse");
    EXPECT_EQ(2, type.value);
    EXPECT_EQ(1041, type.GetTypeId());
    // The factory has to make the same class that reports this id, which the dynamic_cast below
    // confirms; the unique_ptr takes ownership of the new object.
    std::unique_ptr<Tovra::Component::TypeBase> made(Tovra::Component::TypeBase::CreateByTypeId(1041));
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, dynamic_cast<TypeColorFilter*>(made.get()));
}

class ColorFilterGpuTest : public PostEffectGpuTest {};

TEST_F(ColorFilterGpuTest, InverseAndGreyGiveTheExpectedColoursOfAKnownPicture) {
    OpenWindow(16, 8);
    Tovra::Scene::Camera* camera = AddCamera();
    ColorFilter* filter = AddEffect<ColorFilter>(camera);
    // Left half orange, right half dark blue.
    auto picture = [](int x, int) {
        return x < 8 ? Texel{1.0f, 0.5f, 0.0f, 1} : Texel{0.0f, 0.25f, 0.5f, 1};
    };
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(16, 8, picture);
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    struct Case {
        int filter;
        Texel left, right;
    };
    // Grey is the weighted sum 0.299 r + 0.587 g + 0.114 b. The left colour gives 0.299 + 0.2935 =
    // 0.5925, the right one 0.14675 + 0.057 = 0.20375.
    const float greyLeft = 0.299f + 0.587f * 0.5f;
    const float greyRight = 0.587f * 0.25f + 0.114f * 0.5f;
    // Inverse is one minus each channel, so (1, 0.5, 0) becomes (0, 0.5, 1). Alpha is 1 in every
    // row and is not compared.
    const Case cases[] = {
        {TypeColorFilter::Default, {1.0f, 0.5f, 0.0f, 1}, {0.0f, 0.25f, 0.5f, 1}},
        {TypeColorFilter::Inverse, {0.0f, 0.5f, 1.0f, 1}, {1.0f, 0.75f, 0.5f, 1}},
        {TypeColorFilter::Grey, {greyLeft, greyLeft, greyLeft, 1}, {greyRight, greyRight, greyRight, 1}},
    };
    for (const Case& c : cases) {
        filter->property.filterSwitch.value = c.filter;
        BeginFrame();
        ASSERT_TRUE(filter->Apply(&parameter, input, true));
        const std::vector<Texel> out = ReadBuffer(filter->GetOutputFrameBuffer());
        ASSERT_EQ(16u * 8u, out.size());
        KeepPicture(("colorfilter_" + std::to_string(c.filter)).c_str(), out, 16);
        // Row 4 at columns 2 and 13 lies well inside either half, away from the edge at column 8
        // where sampling could mix the colours.
        const Texel& l = out[4 * 16 + 2];
        const Texel& r = out[4 * 16 + 13];
        EXPECT_NEAR(c.left.r, l.r, 1e-3) << c.filter;
        EXPECT_NEAR(c.left.g, l.g, 1e-3) << c.filter;
        EXPECT_NEAR(c.left.b, l.b, 1e-3) << c.filter;
        EXPECT_NEAR(c.right.r, r.r, 1e-3) << c.filter;
        EXPECT_NEAR(c.right.g, r.g, 1e-3) << c.filter;
        EXPECT_NEAR(c.right.b, r.b, 1e-3) << c.filter;
    }

    // The last effect draws into the window: the grey picture arrives there too.
    BeginFrame();
    // The filter is still set to Grey by the last case of the loop, which is why grey values are
    // expected in the window.
    ASSERT_TRUE(filter->Apply(&parameter, input, false));
    const std::vector<uint8_t> image = BackBuffer();
    KeepPicture("colorfilter_window", image, 16);
    // 0.5925 * 255 is about 151, and the right side is about 51. The tolerance of 2 allows for
    // rounding to eight bits. In grey all three channels are equal, so channel 0 here and channel
    // 2 below serve equally well.
    EXPECT_NEAR(int(greyLeft * 255), At(image, 2, 4)[0], 2);
    EXPECT_NEAR(int(greyRight * 255), At(image, 13, 4)[2], 2);
}

TEST_F(ColorFilterGpuTest, AFilterNumberOutsideTheListReachesTheShaderUnchanged) {
    OpenWindow(16, 8);
    Tovra::Scene::Camera* camera = AddCamera();
    ColorFilter* filter = AddEffect<ColorFilter>(camera);
    // The listed values run from 0 to 3. A 5 must not be clamped or replaced on its way to the
    // shader.
    filter->property.filterSwitch.value = 5;
    filter->property.gamma.value = 2.0f;
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    // No input picture is given, since only the constants are checked here and not the drawn
    // result.
    ASSERT_TRUE(filter->Apply(&parameter, nullptr, false));
    EXPECT_FLOAT_EQ(5.0f, PixelConstant(*filter->mainProgram, "FilterSwitch").x);
    EXPECT_FLOAT_EQ(2.0f, PixelConstant(*filter->mainProgram, "Gamma").x);
}

}  // namespace ColorFilterTest
