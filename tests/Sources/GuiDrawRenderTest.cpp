// Widgets drawn for real, in both shader sets (the physically based one through the deferred
// renderer's UI pass): two one-quad widgets in a soft-clipping panel, seen by an orthographic
// camera, overlap in depth order, and the soft edge leaves the background beyond it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Resource/ConfigFile.h"
#include "Resource/Material/MaterialFile.h"
#include "Sources/GuiSpace.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "app/FrameCapture.h"

// The render fixture names the engine's namespaces unqualified, as the scene tests have them.
using namespace Tovra;

#include "Scene/CameraRenderFixture.h"
using GuiWidgetTest::QuadWidget;
using Math3D::Color;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

struct GuiRenderSet {
    const char* folder;
    bool pbr;
};

class GuiDrawRenderTest : public WorldTest::CameraRenderFixture,
                          public ::testing::WithParamInterface<GuiRenderSet> {
protected:
    const char* ShaderFolder() const override { return GetParam().folder; }
    void SetUp() override {
        Resource::ConfigFile::Instance().GetConfig().renderPBR.value = GetParam().pbr;
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        CameraRenderFixture::SetUp();
    }
    void TearDown() override {
        CameraRenderFixture::TearDown();
        Resource::ConfigFile::Instance().GetConfig().renderPBR.value = savedPbr;
        Gui::EGuiGlobals::Reset();
    }
    QuadWidget* AddQuad(Component::Container* parent, float x, int depth, const Color& colour) {
        Component::Container* c = scene->Child(parent);
        auto* widget = new QuadWidget;
        widget->GetWidgetGroup().width.value = 40;
        widget->GetWidgetGroup().height.value = 20;
        widget->GetWidgetGroup().depth.value = depth;
        widget->GetWidgetGroup().colors.value = colour;
        widget->texturePath = std::string(VL_SOURCE_DIR) + "/enginedata/textures/white.png";
        c->AddComponent(widget);
        WorldTest::Place(c, x, 0, 0);
        return widget;
    }
    // The pixel that shows the world point.
    std::array<int, 3> Seen(const std::vector<uint8_t>& image, Scene::Camera* camera, float x, float y) {
        const Vector3 ndc = Gui::WorldToNdc(camera, Vector3(x, y, 0));
        const int px = static_cast<int>((ndc.x + 1.0f) * 0.5f * kSize);
        const int py = static_cast<int>((1.0f - ndc.y) * 0.5f * kSize);
        return At(image, std::min(std::max(px, 0), kSize - 1), std::min(std::max(py, 0), kSize - 1));
    }

    static constexpr int kSize = 64;
    const bool savedPbr = Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
};

TEST_P(GuiDrawRenderTest, TwoWidgetsOverlapInDepthOrderInsideTheSoftClip) {
    OpenWindow(kSize, kSize);
    Scene::Camera* camera = AddCamera();
    camera->property.focalLength.value = 0.0f;
    camera->property.orthographicViewSize.value = 100.0f;
    // Every layer: scene cameras leave the UI layer out.
    camera->property.layerFilter.value = -1;
    camera->property.backgroundType.value = Scene::TypeBackgroundType::BackColor;
    camera->property.backColor.value = Color(0.1f, 0.1f, 0.4f, 1.0f);
    Gui::EGuiGlobals::SetMainView(camera);

    Component::Container* panelHolder = scene->Child();
    auto* panel = new Gui::EGuiPanel;
    panel->GetPanelGroup().clipType.value = Gui::ClipSoft;
    panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 40, 40);
    panel->GetPanelGroup().clipSoftness.value = Math3D::Vector2(4, 4);
    panelHolder->AddComponent(panel);
    // Red spans x -30..10 at depth 1, green -10..30 at depth 2; the clip rectangle is -20..20.
    QuadWidget* red = AddQuad(panelHolder, -10, 1, Color(1, 0, 0, 1));
    QuadWidget* green = AddQuad(panelHolder, 10, 2, Color(0, 1, 0, 1));
    for (int i = 0; i < 2; ++i) {
        Gui::EGuiGlobals::AdvanceFrame();
        scene->world->Update();
    }
    ASSERT_NE(red->GetDrawCall(), nullptr);
    ASSERT_NE(green->GetDrawCall(), nullptr);
    ASSERT_NE(red->GetDrawCall()->GetMesh(), nullptr);

    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    if (const char* out = std::getenv("VL_GUI_FRAME_PPM")) {
        WorldTest::WritePpm(out, image, width);
    }
    const std::array<int, 3> background = At(image, 1, 1);
    const std::array<int, 3> redOnly = Seen(image, camera, -15, 0);
    const std::array<int, 3> overlap = Seen(image, camera, 0, 0);
    const std::array<int, 3> greenOnly = Seen(image, camera, 15, 2);
    EXPECT_TRUE(Near(redOnly, {255, 0, 0}, 8)) << redOnly[0] << " " << redOnly[1] << " " << redOnly[2];
    EXPECT_TRUE(Near(Seen(image, camera, -14, 4), redOnly, 2)) << "one plain colour, no checker";
    EXPECT_TRUE(Near(overlap, {0, 255, 0}, 8))
        << "depth 2 draws over depth 1: " << overlap[0] << " " << overlap[1] << " " << overlap[2];
    EXPECT_TRUE(Near(greenOnly, {0, 255, 0}, 8));
    // Beyond the clip rectangle's edge the widgets leave the background.
    EXPECT_TRUE(Near(Seen(image, camera, -27, 0), background, 2));
    EXPECT_TRUE(Near(Seen(image, camera, 27, 0), background, 2));
    EXPECT_FALSE(Near(background, redOnly, 30));
    // Inside the soft edge the colour fades towards the background where the material blends
    // (physically based rendering draws every material unblended: the edge is hard there).
    if (!GetParam().pbr) {
        const std::array<int, 3> fading = Seen(image, camera, 19, 0);
        EXPECT_LT(fading[1], greenOnly[1] - 20);
        EXPECT_GT(fading[1], background[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(BothShaderSets, GuiDrawRenderTest,
                         ::testing::Values(GuiRenderSet{"enginedata/hls11", false},
                                           GuiRenderSet{"enginedata/hls11pbr", true}),
                         [](const ::testing::TestParamInfo<GuiRenderSet>& info) {
                             return std::string(info.param.pbr ? "Pbr" : "Forward");
                         });

}  // namespace
