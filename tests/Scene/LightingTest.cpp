// Lights: reach, the creators, and the light arrays and fog constants read back from a program's
// constant image.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldGpuFixture.h"
#include "WorldTestSupport.h"
#include "Component/ContainerSetList.h"
#include "Scene/DynamicLighting.h"

using namespace Tovra;
using namespace Tovra::Scene;
using namespace WorldTest;

namespace {

const char* kLightBlock =
    "float3 SunLight; float4 LightFactor[17]; float4 LightFactorSpotDirection[16]; "
    "float4 LightFactorSpotFactor[16]; float4 LightColor[16]; float4 FogFactor; float4 FogColor;";
const char* kLightUse =
    "float4(SunLight, 1) + LightFactor[pos.x > 0 ? 16 : 0] + LightFactorSpotDirection[pos.y > 0 ? 15 : 0] + "
    "LightFactorSpotFactor[pos.x > 1 ? 15 : 0] + LightColor[pos.y > 1 ? 15 : 0] + FogFactor + FogColor";

// A container holding a drawable with the box lo..hi, placed at the origin.
Container* BoxAt(WorldScene& scene, const Vector3& lo, const Vector3& hi) {
    Container* c = scene.Child();
    c->AddComponent(new BoxDrawable(lo, hi));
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
    EXPECT_TRUE(light->Affects(GroupOf(near)));

    // A negative range shrinks the box; an axis narrower than the shrink collapses to its centre.
    light->light.effectiveRange.value = -1.0f;
    light->light.effectiveRange.changed.Invoke(&light->light.effectiveRange);
    Place(lamp, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(light->Affects(GroupOf(far)));
    Place(lamp, 0.6f, 0.5f, 0.5f);
    EXPECT_FALSE(light->Affects(GroupOf(far)));
}

TEST(LightReachTest, DirectionalLightsReachEverything) {
    WorldScene scene;
    Container* lamp = scene.Child();
    Place(lamp, 1000, 0, 0);
    Light* light = scene.AddLight(lamp, TypeLightType::Directional);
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
    EXPECT_STREQ("Spot Light", made->GetName().GetText());
    Light* light = static_cast<Light*>(made->GetComponentBySlot(Light::kSlotIndex));
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(3, light->light.lightType.value);
    EXPECT_FLOAT_EQ(0.7f, light->light.lightIntensity.value);
    EXPECT_EQ(TypeLightRange::Local, light->light.lightRange.value);
    const Vector3 direction = GroupOf(made)->GetDirection();
    const float s = -1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(s, direction.x, 1e-5);
    EXPECT_NEAR(s, direction.y, 1e-5);
    EXPECT_NEAR(s, direction.z, 1e-5);
    const Vector3 position = GroupOf(made)->GetPosition();
    EXPECT_EQ(0.0f, position.x);
    EXPECT_EQ(0.0f, position.y);
    EXPECT_EQ(0.0f, position.z);
}

class LightArraysTest : public WorldGpuTest {
protected:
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
    void Apply() {
        DynamicLighting* lighting = scene->world->GetDynamicLighting();
        lighting->lights.SetCount(0);
        for (Light* light : drawLights)
            lighting->lights.Add(light);
        lighting->ApplyShaderConstants(*program);
    }
    void TearDown() override {
        scene.reset();
        WorldGpuTest::TearDown();
    }

    std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
    std::vector<Light*> drawLights;
    Renderer::ShaderProgram* program = nullptr;
};

TEST_F(LightArraysTest, TwentyDirectionalLightsGiveSixteenEntriesAndTheEnd) {
    for (int i = 0; i < 20; ++i)
        drawLights.push_back(Add(TypeLightType::Directional));
    drawLights.push_back(Add(TypeLightType::Point));
    drawLights[0]->light.lightColor.value = Math3D::Color(0.5f, 1.0f, 0.25f, 1.0f);
    drawLights[0]->light.lightIntensity.value = 2.0f;
    Apply();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(1.0f, Read("LightFactor", i).w) << i;
    EXPECT_EQ(0.0f, Read("LightFactor", 16).w) << "the end entry";
    const Math3D::Vector4 color = Read("LightColor", 0);
    EXPECT_FLOAT_EQ(1.0f, color.x);
    EXPECT_FLOAT_EQ(2.0f, color.y);
    EXPECT_FLOAT_EQ(0.5f, color.z);
    EXPECT_EQ(1.0f, color.w);
    const Vector3 first = GroupOf(drawLights[0]->owner)->GetDirection();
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
    EXPECT_EQ(1.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(2.0f, Read("LightFactor", 1).w);
    EXPECT_EQ(1.0f, Read("LightFactor", 1).x);
    EXPECT_EQ(2.0f, Read("LightFactor", 2).w);
    EXPECT_EQ(2.0f, Read("LightFactor", 2).x);
    EXPECT_EQ(0.0f, Read("LightFactor", 3).w);
    EXPECT_EQ(5.0f, Read("LightFactorSpotFactor", 1).w) << "the point light's range";
    EXPECT_EQ(2.0f, Read("LightColor", 2).w) << "the linear fall-off";
    EXPECT_EQ(0.0f, Read("LightFactorSpotDirection", 1).w) << "points leave the spot direction zero";
}

TEST_F(LightArraysTest, SpotAnglesBecomeHalfAngleSines) {
    drawLights = {Add(TypeLightType::Spot, 3.0f)};
    Apply();
    const Math3D::Vector4 spot = Read("LightFactorSpotFactor", 0);
    EXPECT_FLOAT_EQ(static_cast<float>(std::sin(12.5 * M_PI / 180.0)), spot.x);
    EXPECT_FLOAT_EQ(static_cast<float>(std::sin(14.0 * M_PI / 180.0)), spot.y);
    EXPECT_EQ(5.0f, spot.w);
    EXPECT_EQ(3.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(3.0f, Read("LightFactor", 0).x);
    EXPECT_EQ(1.0f, Read("LightFactorSpotDirection", 0).w);
    // Without a directional light the default light follows the spot.
    EXPECT_EQ(1.0f, Read("LightFactor", 1).w);
    EXPECT_EQ(0.0f, Read("LightFactor", 2).w);
}

TEST_F(LightArraysTest, NoLightGivesTheDefaultLightAndTheEnd) {
    Apply();
    Light* fallback = scene->world->GetDefaultLight();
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
    Add(TypeLightType::Point, 50.0f);
    Apply();
    EXPECT_EQ(1.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(0.0f, Read("LightColor", 0).x);
}

TEST_F(LightArraysTest, FogWritesItsFactorAndColour) {
    scene->world->fog.fogMode.value = TypeFogType::Exp2;
    scene->world->fog.fogNearPlane.value = 10.0f;
    scene->world->fog.fogFarPlane.value = 200.0f;
    scene->world->fog.fogColor.value = Math3D::Color(0.25f, 0.5f, 0.75f, 1.0f);
    scene->world->fog.ApplyShaderConstants(*program);
    const Math3D::Vector4 f = Read("FogFactor");
    EXPECT_EQ(3.0f, f.x);
    EXPECT_EQ(10.0f, f.y);
    EXPECT_EQ(200.0f, f.z);
    EXPECT_EQ(10.0f, f.w);
    EXPECT_EQ(0.5f, Read("FogColor").y);
}

TEST_F(LightArraysTest, SystemLightShinesWhiteDownTheDiagonal) {
    SystemLight light;
    light.ApplyShaderConstants(*program);
    const float s = -1.0f / std::sqrt(3.0f);
    EXPECT_FLOAT_EQ(s, Read("LightFactor", 0).x);
    EXPECT_EQ(1.0f, Read("LightFactor", 0).w);
    EXPECT_EQ(0.0f, Read("LightFactor", 1).w);
    EXPECT_EQ(1.0f, Read("LightColor", 0).y);
    EXPECT_FLOAT_EQ(s, Read("SunLight").z);
}

TEST(DrawLightsTest, LocalLightsReachOnlyTheirBranchGlobalLightsEverything) {
    WorldScene scene;
    Container* branchA = scene.Child();
    Container* branchB = scene.Child();
    Container* lamp = scene.Child(branchA);
    Light* local = scene.AddLight(lamp, TypeLightType::Point, TypeLightRange::Local);
    local->light.effectiveRange.value = 100.0f;
    local->effectiveRangeCache = 100.0f;
    Container* target = scene.Child(branchB);
    target->AddComponent(new BoxDrawable(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    scene.rootGroup->CollectLightReferences(nullptr);
    EXPECT_FALSE(scene.world->CollectDrawLights(GroupOf(target)));

    local->light.lightRange.value = TypeLightRange::Global;
    scene.rootGroup->CollectLightReferences(nullptr);
    EXPECT_TRUE(scene.world->CollectDrawLights(GroupOf(target)));
    ASSERT_EQ(1, scene.world->GetDynamicLighting()->lights.GetCount());
    EXPECT_EQ(local, scene.world->GetDynamicLighting()->lights[0]);
}

}  // namespace
