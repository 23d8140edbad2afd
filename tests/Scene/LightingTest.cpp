// Lights: reach, the creators, and the light arrays and fog constants read back from a program's
// constant image.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "WorldGpuFixture.h"
#include "WorldTestSupport.h"
#include "Component/ContainerSetList.h"
#include "Scene/DynamicLighting.h"

using namespace Tovra;
using namespace Tovra::Scene;
using namespace WorldTest;

namespace {

// LightFactor has 17 entries and the other arrays 16: up to sixteen lights can be followed by an
// end entry, whose w is 0. Tests read the constants back by these names.
const char* kLightBlock =
    "float3 SunLight; float4 LightFactor[17]; float4 LightFactorSpotDirection[16]; "
    "float4 LightFactorSpotFactor[16]; float4 LightColor[16]; float4 FogFactor; float4 FogColor;";
// All seven constants take part in the sum, so a shader compiler has no unused one to drop. The
// indices depend on the pixel position, which keeps both the first and the last element of each
// array in use.
const char* kLightUse =
    "float4(SunLight, 1) + LightFactor[pos.x > 0 ? 16 : 0] + LightFactorSpotDirection[pos.y > 0 ? 15 : 0] + "
    "LightFactorSpotFactor[pos.x > 1 ? 15 : 0] + LightColor[pos.y > 1 ? 15 : 0] + FogFactor + FogColor";

// A container holding a drawable with the box lo..hi, placed at the origin.
Container* BoxAt(WorldScene& scene, const Vector3& lo, const Vector3& hi) {
    Container* c = scene.Child();
    c->AddComponent(new BoxDrawable(lo, hi));
    // The tests ask Affects directly and run no scene update, so the world matrix has to be
    // brought up to date here.
    GroupOf(c)->UpdateWorldMatrix();
    return c;
}

TEST(LightReachTest, PointLightReachesBoxesWithinItsRange) {
    WorldScene scene;
    Container* lamp = scene.Child();
    Place(lamp, 10, 0, 0);
    Light* light = scene.AddLight(lamp, TypeLightType::Point);
    ASSERT_EQ(5.0f, light->effectiveRangeCache);
    Container* near = BoxAt(scene, Vector3(4, 0, 0), Vector3(5, 1, 1));
    Container* far = BoxAt(scene, Vector3(0, 0, 0), Vector3(1, 1, 1));
    EXPECT_FALSE(light->Affects(GroupOf(far)));
    // The near box ends at x = 5, exactly 5 from the lamp at x = 10, so touching the limit counts
    // as reached. The far box ends at x = 1, which is 9 away.
    EXPECT_TRUE(light->Affects(GroupOf(near)));

    // A negative range shrinks the box; an axis narrower than the shrink collapses to its centre.
    light->light.effectiveRange.value = -1.0f;
    // Writing value directly notifies nobody, so the change is announced by hand. The light also
    // holds its range in effectiveRangeCache, which must follow.
    light->light.effectiveRange.changed.Invoke(&light->light.effectiveRange);
    Place(lamp, 0.5f, 0.5f, 0.5f);
    // Shrinking 0..1 by 1 on both sides would give 1..0, so each axis becomes the single point
    // 0.5. The lamp hits exactly that point here, and misses it once x is 0.6.
    EXPECT_TRUE(light->Affects(GroupOf(far)));
    Place(lamp, 0.6f, 0.5f, 0.5f);
    EXPECT_FALSE(light->Affects(GroupOf(far)));
}

TEST(LightReachTest, DirectionalLightsReachEverything) {
    WorldScene scene;
    Container* lamp = scene.Child();
    Place(lamp, 1000, 0, 0);
    Light* light = scene.AddLight(lamp, TypeLightType::Directional);
    // With no range and a position 1000 units away, a light that looked at either one would miss
    // the box.
    light->light.effectiveRange.value = 0.0f;
    Container* box = BoxAt(scene, Vector3(0, 0, 0), Vector3(1, 1, 1));
    EXPECT_TRUE(light->Affects(GroupOf(box)));
    BoundingBox local;
    EXPECT_FALSE(light->GetLocalBox(local).IsValid()) << "never picked by its box";
}

TEST(LightCreatorTest, SpotLightCreatorMakesALocalSpotLookingDownTheDiagonal) {
    WorldScene scene;
    Component::ContainerSetGroupTable* groups = Component::ContainerSetList::Instance().GetGroups();
    Component::ContainerCreator creator = nullptr;
    // The creator is looked up by its labels, first the group and then the entry, as in a list of
    // things to create. If either label is missing, creator stays null and the assertion stops the
    // test before the call through it.
    for (int g = 0; g < groups->GetCount(); ++g) {
        Component::ContainerSetGroupRecord* group = (*groups)[g];
        if (std::string(group->groupName.GetText()) != "Light")
            continue;
        for (int c = 0; c < group->creators->GetCount(); ++c) {
            if (std::string((*group->creators)[c]->displayName.GetText()) == "SpotLight")
                creator = (*group->creators)[c]->creator;
        }
    }
    ASSERT_NE(nullptr, creator);
    Container* made = creator(scene.root.get());
    ASSERT_NE(nullptr, made);
    // The container's name has a space, while the label used for the search, "SpotLight", has
    // none.
    EXPECT_STREQ("Spot Light", made->GetName().GetText());
    Light* light = static_cast<Light*>(made->GetComponentBySlot(Light::kSlotIndex));
    ASSERT_NE(nullptr, light);
    // The raw number is checked because it also reaches the shader: the spot test below reads the
    // same 3 from the w of LightFactor.
    EXPECT_EQ(3, light->light.lightType.value);
    EXPECT_FLOAT_EQ(0.7f, light->light.lightIntensity.value);
    EXPECT_EQ(TypeLightRange::Local, light->light.lightRange.value);
    const Vector3 direction = GroupOf(made)->GetDirection();
    // A unit vector with three equal negative parts has -1/sqrt(3), about -0.577, in each. The
    // direction is compared with a small tolerance, while the position must be exactly zero.
    const float s = -1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(s, direction.x, 1e-5);
    EXPECT_NEAR(s, direction.y, 1e-5);
    EXPECT_NEAR(s, direction.z, 1e-5);
    const Vector3 position = GroupOf(made)->GetPosition();
    EXPECT_EQ(0.0f, position.x);
    EXPECT_EQ(0.0f, position.y);
    EXPECT_EQ(0.0f, position.z);
}

// Fixture for the constants of one draw. A test adds lights to the scene, puts those that should
// take part in drawLights, calls Apply and reads the constant image back by name and index. Adding
// a light to the scene does not put it in drawLights, and one test relies on that difference.
class LightArraysTest : public WorldGpuTest {
protected:
    // The base set-up runs first, because MakeProgram works on what it prepares. The scene is a
    // member initializer, so it already exists by then.
    void SetUp() override {
        WorldGpuTest::SetUp();
        program = MakeProgram(kLightBlock, kLightUse);
        ASSERT_NE(nullptr, program);
    }
    // A light of its own container placed at (x, 0, 0).
    Light* Add(int type, float x = 0.0f) {
        Container* c = scene->Child();
        Place(c, x, 0, 0);
        return scene->AddLight(c, type);
    }
    // Refills the world's light list from drawLights in order, then writes it into the current
    // program. CollectDrawLights is not involved, so a light takes part however far away it is,
    // and emptying the list first keeps the lights of an earlier Apply out.
    void Apply() {
        DynamicLighting* lighting = scene->world->GetDynamicLighting();
        lighting->lights.SetCount(0);
        for (Light* light : drawLights)
            lighting->lights.Add(light);
        lighting->ApplyShaderConstants(*program);
    }
    void TearDown() override {
        // Left alone, the scene would live until the fixture object is destroyed, which is after
        // the base tear-down. The reset makes it go first.
        scene.reset();
        WorldGpuTest::TearDown();
    }

    std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
    // Borrowed pointers to lights of the scene, usable only until the scene is reset.
    std::vector<Light*> drawLights;
    // The program Apply writes to. A test may point it at another one for a while.
    Renderer::ShaderProgram* program = nullptr;
};

TEST_F(LightArraysTest, TwentyDirectionalLightsGiveSixteenEntriesAndTheEnd) {
    for (int i = 0; i < 20; ++i)
        drawLights.push_back(Add(TypeLightType::Directional));
    // The point light is number 21. Directional lights take the entries first, so the sixteen are
    // used up before its turn, and the checks find type 1 in each.
    drawLights.push_back(Add(TypeLightType::Point));
    drawLights[0]->light.lightColor.value = Math3D::Color(0.5f, 1.0f, 0.25f, 1.0f);
    drawLights[0]->light.lightIntensity.value = 2.0f;
    Apply();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(1.0f, Read("LightFactor", i).w) << i;
    EXPECT_EQ(0.0f, Read("LightFactor", 16).w) << "the end entry";
    // The colour is multiplied by the intensity: (0.5, 1, 0.25) times 2 gives (1, 2, 0.5). The w
    // stays 1, so the intensity does not scale it.
    const Math3D::Vector4 color = Read("LightColor", 0);
    EXPECT_FLOAT_EQ(1.0f, color.x);
    EXPECT_FLOAT_EQ(2.0f, color.y);
    EXPECT_FLOAT_EQ(0.5f, color.z);
    EXPECT_EQ(1.0f, color.w);
    const Vector3 first = GroupOf(drawLights[0]->owner)->GetDirection();
    // SunLight repeats the direction of the first directional light in the list.
    const Math3D::Vector4 sun = Read("SunLight");
    EXPECT_FLOAT_EQ(first.x, sun.x);
    EXPECT_FLOAT_EQ(first.y, sun.y);
    EXPECT_FLOAT_EQ(first.z, sun.z);
}

TEST_F(LightArraysTest, DirectionalLightsComeBeforePointLights) {
    drawLights = {Add(TypeLightType::Point, 1.0f), Add(TypeLightType::Directional),
                  Add(TypeLightType::Point, 2.0f)};
    drawLights[2]->light.lightFallOff.value = TypeLightFallOff::Linear;
    Apply();
    // Entries do not follow the list order: the directional light, second in the list, takes entry
    // 0. The two point lights keep their own order behind it, so x = 1 lands in entry 1 and x = 2
    // in entry 2.
    EXPECT_EQ(1.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(2.0f, Read("LightFactor", 1).w);
    EXPECT_EQ(1.0f, Read("LightFactor", 1).x);
    EXPECT_EQ(2.0f, Read("LightFactor", 2).w);
    EXPECT_EQ(2.0f, Read("LightFactor", 2).x);
    // A directional light is among the three, so no default light is added and the end comes
    // straight after them.
    EXPECT_EQ(0.0f, Read("LightFactor", 3).w);
    EXPECT_EQ(5.0f, Read("LightFactorSpotFactor", 1).w) << "the point light's range";
    EXPECT_EQ(2.0f, Read("LightColor", 2).w) << "the linear fall-off";
    EXPECT_EQ(0.0f, Read("LightFactorSpotDirection", 1).w) << "points leave the spot direction zero";
}

TEST_F(LightArraysTest, SpotAnglesBecomeHalfAngleSines) {
    drawLights = {Add(TypeLightType::Spot, 3.0f)};
    Apply();
    const Math3D::Vector4 spot = Read("LightFactorSpotFactor", 0);
    // The shader gets the sine of half of each cone angle: full angles of 25 and 28 degrees give
    // sin 12.5 = 0.216 and sin 14 = 0.242. The w holds the range, as it does for a point light.
    EXPECT_FLOAT_EQ(static_cast<float>(std::sin(12.5 * M_PI / 180.0)), spot.x);
    EXPECT_FLOAT_EQ(static_cast<float>(std::sin(14.0 * M_PI / 180.0)), spot.y);
    EXPECT_EQ(5.0f, spot.w);
    EXPECT_EQ(3.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(3.0f, Read("LightFactor", 0).x);
    EXPECT_EQ(1.0f, Read("LightFactorSpotDirection", 0).w);
    // Without a directional light the default light follows the spot.
    EXPECT_EQ(1.0f, Read("LightFactor", 1).w);
    // One listed light therefore fills two entries, and the end moves to entry 2.
    EXPECT_EQ(0.0f, Read("LightFactor", 2).w);
}

TEST_F(LightArraysTest, NoLightGivesTheDefaultLightAndTheEnd) {
    Apply();
    Light* fallback = scene->world->GetDefaultLight();
    // Looking from (100, 100, -100) to the origin gives about (-0.577, -0.577, 0.577), which
    // explains the signs checked at the end. With no directional light in the draw, SunLight takes
    // this direction too.
    const Vector3 direction = GroupOf(fallback->owner)->GetDirection();
    const Math3D::Vector4 entry = Read("LightFactor", 0);
    EXPECT_FLOAT_EQ(direction.x, entry.x);
    EXPECT_FLOAT_EQ(direction.y, entry.y);
    EXPECT_FLOAT_EQ(direction.z, entry.z);
    EXPECT_EQ(1.0f, entry.w);
    EXPECT_EQ(0.0f, Read("LightFactor", 1).w);
    EXPECT_FLOAT_EQ(direction.x, Read("SunLight").x);
    EXPECT_EQ(1.0f, Read("LightColor", 0).x) << "no scene light registered: full intensity";
    // The default light shines towards the origin from (100, 100, -100).
    EXPECT_LT(direction.x, 0.0f);
    EXPECT_LT(direction.y, 0.0f);
    EXPECT_GT(direction.z, 0.0f);
}

TEST_F(LightArraysTest, SceneLightsBlackenTheDefaultLightEntry) {
    // The light is registered in the scene but not put in drawLights, so Apply runs with an empty
    // list, as for an object that no light reaches.
    Add(TypeLightType::Point, 50.0f);
    Apply();
    EXPECT_EQ(1.0f, Read("LightFactor", 0).w);
    // The default entry is still written with type 1, but its colour is black. An object out of
    // reach of the scene's lights thus stays dark, while a scene without lights gets the default
    // light at full intensity.
    EXPECT_EQ(0.0f, Read("LightColor", 0).x);
}

TEST_F(LightArraysTest, FogWritesItsFactorAndColour) {
    scene->world->fog.fogMode.value = TypeFogType::Exp2;
    scene->world->fog.fogNearPlane.value = 10.0f;
    scene->world->fog.fogFarPlane.value = 200.0f;
    scene->world->fog.fogColor.value = Math3D::Color(0.25f, 0.5f, 0.75f, 1.0f);
    // The fog writes its own constants, so this test needs neither Apply nor a light.
    scene->world->fog.ApplyShaderConstants(*program);
    const Math3D::Vector4 f = Read("FogFactor");
    // The mode travels as a plain number in x, here 3 for Exp2. The near and far planes follow in
    // y and z, and w comes back equal to y.
    EXPECT_EQ(3.0f, f.x);
    EXPECT_EQ(10.0f, f.y);
    EXPECT_EQ(200.0f, f.z);
    EXPECT_EQ(10.0f, f.w);
    EXPECT_EQ(0.5f, Read("FogColor").y);
}

TEST_F(LightArraysTest, SystemLightShinesWhiteDownTheDiagonal) {
    // This light needs no world and no light list: it writes one directional entry, the end after
    // it and SunLight by itself. Its z is negative, unlike that of the world's default light.
    SystemLight light;
    light.ApplyShaderConstants(*program);
    const float s = -1.0f / std::sqrt(3.0f);
    EXPECT_FLOAT_EQ(s, Read("LightFactor", 0).x);
    EXPECT_EQ(1.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(0.0f, Read("LightFactor", 1).w);
    EXPECT_EQ(1.0f, Read("LightColor", 0).y);
    EXPECT_FLOAT_EQ(s, Read("SunLight").z);
}

// The arrays of one draw hold only its own lights: a spot light's direction and angles do not stay
// in the entry that a point light, then a directional light, takes in the next draws.
TEST_F(LightArraysTest, AnEntryHoldsNothingOfTheLightThatTookItTheDrawBefore) {
    Light* spot = Add(TypeLightType::Spot, 3.0f);
    Light* point = Add(TypeLightType::Point, 4.0f);
    Light* directional = Add(TypeLightType::Directional);
    drawLights = {spot};
    Apply();
    // These two checks prove that the spot light really filled entry 0. Without them, the zeros
    // expected after the next draw would also be found in an entry that was never written.
    ASSERT_EQ(1.0f, Read("LightFactorSpotDirection", 0).w);
    ASSERT_NE(0.0f, Read("LightFactorSpotFactor", 0).x);
    drawLights = {point};
    Apply();
    EXPECT_EQ(2.0f, Read("LightFactor", 0).w);
    const Math3D::Vector4 direction = Read("LightFactorSpotDirection", 0);
    EXPECT_EQ(0.0f, direction.x);
    EXPECT_EQ(0.0f, direction.y);
    EXPECT_EQ(0.0f, direction.z);
    EXPECT_EQ(0.0f, direction.w);
    EXPECT_EQ(0.0f, Read("LightFactorSpotFactor", 0).x);
    EXPECT_EQ(0.0f, Read("LightFactorSpotFactor", 0).y);
    // The point light left its range in w, which has to go back to 0. Entry 1 held the default
    // light in both earlier draws. A directional light needs no default beside it, so that entry
    // must turn into the end.
    drawLights = {directional};
    Apply();
    EXPECT_EQ(1.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(0.0f, Read("LightFactorSpotFactor", 0).w) << "no range left by the point light";
    EXPECT_EQ(0.0f, Read("LightFactor", 1).w) << "the end entry";
}

// Each draw writes the light as it is now into the program that draws: values changed between two
// draws of one program, a second program with the constants in another order, and the first
// program's pixel stage rebuilt with another set of them.
TEST_F(LightArraysTest, EachDrawWritesTheCurrentLightIntoTheProgramThatDraws) {
    Light* light = Add(TypeLightType::Point, 3.0f);
    drawLights.push_back(light);
    // No observer is told of the new range. The shader constants take effectiveRange.value itself,
    // so Apply sees it all the same.
    light->light.effectiveRange.value = 12.0f;
    const std::string other = folder + "/Other";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before Load reads it. The same holds for the pixel source.
    std::ofstream(other + ".Vertex.hls", std::ios::binary)
        << "struct VS_INPUT { float3 Position : POSITION; };\n"
           "cbuffer SHADER_EXTERN { float4 Unused; };\n"
           "float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0) + Unused * 0; }\n";
    // The constants are those of kLightBlock in another order. LightFactor follows two arrays of
    // 16 float4 here and so starts at byte 512, while in kLightBlock it comes right after
    // SunLight. Offsets remembered from the first program would hit the wrong constants.
    std::ofstream(other + ".Pixel.hls", std::ios::binary)
        << "cbuffer SHADER_EXTERN { float4 LightColor[16]; float4 LightFactorSpotFactor[16]; "
           "float4 LightFactor[17]; float4 LightFactorSpotDirection[16]; float3 SunLight; float4 FogFactor; "
           "float4 FogColor; };\n"
           "float4 PS(float4 pos : SV_POSITION) : SV_Target { return "
        << kLightUse << "; }\n";
    Resource::ResourceShaderProgram second;
    second.Load(BasicType::InternString("Other"), BasicType::InternString("Other"));
    ASSERT_TRUE(second.GetProgram() && second.GetProgram()->GetImpl()->IsComplete());
    Renderer::ShaderProgram* first = program;

    // Overwrites the pixel source of the first program and rebuilds from it: the stage is released
    // and restored first, then the program itself. Aside moves the arrays to new offsets, and
    // SunLight and the spot direction are gone. Finding Aside proves that the new source was
    // taken.
    const auto rebuildFirst = [this, first] {
        std::ofstream(folder + "/Probe.Pixel.hls", std::ios::binary)
            << "cbuffer SHADER_EXTERN { float4 Aside; float4 LightFactorSpotFactor[16]; float4 "
               "LightColor[16]; "
               "float4 LightFactor[17]; };\n"
               "float4 PS(float4 pos : SV_POSITION) : SV_Target { return Aside + LightFactor[pos.x > 0 ? 16 "
               ": 0] + "
               "LightFactorSpotFactor[pos.x > 1 ? 15 : 0] + LightColor[pos.y > 1 ? 15 : 0]; }\n";
        first->GetImpl()->GetPixel()->ReleaseDeviceObjects();
        first->GetImpl()->GetPixel()->RestoreDeviceObjects();
        first->RestoreDeviceObjects();
        EXPECT_TRUE(first->HasUniform(BasicType::InternString("Aside"))) << "the stage was not rebuilt";
    };
    // The steps build on each other, since a change stays for all later ones. A change made while
    // one program draws must show up when the other draws next, even if that step changes nothing
    // itself, as in "back to the first".
    const struct {
        const char* label;
        Renderer::ShaderProgram* draws;
        std::function<void()> change;
    } steps[] = {
        {"first draw", first, [] {}},
        {"colour changed", first,
         [light] { light->light.lightColor.value = Math3D::Color(0.5f, 0.25f, 1, 1); }},
        {"moved", first, [light] { Place(light->owner, -4, 2, 7); }},
        {"other program", second.GetProgram(), [] {}},
        {"intensity changed", second.GetProgram(), [light] { light->light.lightIntensity.value = 3.0f; }},
        {"back to the first", first, [] {}},
        {"range changed", first, [light] { light->light.effectiveRange.value = 30.0f; }},
        {"first rebuilt", first, rebuildFirst},
        {"fall-off changed", first, [light] { light->light.lightFallOff.value = 2; }},
        {"other again", second.GetProgram(), [light] { Place(light->owner, 1, 1, 1); }},
    };
    Light* fallback = scene->world->GetDefaultLight();
    for (const auto& step : steps) {
        step.change();
        // Both constant images are zeroed before each draw, so a value left by an earlier step
        // cannot pass for a fresh one. They are looked up after the change, because a rebuild may
        // have replaced them.
        for (Renderer::ShaderProgram* p : {first, second.GetProgram()}) {
            Renderer::ShaderUniformArray& u = p->GetImpl()->GetPixelObject()->uniforms;
            std::fill(u.cpuCopy.begin(), u.cpuCopy.end(), uint8_t(0));
        }
        program = step.draws;
        Apply();
        const Vector3 at = GroupOf(light->owner)->GetPosition();
        const Math3D::Color& c = light->light.lightColor.value;
        const float intensity = light->light.lightIntensity.value;
        const Vector3 sun = GroupOf(fallback->owner)->GetDirection();
        // The expected values come from the light as it stands after the change. For example,
        // colour (0.5, 0.25, 1) at intensity 3 must arrive as (1.5, 0.75, 3). The point light is
        // alone, so the default light takes entry 1 and also supplies SunLight.
        const struct {
            const char* name;
            int index;
            Math3D::Vector4 value;
        } expected[] = {
            {"LightFactor", 0, Math3D::Vector4(at.x, at.y, at.z, 2.0f)},
            {"LightColor", 0,
             Math3D::Vector4(c.r * intensity, c.g * intensity, c.b * intensity,
                             float(light->light.lightFallOff.value))},
            {"LightFactorSpotFactor", 0, Math3D::Vector4(0, 0, 0, light->light.effectiveRange.value)},
            {"LightFactor", 1, Math3D::Vector4(sun.x, sun.y, sun.z, 1.0f)},
            {"SunLight", 0, Math3D::Vector4(sun.x, sun.y, sun.z, 0.0f)},
        };
        for (const auto& e : expected) {
            if (!step.draws->HasUniform(BasicType::InternString(e.name)))
                continue;  // the rebuilt stage lacks it
            const Math3D::Vector4 got = ReadFrom(*step.draws, e.name, e.index);
            // SunLight is a float3, so a fourth float read there is not part of it.
            const int floats = std::string(e.name) == "SunLight" ? 3 : 4;
            const float want[4] = {e.value.x, e.value.y, e.value.z, e.value.w};
            const float have[4] = {got.x, got.y, got.z, got.w};
            for (int k = 0; k < floats; ++k)
                EXPECT_FLOAT_EQ(want[k], have[k])
                    << step.label << ": " << e.name << "[" << e.index << "]." << k;
        }
    }
    // The last step left program pointing into second, which is destroyed when this test body
    // ends, before the fixture is torn down.
    program = first;
}

TEST(DrawLightsTest, LocalLightsReachOnlyTheirBranchGlobalLightsEverything) {
    WorldScene scene;
    Container* branchA = scene.Child();
    Container* branchB = scene.Child();
    Container* lamp = scene.Child(branchA);
    Light* local = scene.AddLight(lamp, TypeLightType::Point, TypeLightRange::Local);
    // A range of 100 covers the target easily, so only the branch rule can keep the light out. The
    // cached range is set by hand because no observer runs.
    local->light.effectiveRange.value = 100.0f;
    local->effectiveRangeCache = 100.0f;
    Container* target = scene.Child(branchB);
    target->AddComponent(new BoxDrawable(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    scene.rootGroup->CollectLightReferences(nullptr);
    EXPECT_FALSE(scene.world->CollectDrawLights(GroupOf(target)));

    local->light.lightRange.value = TypeLightRange::Global;
    // The references the groups carry come from the last collection, so it has to run again after
    // the light turns global.
    scene.rootGroup->CollectLightReferences(nullptr);
    EXPECT_TRUE(scene.world->CollectDrawLights(GroupOf(target)));
    // CollectDrawLights leaves its result in the same list that the array tests fill by hand.
    ASSERT_EQ(1, scene.world->GetDynamicLighting()->lights.GetCount());
    EXPECT_EQ(local, scene.world->GetDynamicLighting()->lights[0]);
}

}  // namespace
