// The deferred renderer of a camera with RenderPBR on: its place among the callbacks, the passes
// each container is drawn in, the light-depth view, the lighting pass's light and the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CameraRenderFixture.h"
#include "Resource/ConfigFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "foundation/Path.h"
#include "foundation/Vector4.h"
#include "render/DeferredPBRRendeFrameTest.h"
#include "render/DeferredRendeFrameTest.h"
#include "render/RendererDefault.h"
#include "render/RendererFrameTest.h"

namespace {

using WorldTest::Camera;
using WorldTest::Container;
using WorldTest::CubeDrawable;
using WorldTest::Vector3;
namespace Tv = Tovra;

// A cube that notes the camera's pass of each of its draws.
class DeferredPhaseCube : public CubeDrawable {
public:
    struct Pass {
        int phase;
        int uiLayerPass;
        bool editMode;
    };
    DeferredPhaseCube() : CubeDrawable(1, 1, 1, Tv::Math3D::Color(0, 1, 0, 1)) {}
    bool Draw(Camera* camera, Tv::Renderer::ShaderComponentLinkSet* links) override {
        Tv::Scene::World* world = camera->FindWorld();
        passes.push_back({camera->drawPhase, camera->uiLayerPass, world && world->editMode});
        return CubeDrawable::Draw(camera, links);
    }
    std::vector<int> Phases() const {
        std::vector<int> out;
        for (const Pass& p : passes)
            out.push_back(p.phase);
        return out;
    }
    std::vector<Pass> passes;
};

// A sphere of radius 1 drawn with the "Default" program in one colour.
class DeferredSphere : public CubeDrawable {
public:
    explicit DeferredSphere(Tv::Math3D::Color colour) : CubeDrawable(2, 2, 2, colour) {}
    bool Draw(Camera*, Tv::Renderer::ShaderComponentLinkSet* links) override {
        if (!program.GetProgram() && !BuildSphere())
            return false;
        Tv::Renderer::ShaderProgram& p = *program.GetProgram();
        Tv::Renderer::ShaderComponentLinkSet own(links);
        own.Add(GetTransformGroup());
        own.Add(this);
        p.GetImpl()->Bind();
        own.Apply(p, 0);
        p.GetImpl()->GetPixelObject()->BindTextures();
        return vertices->GetImpl()->Draw(kVertices, Tv::Renderer::PrimitiveTriangleList);
    }

private:
    static constexpr int kRings = 24, kSegments = 32, kVertices = kRings * kSegments * 6;
    static Vector3 Point(int ring, int segment) {
        const float theta = 3.14159265f * float(ring) / kRings;
        const float phi = 6.2831853f * float(segment) / kSegments;
        return Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    }
    bool BuildSphere() {
        if (!program.Load(WorldTest::InternString("Default"), WorldTest::InternString("Default")))
            return false;
        vertices = std::make_unique<Tv::Renderer::VertexBuffer>();
        vertices->SetProgram(program.GetProgram());
        Tv::Renderer::VertexBufferImpl& impl = *vertices->GetImpl();
        impl.Allocate(kVertices);
        int v = 0;
        for (int r = 0; r < kRings; ++r)
            for (int s = 0; s < kSegments; ++s) {
                const Vector3 quad[4] = {Point(r, s), Point(r + 1, s), Point(r + 1, s + 1), Point(r, s + 1)};
                for (int k : {0, 2, 1, 0, 3, 2}) {
                    const float p[3] = {quad[k].x, quad[k].y, quad[k].z};
                    std::memcpy(impl.AttributeAddress(v, WorldTest::InternString("Position")), p, sizeof p);
                    if (float* n = impl.AttributeAddress(v, WorldTest::InternString("Normal")))
                        std::memcpy(n, p, sizeof p);
                    ++v;
                }
            }
        return true;
    }
};

class DeferredRendererTest : public WorldTest::CameraRenderFixture {
protected:
    // As at start-up with RenderPBR 1 in the configuration: the physically based set from the
    // first program on.
    const char* ShaderFolder() const override {
        return pbrShaders ? "enginedata/hls11pbr" : "enginedata/hls11";
    }
    void SetUp() override {
        SetPbr(pbrShaders);
        CameraRenderFixture::SetUp();
    }
    void TearDown() override {
        SetPbr(savedPbr);
        CameraRenderFixture::TearDown();
    }
    // The value alone, as the configuration read at start-up leaves it; the shader folder is set
    // by the fixture.
    void SetPbr(bool on) { Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value = on; }
    DeferredPhaseCube* AddPhaseCube(float x, int layer) {
        Container* c = scene->Child();
        WorldTest::Place(c, x, 0, 0);
        c->GetInstance().layer.value = layer;
        auto* cube = new DeferredPhaseCube();
        c->AddComponent(cube);
        return cube;
    }
    // The named constant of the lighting program's pixel stage as last written.
    Tv::Math3D::Vector4 LightingConstant(Camera* camera, const char* name) {
        Tv::Renderer::ShaderProgram* program = camera->deferredPbrRenderer->program.GetProgram();
        float f[4] = {-7, -7, -7, -7};
        if (program) {
            const Tv::Renderer::ShaderUniformArray& u = program->GetImpl()->GetPixelObject()->uniforms;
            const int at = u.IndexOf(WorldTest::InternString(name));
            if (at >= 0)
                std::memcpy(f, u.cpuCopy.data() + u[at].offset, 16);
        }
        return Tv::Math3D::Vector4(f[0], f[1], f[2], f[3]);
    }
    const bool savedPbr = Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
    bool pbrShaders = true;
};

class DeferredRendererPbrOffTest : public DeferredRendererTest {
protected:
    DeferredRendererPbrOffTest() { pbrShaders = false; }
};

TEST_F(DeferredRendererTest, WithPbrOnTheDeferredRendererFollowsTheDefaultOneAndWithPbrOffItIsGone) {
    Camera* camera = AddCamera();
    camera->RefreshRenderCallbacks();
    ASSERT_EQ(2, camera->renderCallbacks.GetCount());
    EXPECT_EQ(&Tv::Renderer::RendererDefault::RenderCamera, camera->renderCallbacks.functions[0]);
    EXPECT_EQ(camera->rendererDefault.get(), camera->renderCallbacks.contexts[0]);
    EXPECT_EQ(&Tv::Renderer::DeferredPBRRendeFrameTest::RenderCamera, camera->renderCallbacks.functions[1]);
    EXPECT_EQ(camera->deferredPbrRenderer.get(), camera->renderCallbacks.contexts[1]);

    SetPbr(false);
    camera->RefreshRenderCallbacks();
    ASSERT_EQ(1, camera->renderCallbacks.GetCount());
    EXPECT_EQ(&Tv::Renderer::RendererDefault::RenderCamera, camera->renderCallbacks.functions[0]);
}

TEST_F(DeferredRendererTest, ACameraOfTheUiLayerAloneKeepsTheForwardRendererOnly) {
    // A GUI camera drawn over the scene: a deferred pass of its own would cover the scene's frame.
    Camera* camera = AddCamera();
    camera->property.layerFilter.value = 1 << 3;
    camera->RefreshRenderCallbacks();
    ASSERT_EQ(1, camera->renderCallbacks.GetCount());
    EXPECT_EQ(&Tv::Renderer::RendererDefault::RenderCamera, camera->renderCallbacks.functions[0]);
    // With the scene's layers as well it is lit like any camera.
    camera->property.layerFilter.value = 1 | (1 << 3);
    camera->RefreshRenderCallbacks();
    EXPECT_EQ(2, camera->renderCallbacks.GetCount());
}

TEST_F(DeferredRendererTest, UiLayerOnlyInTheFinalForwardPassEverythingElseInEveryDeferredPass) {
    OpenWindow(64, 32);
    Camera* camera = AddCamera();
    DeferredPhaseCube* scenery = AddPhaseCube(-1, 0);
    DeferredPhaseCube* ui = AddPhaseCube(1, 1 << 3);
    camera->property.layerFilter.value = 1 | (1 << 3);
    scene->world->editMode = true;
    Frame();
    // The forward renderer first (phase 0), then the deferred passes.
    EXPECT_EQ((std::vector<int>{0, 201, 202, 103, 203}), scenery->Phases());
    EXPECT_EQ((std::vector<int>{0, 0}), ui->Phases());
    ASSERT_EQ(2u, ui->passes.size());
    EXPECT_EQ(1, ui->passes[1].uiLayerPass) << "the UI layer's own pass";
    for (const DeferredPhaseCube::Pass& p : scenery->passes)
        EXPECT_EQ(p.phase != 202 && p.phase != 203, p.editMode) << "editor parts hidden in " << p.phase;
    EXPECT_EQ(0, camera->uiLayerPass);
    EXPECT_EQ(0, camera->drawPhase);
    EXPECT_TRUE(scene->world->editMode) << "restored";
    EXPECT_EQ(0, window->viewport.x);
    EXPECT_EQ(64, window->viewport.width) << "the window viewport is back after the light-depth pass";
    EXPECT_EQ(32, window->viewport.height);

    // A scene outside edit mode stays so.
    scene->world->editMode = false;
    Frame();
    EXPECT_FALSE(scene->world->editMode);

    // The two test renderers are built with the camera and never draw.
    EXPECT_NE(nullptr, camera->deferredRenderer->program.GetProgram()) << "DefaultFrame / TestFrameRed";
    EXPECT_EQ(nullptr, camera->frameTestRenderer->program.GetProgram());
    for (const auto& buffer : camera->deferredRenderer->buffers)
        EXPECT_EQ(0, buffer.width);
    for (const auto& buffer : camera->frameTestRenderer->buffers)
        EXPECT_EQ(0, buffer.width);
    for (const auto& program : camera->frameTestRenderer->programs)
        EXPECT_EQ(nullptr, program.GetProgram());
}

// What stays out of the sun's shadows (a panorama's sphere, marked on the group above its model)
// stays out of the deferred light-depth pass too, with its whole subtree; the other passes draw it.
TEST_F(DeferredRendererTest, ASubtreeOutOfShadowsIsLeftOutOfTheLightDepthPassOnly) {
    OpenWindow(64, 32);
    AddCamera();
    DeferredPhaseCube* caster = AddPhaseCube(-1, 0);
    Container* holder = scene->Child();
    WorldTest::GroupOf(holder)->outOfShadows = true;
    Container* inner = scene->Child(holder);
    WorldTest::Place(inner, 1, 0, 0);
    auto* shadowless = new DeferredPhaseCube();
    inner->AddComponent(shadowless);
    Frame();
    EXPECT_EQ((std::vector<int>{0, 201, 202, 103, 203}), caster->Phases());
    EXPECT_EQ((std::vector<int>{0, 201, 202, 103}), shadowless->Phases());
}

TEST_F(DeferredRendererPbrOffTest, OnlyTheForwardRendererDraws) {
    OpenWindow(64, 32);
    Camera* camera = AddCamera();
    DeferredPhaseCube* cube = AddPhaseCube(0, 0);
    Frame();
    Frame();
    EXPECT_EQ((std::vector<int>{0, 0}), cube->Phases());
    EXPECT_EQ(0, camera->deferredPbrRenderer->gBuffer0.width);
    EXPECT_EQ(0, camera->deferredPbrRenderer->lightDepthBuffer.width);
    for (const auto& buffer : camera->deferredRenderer->buffers)
        EXPECT_EQ(0, buffer.width);
}

TEST_F(DeferredRendererTest, LightDepthPassIsASquareMapAlongTheLightingPasssSun) {
    OpenWindow(64, 32);
    Camera* camera = AddCamera();
    AddPhaseCube(0, 0);
    AddSun(0, 0, 1);  // the scene's sun points along +z
    Frame();
    Tv::Renderer::DeferredPBRRendeFrameTest& deferred = *camera->deferredPbrRenderer;
    EXPECT_EQ(2048, deferred.lightDepthBuffer.width);
    EXPECT_EQ(2048, deferred.lightDepthBuffer.height);
    EXPECT_EQ(64, deferred.gBuffer0.width);
    EXPECT_EQ(32, deferred.gBuffer2.height);
    const Tv::Renderer::CameraView& view = camera->deferredLightTransform.view;
    Vector3 direction(view.target.x - view.eye.x, view.target.y - view.eye.y, view.target.z - view.eye.z);
    direction.Normalize();
    EXPECT_NEAR(0.0f, direction.x, 1e-4f);
    EXPECT_NEAR(0.0f, direction.y, 1e-4f);
    EXPECT_NEAR(1.0f, direction.z, 1e-4f) << "the shadows fall along the sun that lights the pass";
    EXPECT_TRUE(camera->deferredLightTransform.projection.orthographic);
    EXPECT_FLOAT_EQ(1.0f, camera->deferredLightTransform.projection.near);
    EXPECT_FLOAT_EQ(camera->shadowExtent.z + 1.0f, camera->deferredLightTransform.projection.far);
    EXPECT_GT(camera->shadowExtent.x, 0.0f);
}

TEST_F(DeferredRendererTest, LightingTakesTheFirstGlobalDirectionalLightElseDefaults) {
    OpenWindow(64, 32);
    Camera* camera = AddCamera();
    AddPhaseCube(0, 0);
    // Neither a local directional light nor a global point light qualifies.
    Container* local = scene->Child();
    WorldTest::Place(local, 5, 5, 5);
    scene->AddLight(local, Tv::Scene::TypeLightType::Directional, Tv::Scene::TypeLightRange::Local);
    Container* point = scene->Child();
    WorldTest::Place(point, 6, 6, 6);
    scene->AddLight(point, Tv::Scene::TypeLightType::Point, Tv::Scene::TypeLightRange::Global);
    Frame();
    EXPECT_EQ(Tv::Math3D::Vector4(1, 0, 0, 1), LightingConstant(camera, "LightPosition"));
    EXPECT_EQ(Tv::Math3D::Vector4(1, 1, 1, 1), LightingConstant(camera, "LightColor"));

    Container* sun = scene->Child();
    WorldTest::Place(sun, -3, 4, 0);
    Tv::Scene::Light* light =
        scene->AddLight(sun, Tv::Scene::TypeLightType::Directional, Tv::Scene::TypeLightRange::Global);
    light->light.lightColor.value = Tv::Math3D::Color(1, 0.5f, 0.25f, 1);
    Frame();
    EXPECT_EQ(Tv::Math3D::Vector4(-3, 4, 0, 1), LightingConstant(camera, "LightPosition"));
    EXPECT_EQ(1.0f, LightingConstant(camera, "LightDirection").w) << "marked directional";
    EXPECT_EQ(Tv::Math3D::Vector4(1, 0.5f, 0.25f, 1), LightingConstant(camera, "LightColor"));

    // The environment cube of the lighting is the camera's environment texture.
    Tv::Renderer::ShaderObjectPixel* pixel =
        camera->deferredPbrRenderer->program.GetProgram()->GetImpl()->GetPixelObject();
    const int at = pixel->samplers.IndexOf(WorldTest::InternString("TexturePBRCubeMap"));
    ASSERT_GE(at, 0);
    ASSERT_NE(nullptr, camera->GetEnvironmentView());
    EXPECT_EQ(camera->GetEnvironmentView(), pixel->textureSlots[pixel->samplers[at].slot]);
}

TEST_F(DeferredRendererTest, SphereUnderADirectionalLightIsLitFromTheLightsSide) {
    OpenWindow(256, 144);
    Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    camera->property.backColor.value = Tv::Math3D::Color(0, 0, 0.5f, 1);
    Container* c = scene->Child();
    c->AddComponent(new DeferredSphere(Tv::Math3D::Color(0.9f, 0.9f, 0.9f, 1)));
    // Light from the upper left (-x, +y), shining along (1, -1, 0).
    Container* sun = scene->Child();
    WorldTest::Place(sun, -10, 10, 0);
    WorldTest::GroupOf(sun)->LookAtLocalDirection(Vector3(1, -1, 0));
    scene->AddLight(sun, Tv::Scene::TypeLightType::Directional, Tv::Scene::TypeLightRange::Global);
    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    if (const char* dump = std::getenv("VL_DUMP_DEFERRED"))
        WorldTest::WritePpm(dump, image, width);
    // The sphere spans about 80 pixels around the centre (128, 72).
    const std::array<int, 3> lit = At(image, 128 - 22, 72 - 22);
    const std::array<int, 3> dark = At(image, 128 + 22, 72 + 22);
    const std::array<int, 3> back = At(image, 5, 5);
    EXPECT_TRUE(Near({0, 0, 128}, back)) << "the background shows through";
    EXPECT_GT(lit[0], dark[0] + 60) << "lit " << lit[0] << ", far side " << dark[0];
    EXPECT_GT(lit[0], 120);
    EXPECT_NEAR(lit[0], lit[1], 12) << "grey, not the magenta of a missing texture";
    EXPECT_NEAR(lit[1], lit[2], 12);
    EXPECT_GT(dark[0], 5) << "the far side keeps its ambient light";
}

// A sun whose object stands straight above the sphere but shines sideways, along +x: the light
// comes from -x, whatever the object's place, so the sphere's left is lit and its top is not
// the brightest part.
TEST_F(DeferredRendererTest, DirectionalLightShinesAlongItsDirectionNotFromItsPlace) {
    OpenWindow(256, 144);
    Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    camera->property.backColor.value = Tv::Math3D::Color(0, 0, 0.5f, 1);
    Container* c = scene->Child();
    c->AddComponent(new DeferredSphere(Tv::Math3D::Color(0.9f, 0.9f, 0.9f, 1)));
    Container* sun = scene->Child();
    WorldTest::Place(sun, 0, 10, 0);
    WorldTest::GroupOf(sun)->LookAtLocalDirection(Vector3(1, 0, 0));
    scene->AddLight(sun, Tv::Scene::TypeLightType::Directional, Tv::Scene::TypeLightRange::Global);
    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    // The sphere spans about 80 pixels around the centre (128, 72); rows grow downwards.
    const std::array<int, 3> left = At(image, 128 - 30, 72);
    const std::array<int, 3> right = At(image, 128 + 30, 72);
    const std::array<int, 3> top = At(image, 128, 72 - 30);
    EXPECT_GT(left[0], right[0] + 60) << "left " << left[0] << ", right " << right[0];
    EXPECT_GT(left[0], top[0] + 20) << "left " << left[0] << ", top " << top[0];
    EXPECT_NEAR(left[0], left[1], 12) << "grey, not the magenta of a missing texture";
}

}  // namespace
