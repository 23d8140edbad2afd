// The post effects' engine functions: a float BlurIteration, and the class test that tells two
// effects apart although both have a Gamma.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "script/QXInterfaceApi.h"

namespace {

using ScriptLibraryTest::LibraryLog;

template <class Effect>
struct Made {
    // The exported functions find their object by id, so an effect needs one before the first
    // call. No scene or container is involved.
    Made() { effect.AssignNewId(); }
    uint32_t Low() const { return static_cast<uint32_t>(effect.GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(effect.GetId() >> 32); }
    // Held by value, so each test's effect ends with its Made object, and its id must not be used
    // after that.
    Effect effect;
};

}  // namespace

TEST(PostEffectApiTest, BlurIterationIsAFloatAndEachEffectReachesItsOwnGroup) {
    Made<Tovra::Renderer::Blur> blur;
    // The fraction is the point: an integer property would hand back 2 instead of 2.5.
    ENG_CAPI_BlurPropertyBlur_SetBlurIteration(blur.Low(), blur.High(), 2.5f);
    EXPECT_EQ(ENG_CAPI_BlurPropertyBlur_GetBlurIteration(blur.Low(), blur.High()), 2.5f);
    EXPECT_EQ(blur.effect.property.blurIteration.value, 2.5f);

    Made<Tovra::Renderer::Bloom> bloom;
    ENG_CAPI_BloomPropertyBloom_SetBlurIteration(bloom.Low(), bloom.High(), 1.5f);
    ENG_CAPI_BloomPropertyBloom_SetSampleCount(bloom.Low(), bloom.High(), 9);
    // Bloom has a BlurIteration too. Reading the member directly shows that the value landed in
    // Bloom's own group.
    EXPECT_EQ(bloom.effect.property.blurIteration.value, 1.5f);
    EXPECT_EQ(ENG_CAPI_BloomPropertyBloom_GetSampleCount(bloom.Low(), bloom.High()), 9);

    Made<Tovra::Renderer::ColorFilter> filter;
    ENG_CAPI_ColorFilterPropertyColorFilter_SetFilterSwitch(filter.Low(), filter.High(), 2);
    EXPECT_EQ(filter.effect.property.filterSwitch.value, 2);
    ENG_CAPI_ColorFilterPropertyColorFilter_SetEnabled(filter.Low(), filter.High(), 0);
    EXPECT_EQ(ENG_CAPI_ColorFilterPropertyColorFilter_GetEnabled(filter.Low(), filter.High()), 0);

    Made<Tovra::Renderer::AntiAliasing> antiAliasing;
    ENG_CAPI_AntiAliasingPropertyAntiAliasing_SetGamma(antiAliasing.Low(), antiAliasing.High(), 1.8f);
    EXPECT_EQ(antiAliasing.effect.property.gamma.value, 1.8f);
}

TEST(PostEffectApiTest, BloomsGammaOnABlurLogsTheLookupAndAnswersZero) {
    Made<Tovra::Renderer::Blur> blur;
    // A value other than zero, so that the 0.0 below can only be the failure value and not Blur's
    // own gamma read by mistake.
    blur.effect.property.gamma.value = 2.2f;
    LibraryLog log;
    EXPECT_EQ(ENG_CAPI_BloomPropertyBloom_GetGamma(blur.Low(), blur.High()), 0.0f);
    // Here the class is right but the id is not in use. The sum is made in the low half alone and
    // matches the 64-bit sum in the expected text as long as it does not carry into the high half.
    ENG_CAPI_BlurPropertyBlur_SetSampleCount(blur.Low() + 1000000u, blur.High(), 4);
    const std::string id = std::to_string(blur.effect.GetId());
    const std::string other = std::to_string(blur.effect.GetId() + 1000000u);
    EXPECT_EQ(
        log.lines,
        (std::vector<std::string>{
            "Script Lookup Errror COMPONENT_CLASSNAME (" + id + ") in Engine_PropertyBloom_GetGamma",
            "Script Lookup Errror COMPONENT_CLASSNAME (" + other + ") in Engine_PropertyBlur_SetSampleCount",
        }));
    // The refused read leaves the other effect's property as it was.
    EXPECT_EQ(blur.effect.property.gamma.value, 2.2f);
}
