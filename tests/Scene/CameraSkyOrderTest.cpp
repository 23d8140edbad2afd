// The sky held back behind the opaque draws at the head of the draw list, so that its depth test
// rejects the pixels they cover: every frame must equal the frame with the sky drawn first, and
// the sky waits only for draws that write depth with the less test and replace the colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/SharedResource.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

namespace {

namespace Tv = Tovra;
using WorldTest::Camera;

constexpr int kSkyOrderWidth = 64;
constexpr int kSkyOrderHeight = 48;

// What a material of a test object sets; the defaults are those of an opaque mesh.
struct SkyOrderMaterial {
    int depthFunc = 2;  // 2 less, 4 less-or-equal
    int depthWrite = 1;
    int alphaBlending = 0;
    float opacity = 1;
};

void SetUpSkyOrderMaterial(Tv::Resource::PropertyMaterial& material, const SkyOrderMaterial& values) {
    material.vertexShader.value.AssignText("");
    material.pixelShader.value.AssignText("");
    material.depthFunc.value = values.depthFunc;
    material.depthWriteMask.value = values.depthWrite;
    material.alphaBlending.value = values.alphaBlending;
    material.opacity.value = values.opacity;
    material.Apply();
}

bool SkyOrderMaterialAllowsEarlyDraw(Tv::Resource::PropertyMaterial& material) {
    return material.GetImpl() && material.GetImpl()->ReplacesColourWithLessDepth();
}

// A box drawn with its own material's states, asking to come before the sky as a rigid mesh does.
class SkyOrderBox : public WorldTest::CubeDrawable {
public:
    SkyOrderBox(float sx, float sy, float sz, Tv::Math3D::Color colour, const SkyOrderMaterial& values)
        : CubeDrawable(sx, sy, sz, colour) {
        SetUpSkyOrderMaterial(material, values);
        transparent = values.alphaBlending != 0 || values.opacity < 1;
    }
    bool IsTransparent() override { return transparent; }
    bool DrawsBeforeBackground(Tv::Scene::Camera*) override {
        return SkyOrderMaterialAllowsEarlyDraw(material);
    }
    bool Draw(Tv::Scene::Camera* camera, Tv::Renderer::ShaderComponentLinkSet* links) override {
        if (material.GetImpl())
            material.GetImpl()->Apply();
        return CubeDrawable::Draw(camera, links);
    }
    Tv::Resource::PropertyMaterial material;
    bool transparent = false;
};

// A red quad over the whole view at the background's own depth, drawn with its own material.
class SkyOrderFarQuad : public WorldTest::RedBackgroundDepthQuad {
public:
    explicit SkyOrderFarQuad(const SkyOrderMaterial& values) { SetUpSkyOrderMaterial(material, values); }
    bool DrawsBeforeBackground(Tv::Scene::Camera*) override {
        return SkyOrderMaterialAllowsEarlyDraw(material);
    }
    Tv::Resource::PropertyMaterial material;

protected:
    void BeforeQuadDraw() override {
        if (material.GetImpl())
            material.GetImpl()->Apply();
    }
};

struct SkyOrderObject {
    bool farQuad;  // else a box
    float x, y, z;
    float sx, sy, sz;  // the box's size
    float alpha;       // the box's colour alpha
    SkyOrderMaterial material;
};

struct SkyOrderCase {
    const char* name;
    std::vector<SkyOrderObject> objects;
    // The entries drawn before the sky (in the last camera's pass).
    int drawsBeforeSky;
    int backgroundType = 2;  // 1 wall, 2 sky
    bool paintedSky = false;
    bool grid = false;
    float farPlane = 0;  // 0 keeps the default
    // A second camera over the first, with the sky, keeping the first one's depth.
    bool secondCameraKeepingDepth = false;
    // The centre of the frame shows something else than its corner.
    bool sceneAtCentre = true;
    // A point light sorts ahead of the objects (a lower fixed order): outside edit mode it draws
    // nothing, so the sky still waits for the opaque draws behind it.
    bool lightFirst = false;
};

std::ostream& operator<<(std::ostream& out, const SkyOrderCase& c) {
    return out << c.name;
}

constexpr SkyOrderMaterial kOpaque{};
constexpr SkyOrderMaterial kBlended{2, 1, 1, 1};
constexpr SkyOrderMaterial kNoDepthWrite{2, 0, 0, 1};
constexpr SkyOrderMaterial kLessEqual{4, 1, 0, 1};

const SkyOrderObject kCentreBox{false, 0.3f, 0.2f, 0, 1, 1, 1, 1, kOpaque};

const SkyOrderCase kSkyOrderCases[] = {
    {"opaque_box", {kCentreBox}, 1},
    {"opaque_box_painted_sky", {kCentreBox}, 1, 2, true},
    {"two_opaque_boxes_then_a_transparent_one",
     {{false, -0.6f, 0, 1, 1, 1, 1, 1, kOpaque},
      {false, 0.6f, 0.2f, 0, 1, 1, 1, 1, kOpaque},
      {false, 0, -0.2f, -1, 1, 1, 1, 0.5f, kBlended}},
     2},
    {"transparent_box_over_sky", {{false, 0.3f, 0.2f, 0, 1, 1, 1, 0.5f, kBlended}}, 0},
    // In front, so it sorts first: the sky comes before it and the opaque box behind it.
    {"box_without_depth_write_before_an_opaque_one",
     {{false, 0.3f, 0.2f, -1, 0.5f, 0.5f, 0.5f, 1, kNoDepthWrite}, {false, 0, 0, 1, 1, 1, 1, 1, kOpaque}},
     0},
    {"box_testing_less_or_equal", {{false, 0.3f, 0.2f, 0, 1, 1, 1, 1, kLessEqual}}, 0},
    // At the sky's own depth: the sky drawn first hides a less test, so the later sky must too.
    {"quad_at_the_sky_depth_testing_less", {{true, 0, 0, 0, 1, 1, 1, 1, kOpaque}, kCentreBox}, 2},
    // ... and a less-or-equal test shows it over the sky drawn first: the sky cannot wait for it,
    // but still waits for the box in front that sorts first.
    {"quad_at_the_sky_depth_testing_less_or_equal",
     {{true, 0, 0, 0, 1, 1, 1, 1, kLessEqual}, {false, 0.3f, 0.2f, -1, 1, 1, 1, 1, kOpaque}},
     1},
    // A wide wall whose front face stands at the far plane.
    {"wall_at_the_far_plane",
     {{false, 0.4f, 0.3f, 0.5f + 3.5f - 3.0f, 20, 20, 1, 1, kOpaque}},
     1,
     2,
     false,
     false,
     3.5f,
     false,
     false},
    {"grid_over_the_held_back_sky", {{false, 0, 0, 0.5f, 1, 1, 1, 1, kOpaque}}, 1, 2, false, true},
    {"wall_background_is_drawn_first", {kCentreBox}, 0, 1},
    {"second_camera_keeping_the_depth", {kCentreBox}, 0, 2, false, false, 0, true},
    {"light_sorted_ahead_of_an_opaque_box", {kCentreBox}, 2, 2, false, false, 0, false, true, true},
};

class CameraSkyOrderTest : public WorldTest::CameraRenderFixture,
                           public ::testing::WithParamInterface<SkyOrderCase> {
protected:
    void TearDown() override {
        Tv::Scene::Camera::holdSkyBack = true;
        CameraRenderFixture::TearDown();
    }

    Camera* AddSkyOrderCamera(const SkyOrderCase& c, float order) {
        Camera* camera = AddCamera(order);
        SetBackground(camera, c.backgroundType, c.grid, c.farPlane,
                      c.backgroundType == 1 ? "textures/griddirection.png" : nullptr);
        return camera;
    }

    // The case's scene; the last camera.
    Camera* BuildSkyOrderScene(const SkyOrderCase& c) {
        Camera* camera = AddSkyOrderCamera(c, 0);
        if (c.secondCameraKeepingDepth) {
            camera = AddSkyOrderCamera(c, 1);
            camera->property.clearDepth.value = false;
            WorldTest::GroupOf(camera->owner)
                ->LookAt(Tv::Math3D::Vector3(0.5f, 0.5f, -3), Tv::Math3D::Vector3(0, 0, 0),
                         Tv::Math3D::Vector3(0, 1, 0));
        }
        if (c.paintedSky)
            Tv::Resource::SharedResource::Current()
                ->textures[Tv::Resource::SharedResource::kEnvironment]
                .Release();
        if (c.lightFirst) {
            WorldTest::Container* holder = scene->Child();
            WorldTest::Place(holder, 0.3f, 0.2f, -1);
            WorldTest::GroupOf(holder)->transform.fixedOrder.value = -1;
            scene->AddLight(holder, Tv::Scene::TypeLightType::Point);
        }
        for (const SkyOrderObject& o : c.objects) {
            WorldTest::Container* holder = scene->Child();
            WorldTest::Place(holder, o.x, o.y, o.z);
            if (o.farQuad)
                holder->AddComponent(new SkyOrderFarQuad(o.material));
            else
                holder->AddComponent(
                    new SkyOrderBox(o.sx, o.sy, o.sz, Tv::Math3D::Color(1, 0.9f, 0.8f, o.alpha), o.material));
        }
        AddSun(0.3f, -0.5f, 1);
        return camera;
    }

    // The second of two frames (the first may still acquire resources).
    std::vector<uint8_t> SkyOrderFrame() {
        Frame();
        Frame();
        return BackBuffer();
    }
};

TEST_P(CameraSkyOrderTest, FrameEqualsTheFrameWithTheSkyDrawnFirst) {
    const SkyOrderCase& c = GetParam();
    OpenWindow(kSkyOrderWidth, kSkyOrderHeight);
    Camera* camera = BuildSkyOrderScene(c);

    Tv::Scene::Camera::holdSkyBack = false;
    const std::vector<uint8_t> first = SkyOrderFrame();
    ASSERT_EQ(0, camera->drawsBeforeSky);
    Tv::Scene::Camera::holdSkyBack = true;
    const std::vector<uint8_t> held = SkyOrderFrame();
    EXPECT_EQ(c.drawsBeforeSky, camera->drawsBeforeSky);

    ASSERT_EQ(size_t(kSkyOrderWidth * kSkyOrderHeight * 4), first.size());
    ASSERT_EQ(first.size(), held.size());
    int differing = 0, firstAt = -1;
    for (size_t i = 0; i < first.size(); i += 4) {
        if (first[i] != held[i] || first[i + 1] != held[i + 1] || first[i + 2] != held[i + 2]) {
            ++differing;
            if (firstAt < 0)
                firstAt = int(i / 4);
        }
    }
    EXPECT_EQ(0, differing) << c.name << ": first at x " << firstAt % kSkyOrderWidth << " y "
                            << firstAt / kSkyOrderWidth;
    if (differing) {
        WorldTest::WritePpm(::testing::TempDir() + "sky_first_" + c.name + ".ppm", first, kSkyOrderWidth);
        WorldTest::WritePpm(::testing::TempDir() + "sky_held_" + c.name + ".ppm", held, kSkyOrderWidth);
    }
    // The frame shows the scene over the sky, not the sky alone: the centre is not the corner.
    if (c.sceneAtCentre) {
        EXPECT_NE(At(held, kSkyOrderWidth / 2, kSkyOrderHeight / 2), At(held, 1, 1)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CameraSkyOrderTest, ::testing::ValuesIn(kSkyOrderCases),
                         [](const ::testing::TestParamInfo<SkyOrderCase>& info) {
                             return std::string(info.param.name);
                         });

class CameraSkyOrderMaterialTest : public WorldTest::CameraRenderFixture {};

// Which material states let a draw come before the sky.
TEST_F(CameraSkyOrderMaterialTest, OnlyOpaqueDepthWritingLessTestedMaterialsComeBeforeTheSky) {
    struct Row {
        const char* name;
        SkyOrderMaterial values;
        bool early;
    };
    const Row rows[] = {
        {"opaque", kOpaque, true},
        {"opacity_just_under_one_draws_unblended", {2, 1, 0, 0.995f}, true},
        {"half_opacity", {2, 1, 0, 0.5f}, false},
        {"alpha_blending", kBlended, false},
        {"additive", {2, 1, 5, 1}, false},
        {"multiplied", {2, 1, 3, 1}, false},
        {"no_depth_write", kNoDepthWrite, false},
        {"less_or_equal", kLessEqual, false},
        {"always", {8, 1, 0, 1}, false},
        {"greater", {5, 1, 0, 1}, false},
    };
    for (const Row& row : rows) {
        Tv::Resource::PropertyMaterial material;
        SetUpSkyOrderMaterial(material, row.values);
        EXPECT_EQ(row.early, SkyOrderMaterialAllowsEarlyDraw(material)) << row.name;
    }
}

}  // namespace

namespace {

// Lights and cameras draw gizmos in edit mode only: elsewhere the sky need not wait for them.
TEST(CameraSkyOrderGizmoTest, LightsAndCamerasLetTheSkyWaitOnlyWhereTheyDrawNothing) {
    WorldTest::WorldScene scene;
    Tv::Scene::Light* light = scene.AddLight(scene.Child(), Tv::Scene::TypeLightType::Point);
    Camera* camera = scene.AddCamera(scene.Child());
    Camera* other = scene.AddCamera(scene.Child());
    struct Row {
        bool editMode;
        bool light;        // the light's answer
        bool otherCamera;  // another camera's answer, seen from camera
        bool itself;       // camera's answer for its own view
    };
    const Row rows[] = {{false, true, true, true}, {true, false, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.editMode);
        scene.world->editMode = row.editMode;
        EXPECT_EQ(row.light, light->DrawsBeforeBackground(camera));
        EXPECT_EQ(row.otherCamera, other->DrawsBeforeBackground(camera));
        EXPECT_EQ(row.itself, camera->DrawsBeforeBackground(camera));
    }
}

}  // namespace
