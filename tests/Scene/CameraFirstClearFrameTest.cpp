// The first camera of a frame clears the whole window, also when its viewport is only a part of it
// and also when a post effect draws it: a split screen whose other half is a camera without
// background or colour clear shows the first camera's back colour there wherever that camera draws
// nothing. Forward and with RenderPBR on.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Resource/ConfigFile.h"
#include "render/Blur.h"

namespace CameraFirstClearFrameTest {

namespace Tv = Tovra;
using Tv::Math3D::Color;
using Tv::Math3D::Vector2;
using WorldTest::Camera;

constexpr int kWidth = 64, kHeight = 48;

struct Row {
    const char* name;
    bool pbr;
    bool blur;  // on the first camera
    // Each row its own back colour, so that a window left as an earlier row drew it shows.
    Color back;
};

const Row kRows[] = {
    {"forward", false, false, Color(0.7f, 0.3f, 0.1f, 1)},
    {"forward_blur", false, true, Color(0.2f, 0.6f, 0.3f, 1)},
    {"pbr", true, false, Color(0.5f, 0.2f, 0.6f, 1)},
    {"pbr_blur", true, true, Color(0.3f, 0.4f, 0.7f, 1)},
};

class CameraFirstClearFrameTest : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        // The effect's class defaults outlive every render context: build them while none is current.
        Tv::Context::Context::DestroyAll();
        { Tv::Renderer::PropertyBlur blur; }
        CameraRenderFixture::SetUp();
    }
    void TearDown() override {
        CameraRenderFixture::TearDown();
        SetPbr(savedPbr);
    }
    static void SetPbr(bool on) { Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value = on; }
    const bool savedPbr = Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
};

TEST_F(CameraFirstClearFrameTest, TheFirstCameraOfASplitScreenClearsTheOtherHalfToItsBackColour) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        SetPbr(row.pbr);
        scene = std::make_unique<WorldTest::WorldScene>();
        if (!window)
            OpenWindow(kWidth, kHeight);
        Camera* first = AddCamera(0);
        Tv::Scene::PropertyCamera& p = first->property;
        p.backgroundType.value = Tv::Scene::TypeBackgroundType::BackColor;
        p.backColor.value = row.back;
        p.viewPortCenter.value = Vector2(-0.5f, 0);
        p.viewPortSize.value = Vector2(1, 2);
        if (row.blur)
            first->owner->AddComponent(new Tv::Renderer::Blur);
        Camera* second = AddCamera(1);
        Tv::Scene::PropertyCamera& q = second->property;
        q.backgroundType.value = Tv::Scene::TypeBackgroundType::None;
        q.clearColor.value = false;
        q.clearDepth.value = true;
        q.viewPortCenter.value = Vector2(0.5f, 0);
        q.viewPortSize.value = Vector2(1, 2);
        AddCube(0, 0, 0, 0.8f, 0.8f, 0.8f, Color(0.9f, 0.9f, 0.9f, 1));
        AddSun(0.3f, -0.6f, 0.7f);
        Frame();
        const std::vector<uint8_t> picture = BackBuffer();
        // The right half: the box the second camera draws at its middle, on the first camera's back
        // colour above and below it.
        int back = 0, band = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = kWidth / 2; x < kWidth; ++x)
                if (y < kHeight / 4 || y >= kHeight - kHeight / 4) {
                    ++band;
                    back += Near(Bytes(row.back), At(picture, x, y), 2) ? 1 : 0;
                }
        EXPECT_EQ(band, back) << "pixels above and below the box that are not the first camera's back colour";
        EXPECT_FALSE(Near(Bytes(row.back), At(picture, kWidth * 3 / 4, kHeight / 2), 8)) << "the box";
    }
}

}  // namespace CameraFirstClearFrameTest
