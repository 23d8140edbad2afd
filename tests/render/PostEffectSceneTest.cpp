// The scene pass of the post effects: eyes, clears, the shadow rig, and what an effect given an
// input leaves alone.
#include <gtest/gtest.h>

#include <cmath>

#include "PostEffectTestSupport.h"
#include "render/DeviceScreen.h"
#include "render/HMDModeFlag.h"
#include "render/PostEffect.h"

namespace PostEffectSceneTest {

using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
using PostEffectTest::Vector3;
using Tovra::Renderer::ColorFilter;

class PostEffectSceneGpuTest : public PostEffectGpuTest {
protected:
    // Compares red, green and blue within 0.001 and leaves alpha out.
    static bool IsBack(const Texel& t, const Tovra::Math3D::Color& back) {
        return std::fabs(t.r - back.r) < 1e-3f && std::fabs(t.g - back.g) < 1e-3f &&
               std::fabs(t.b - back.b) < 1e-3f;
    }
};

TEST_F(PostEffectSceneGpuTest, StereoEyesFillTheHalvesOfTheSceneBufferAfterOneClear) {
    OpenWindow(128, 64);
    Tovra::Scene::Camera* camera = AddCamera();
    // Each eye gets one half of the 128 pixel wide buffer, so the cube at the origin appears
    // twice, around x 32 and x 96, with background left between them at x 64.
    camera->property.stereoCamera.value = true;
    camera->property.stereoEyeOffset.value = 0.05f;
    AddCube(0, 0, 0, 0.6f);
    AddSun(0, 0, 1);
    ColorFilter* filter = AddEffect<ColorFilter>(camera);
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    // With a null input the effect draws the scene itself into its sceneBuffer. The true says that
    // another effect follows, so the filtered picture is left in the output buffer read further
    // down.
    ASSERT_TRUE(filter->Apply(&parameter, nullptr, true));
    const std::vector<Texel> scene = ReadBuffer(filter->sceneBuffer.get());
    ASSERT_EQ(128u * 64u, scene.size());
    KeepPicture("scene_stereo", scene, 128);
    const Tovra::Math3D::Color back = camera->property.backColor.value;
    // Rows are stored one after another, so (32, 32) is element 32 * 128 + 32 = 4128.
    auto at = [&](int x, int y) { return scene[size_t(y) * 128 + x]; };
    EXPECT_FALSE(IsBack(at(32, 32), back)) << "the left eye's cube in the left half";
    EXPECT_FALSE(IsBack(at(96, 32), back))
        << "the right eye's cube in the right half, eye 0 not cleared away";
    EXPECT_TRUE(IsBack(at(64, 32), back)) << "between the two cubes";
    EXPECT_TRUE(IsBack(at(2, 2), back));
    EXPECT_GT(at(32, 32).r, 0.2f) << "lit";
    // The eye offset of 0.05 must not stay in the camera's group after the eyes are drawn, or it
    // would show in x here.
    const Vector3 local = WorldTest::GroupOf(camera->owner)->transform.position.value;
    EXPECT_FLOAT_EQ(0.0f, local.x);
    EXPECT_FLOAT_EQ(-3.0f, local.z) << "the group is back at its saved position";

    // The picture reaches the output through the filter unchanged.
    const std::vector<Texel> out = ReadBuffer(filter->GetOutputFrameBuffer());
    // A new filter's default settings change no colour, so the same pixel can be compared before
    // and after it.
    EXPECT_NEAR(at(32, 32).r, out[32 * 128 + 32].r, 1e-3);
}

TEST_F(PostEffectSceneGpuTest, ShadowPassUsesTheResolutionAndFitsAStraightDownLight) {
    OpenWindow(64, 32);
    Tovra::Scene::Camera* camera = AddCamera();
    camera->shadowMap.useShadowMap.value = true;
    camera->shadowMap.shadowMapResolution.value = 2048;
    AddCube(0, 0, 0);
    AddSun(0, -1, 0);
    ColorFilter* filter = AddEffect<ColorFilter>(camera);
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    ASSERT_TRUE(filter->Apply(&parameter, nullptr, false));
    EXPECT_TRUE(camera->shadowMapReady);
    // The resolution has to arrive in two places: the camera's frame buffer and the effect's own
    // shadow screen.
    EXPECT_EQ(2048, camera->shadowFrameBuffer.width);
    EXPECT_EQ(2048, camera->shadowFrameBuffer.height);
    ASSERT_NE(nullptr, filter->shadowScreen);
    EXPECT_EQ(2048, filter->shadowScreen->width);
    EXPECT_EQ(2048, filter->shadowScreen->height);
    // Straight down, the light's view takes (0, 0, 1) as its up vector: its y axis lies along z.
    ASSERT_NE(nullptr, filter->shadowCameraGroup);
    const Vector3 up = filter->shadowCameraGroup->GetUp();
    // The sign is left open, as only the axis matters. An up vector along y would be parallel to a
    // light that points straight down and could not define a view.
    EXPECT_NEAR(1.0f, std::fabs(up.z), 1e-4) << up.x << "," << up.y << "," << up.z;
    EXPECT_TRUE(filter->shadowCamera->isShadowCamera);

    // The parameter made earlier is passed again, so the changed switch has to be seen through the
    // camera. The ready flag must drop and not keep its value from the frame before.
    camera->shadowMap.useShadowMap.value = false;
    BeginFrame();
    filter->Apply(&parameter, nullptr, false);
    EXPECT_FALSE(camera->shadowMapReady);
}

// A deep shadow slice over a small scene: the default renderer cuts the light's box down to the
// scene, and the effects' shadow pass must fit the same box, or its map is coarser.
TEST_F(PostEffectSceneGpuTest, ShadowCameraWithAnEffectFitsLikeTheDefaultRenderer) {
    OpenWindow(64, 32);
    Tovra::Scene::Camera* camera = AddCamera();
    camera->shadowMap.useShadowMap.value = true;
    // The slice is far deeper than the two cubes, so a box fitted to the slice would be much
    // larger than one fitted to the scene. The limit of 10 below tells the two apart.
    camera->shadowMap.shadowMapDepthMax.value = 50.0f;
    AddCube(0, 0, 0, 1.0f);
    AddCube(1.5f, 0, 1.0f, 0.5f);
    AddSun(0.3f, -1.0f, 0.4f);
    // The scene's box is known once its shapes have been drawn: the second frame fits to it.
    for (int frame = 0; frame < 2; ++frame) {
        BeginFrame();
        ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    }
    ASSERT_TRUE(camera->shadowMapReady);
    const Vector3 plain = camera->shadowExtent;

    AddEffect<Tovra::Renderer::AntiAliasing>(camera);
    // Zeroed so that the extent from the plain frames cannot pass for the effect's if the second
    // pair of frames never writes it.
    camera->shadowExtent = Vector3();
    for (int frame = 0; frame < 2; ++frame) {
        BeginFrame();
        ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    }
    ASSERT_TRUE(camera->shadowMapReady);
    const Vector3 effect = camera->shadowExtent;
    // These two limits give the comparison its meaning: equal extents would also agree if both
    // were 0 or if neither had been fitted.
    EXPECT_GT(plain.x, 0.0f);
    EXPECT_LT(plain.x, 10.0f) << "fitted to the scene, not to the 50-unit slice";
    EXPECT_NEAR(plain.x, effect.x, 1e-4f);
    EXPECT_NEAR(plain.y, effect.y, 1e-4f);
    EXPECT_NEAR(plain.z, effect.z, 1e-4f);
}

TEST_F(PostEffectSceneGpuTest, AnEffectGivenAnInputLeavesItsSceneBufferAlone) {
    OpenWindow(32, 16);
    Tovra::Scene::Camera* camera = AddCamera();
    ColorFilter* filter = AddEffect<ColorFilter>(camera);
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    ASSERT_TRUE(filter->Apply(&parameter, nullptr, true));
    const std::vector<Texel> before = ReadBuffer(filter->sceneBuffer.get());
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(IsBack(before[0], camera->property.backColor.value));

    // If the second Apply drew the scene again, its clear would leave pure red with a blue of 0.
    // The old back colour has some blue in it, so comparing the blue channel shows whether the
    // buffer was touched.
    camera->property.backColor.value = Tovra::Math3D::Color(1, 0, 0, 1);
    BeginFrame();
    ASSERT_TRUE(filter->Apply(&parameter,
                              MakeInput(32, 16,
                                        [](int, int) {
                                            return Texel{0, 1, 0, 1};
                                        }),
                              true));
    const std::vector<Texel> after = ReadBuffer(filter->sceneBuffer.get());
    ASSERT_EQ(before.size(), after.size());
    EXPECT_NEAR(before[5].b, after[5].b, 1e-6) << "the old scene is still there";
    EXPECT_NEAR(1.0f, ReadBuffer(filter->GetOutputFrameBuffer())[5].g, 1e-3) << "drawn from the input";
}

TEST_F(PostEffectSceneGpuTest, InHeadMountedModeTheSceneGoesIntoTheSceneBufferAsInTheWindow) {
    OpenWindow(32, 16);
    Tovra::Scene::Camera* camera = AddCamera();
    camera->property.backColor.value = Tovra::Math3D::Color(0, 1, 0, 1);
    ColorFilter* filter = AddEffect<ColorFilter>(camera);
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    // The bound target holds red: the effect's last draw, not its scene pass, is what reaches it.
    device->ClearColor(Tovra::Math3D::Color(1, 0, 0, 1));
    // The mode is a global flag, so it is cleared before the first assertion: an ASSERT that
    // failed while it was set would leave the test and carry the mode into later ones.
    Tovra::HMDModeFlag = true;
    // PrepareFrame and RenderScene are called directly and not through Apply, so the effect's last
    // draw does not happen and the bound target shows only what the scene pass did to it.
    filter->PrepareFrame(parameter);
    const bool drawn = filter->RenderScene();
    Tovra::HMDModeFlag = false;
    ASSERT_TRUE(drawn);
    const std::vector<Texel> scene = ReadBuffer(filter->sceneBuffer.get());
    ASSERT_EQ(32u * 16u, scene.size());
    EXPECT_TRUE(IsBack(scene[3 * 32 + 3], camera->property.backColor.value)) << "the clear went into the buffer";
    const std::vector<uint8_t> image = BackBuffer();
    EXPECT_EQ(255, At(image, 3, 3)[0]) << "the bound target kept its picture";
    EXPECT_EQ(0, At(image, 3, 3)[1]);
}

TEST_F(PostEffectSceneGpuTest, TheWorldRendersThroughTheWholeChainIntoTheWindow) {
    OpenWindow(160, 90);
    Tovra::Scene::Camera* camera = AddCamera();
    AddCube(0, 0, 0, 1.2f, Tovra::Math3D::Color(1, 0.8f, 0.2f, 1));
    AddSun(0.3f, -0.5f, 1.0f);
    BeginFrame();
    ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    // Taken before an effect is added, this picture gives the values that the inverted ones are
    // compared with.
    const std::vector<uint8_t> plain = BackBuffer();
    KeepPicture("world_plain", plain, 160);

    // Effects do not run in the order they are added: the filter is added first here but works on
    // the anti-aliased picture.
    auto* filter = AddEffect<ColorFilter>(camera);
    filter->property.filterSwitch.value = Tovra::Renderer::TypeColorFilter::Inverse;
    AddEffect<Tovra::Renderer::AntiAliasing>(camera);
    auto* blur = AddEffect<Tovra::Renderer::Blur>(camera);
    BeginFrame();
    ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    const std::vector<uint8_t> chained = BackBuffer();
    KeepPicture("world_chain", chained, 160);
    // Anti-aliasing, then the inverse filter, then the blur: the background is the inverse of the
    // back colour, the lit cube turns dark, and its edge is soft.
    const std::array<int, 3> corner = At(chained, 3, 3);
    // The back colour has red 0.1 and blue 0.2, which invert to 0.9 and 0.8, or about 229 and 204
    // in bytes.
    EXPECT_NEAR(int(0.9f * 255), corner[0], 3);
    EXPECT_NEAR(int(0.8f * 255), corner[2], 3);
    const std::array<int, 3> centre = At(chained, 80, 45);
    EXPECT_NEAR(255 - At(plain, 80, 45)[0], centre[0], 6) << "the cube's face inverted";
    EXPECT_LT(centre[0], corner[0] - 100) << "dark where the cube was bright";
    // Counts the pixels in the middle row whose red lies between 60 and 200. The background at
    // about 229 is outside that range. A sharp edge would add very few such pixels, while a
    // blurred one spreads over more than six.
    int softEdge = 0;
    for (int x = 0; x < 160; ++x)
        softEdge += At(chained, x, 45)[0] > 60 && At(chained, x, 45)[0] < 200;
    EXPECT_GT(softEdge, 6) << "the blur spreads the cube's edges";

    // Each effect alone, for a look by eye.
    blur->property.enabled.value = false;
    filter->property.filterSwitch.value = Tovra::Renderer::TypeColorFilter::Sepia;
    BeginFrame();
    ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    const std::vector<uint8_t> sepia = BackBuffer();
    KeepPicture("world_sepia_aa", sepia, 160);
    const std::array<int, 3> toned = At(sepia, 80, 45);
    EXPECT_GE(toned[0], toned[1]);
    EXPECT_GE(toned[1], toned[2]) << "sepia: red over green over blue";
}

TEST(PostEffectEnabledTest, OnlyTheGroupsEnabledCounts) {
    // The effects are plain locals with no window or camera, as asking whether one is enabled
    // needs neither.
    ColorFilter filter;
    Tovra::Renderer::Blur blur;
    Tovra::Renderer::AntiAliasing smoothing;
    struct Case {
        Tovra::Renderer::PostEffect* effect;
        Tovra::Component::TypeBool* enabled;
    };
    const Case cases[] = {{&filter, &filter.property.enabled},
                          {&blur, &blur.property.enabled},
                          {&smoothing, &smoothing.property.enabled}};
    for (const Case& c : cases) {
        EXPECT_TRUE(c.effect->IsEffectEnabled());
        c.effect->SetEnabled(false);
        EXPECT_TRUE(c.effect->IsEffectEnabled()) << "the component's own switch plays no part";
        c.enabled->value = false;
        EXPECT_FALSE(c.effect->IsEffectEnabled());
    }
    Tovra::Renderer::PostEffect base;
    // The base class counts as disabled and has no output buffer. Its Apply accepts a null
    // parameter and returns false.
    EXPECT_FALSE(base.IsEffectEnabled());
    EXPECT_EQ(nullptr, base.GetOutputFrameBuffer());
    EXPECT_FALSE(base.Apply(nullptr, nullptr, false));
}

}  // namespace PostEffectSceneTest
