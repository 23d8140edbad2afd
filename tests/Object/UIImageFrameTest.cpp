// The UI image as it shows in a frame: a flat quad of its material's colour, the same under the
// forward renderer and under the deferred one (RenderPBR 1, the physically based shader set),
// with no light and with a sun, whatever the colour's alpha.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../Scene/CameraRenderFixture.h"
#include "Object/UI/UIImage.h"
#include "Resource/ConfigFile.h"
#include "Resource/Material/MaterialFile.h"
#include "support/TestFolders.h"

namespace UIImageFrame {

using namespace Tovra;
using WorldTest::Camera;
using WorldTest::Container;

struct RendererKind {
    const char* name;
    bool pbr;
};

class UIImageFrameTest : public WorldTest::CameraRenderFixture,
                         public ::testing::WithParamInterface<RendererKind> {
protected:
    const char* ShaderFolder() const override {
        return GetParam().pbr ? "enginedata/hls11pbr" : "enginedata/hls11";
    }
    void SetUp() override {
        SetPbr(GetParam().pbr);
        CameraRenderFixture::SetUp();
        OpenWindow(64, 48);
    }
    void TearDown() override {
        CameraRenderFixture::TearDown();
        SetPbr(savedPbr);
    }
    static void SetPbr(bool on) { Resource::ConfigFile::Instance().GetConfig().renderPBR.value = on; }

    // An image three units wide at the origin, facing the camera of AddCamera, whose material
    // file holds the colour.
    void AddImage(const Math3D::Color& colour) {
        const std::string path = scratch / "image.fmat";
        Resource::MaterialFile material;
        material.material.diffuseColor.value = colour;
        ASSERT_TRUE(material.SaveToPath(FileIO::Path(path.c_str())));
        Container* holder = scene->Child();
        WorldTest::GroupOf(holder)->SetLocalScale(3.0f, 3.0f, 1.0f);
        auto* image = new UI::UIImage;
        holder->AddComponent(image);
        FileIO::Path file;
        file.SetAbsolute(path.c_str());
        image->meshProperty.material.value.Assign(file);
        image->OnLoaded();
    }

    const bool savedPbr = Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
    TestSupport::ScratchFolder scratch;
};

// A colour whose alpha is below one half once came out nearly black under the deferred renderer
// (48, 10, 9 for 255, 51, 51): its lighting pass took the flat shader's normal pass for a lit
// surface. No material blends under RenderPBR, and this one blends in neither renderer.
TEST_P(UIImageFrameTest, TheImageShowsItsColourWithTheLightsOnAndOff) {
    for (float alpha : {1.0f, 0.6f, 0.3f}) {
        for (bool lit : {false, true}) {
            SCOPED_TRACE(std::string(lit ? "a sun" : "no light") + ", alpha " + std::to_string(alpha));
            scene = std::make_unique<WorldTest::WorldScene>();
            Camera* camera = AddCamera();
            camera->property.backgroundType.value = 0;
            camera->property.backColor.value = Math3D::Color(0, 0, 0, 1);
            AddImage(Math3D::Color(1.0f, 0.2f, 0.2f, alpha));
            if (lit)
                AddSun(0, -1, 1);
            Frame();
            const std::array<int, 3> seen = At(BackBuffer(), 32, 24);
            EXPECT_TRUE(Near(seen, {255, 51, 51}, 3)) << seen[0] << "," << seen[1] << "," << seen[2];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, UIImageFrameTest,
                         ::testing::Values(RendererKind{"Forward", false}, RendererKind{"DeferredPbr", true}),
                         [](const ::testing::TestParamInfo<RendererKind>& info) { return info.param.name; });

}  // namespace UIImageFrame
