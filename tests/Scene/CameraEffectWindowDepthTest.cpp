// The depth an effect's last pass leaves in the window, as a later camera that keeps the window's
// depth sees it: the effect's quad covers the window at the near plane, so every test against it
// that a nearer value fails hides the later draw, and every other test shows it.
#include <gtest/gtest.h>

#include <vector>

#include "CameraRenderFixture.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "render/Blur.h"

namespace CameraEffectWindowDepthTest {

namespace Tv = Tovra;
using WorldTest::Camera;

// A box drawn with its material's depth test.
class DepthTestedBox : public WorldTest::CubeDrawable {
public:
    DepthTestedBox() : CubeDrawable(1, 1, 1, Tv::Math3D::Color(1, 0.9f, 0.2f, 1)) {
        material.vertexShader.value.AssignText("");
        material.pixelShader.value.AssignText("");
    }
    void SetDepthFunc(int func) {
        material.depthFunc.value = func;
        material.Apply();
    }
    bool Draw(Tv::Scene::Camera* camera, Tv::Renderer::ShaderComponentLinkSet* links) override {
        if (material.GetImpl())
            material.GetImpl()->Apply();
        return CubeDrawable::Draw(camera, links);
    }
    Tv::Resource::PropertyMaterial material;
};

class CameraEffectWindowDepthTest : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        // The blur's class defaults outlive every render context: build them while none is current.
        Tv::Context::Context::DestroyAll();
        { Tv::Renderer::PropertyBlur blur; }
        CameraRenderFixture::SetUp();
    }
    std::vector<uint8_t> TwoFrames() {
        Frame();
        Frame();
        return BackBuffer();
    }
};

TEST_F(CameraEffectWindowDepthTest, ALaterCameraTestsItsDrawsAgainstTheDepthTheEffectLeft) {
    constexpr int kWidth = 64, kHeight = 48;
    OpenWindow(kWidth, kHeight);
    // The blurring camera looks at nothing; the later one sees the box behind it, through the
    // window's colour and depth as the blur left them.
    Camera* blurring = AddCamera(0);
    blurring->property.backgroundType.value = 0;
    blurring->owner->AddComponent(new Tv::Renderer::Blur);
    Camera* later = AddCamera(1);
    WorldTest::Place(later->owner, 0, 0, -9);
    Tv::Scene::PropertyCamera& p = later->property;
    p.backgroundType.value = 0;
    p.clearColor.value = false;
    WorldTest::Container* holder = scene->Child();
    WorldTest::Place(holder, 0, 0, -6);
    auto* box = new DepthTestedBox;
    holder->AddComponent(box);
    AddSun(0.3f, -0.5f, 1);

    box->SetDepthFunc(int(Tv::Gpu::Comparison::Never));
    p.clearDepth.value = false;
    const std::vector<uint8_t> blurOnly = TwoFrames();
    ASSERT_EQ(size_t(kWidth * kHeight * 4), blurOnly.size());

    struct Row {
        Tv::Gpu::Comparison func;
        bool laterClearsDepth;
        bool shown;
    };
    const Row rows[] = {
        {Tv::Gpu::Comparison::Less, false, false},        {Tv::Gpu::Comparison::LessEqual, false, false},
        {Tv::Gpu::Comparison::Equal, false, false},       {Tv::Gpu::Comparison::Greater, false, true},
        {Tv::Gpu::Comparison::GreaterEqual, false, true}, {Tv::Gpu::Comparison::NotEqual, false, true},
        {Tv::Gpu::Comparison::Always, false, true},       {Tv::Gpu::Comparison::Less, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "depth func " << int(row.func) << ", depth cleared " << row.laterClearsDepth);
        box->SetDepthFunc(int(row.func));
        p.clearDepth.value = row.laterClearsDepth;
        const std::vector<uint8_t> frame = TwoFrames();
        ASSERT_EQ(blurOnly.size(), frame.size());
        if (!row.shown) {
            int differing = 0;
            for (size_t i = 0; i < frame.size(); ++i)
                differing += frame[i] != blurOnly[i];
            EXPECT_EQ(0, differing) << "bytes where the hidden box shows";
        } else {
            EXPECT_NE(At(blurOnly, kWidth / 2, kHeight / 2), At(frame, kWidth / 2, kHeight / 2))
                << "the box at the centre";
            EXPECT_EQ(At(blurOnly, 1, 1), At(frame, 1, 1)) << "the blurred back colour at the corner";
        }
    }
}

}  // namespace CameraEffectWindowDepthTest
