// The camera's and the lights' values are shared by every draw of a frame: a change between two
// frames must reach every draw of the second frame, not only the first one after it, and two
// cameras drawing in one frame must each draw with their own view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Component/Container.h"
#include "foundation/Color.h"
#include "foundation/Vector3.h"

using namespace Tovra;
using namespace WorldTest;

namespace {

// Four yellow cubes around the centre of the view of the camera at (0, 0, -3) looking along +z.
const Vector3 kSharedValueCubes[] = {
    {-0.8f, 0.4f, 0.0f}, {0.8f, 0.4f, 0.0f}, {-0.8f, -0.4f, 0.0f}, {0.8f, -0.4f, 0.0f}};

enum class CubeLook { WhiteLit, RedLit, Unlit };

const char* CubeLookName(CubeLook look) {
    switch (look) {
        case CubeLook::WhiteLit:
            return "lit white";
        case CubeLook::RedLit:
            return "lit red";
        case CubeLook::Unlit:
            return "unlit";
    }
    return "?";
}

class FrameSharedValuesTest : public CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        OpenWindow(64, 48);
    }

    Camera* BlackCamera(float order) {
        Camera* c = AddCamera(order);
        c->property.backgroundType.value = 0;
        c->property.backColor.value = Math3D::Color(0, 0, 0, 1);
        return c;
    }

    Container* Cube(const Vector3& at, const Math3D::Color& colour) {
        Container* c = scene->Child();
        Place(c, at.x, at.y, at.z);
        c->AddComponent(new CubeDrawable(0.5f, 0.5f, 0.5f, colour));
        return c;
    }

    // Where a point lands in the window through the camera's view.
    std::array<int, 2> PixelOf(Camera* through, const Vector3& point) {
        EXPECT_TRUE(through->SetupView(64, 48));
        Vector3 projected;
        Math3D::TransformCoord(projected, point, through->GetViewProjectionMatrix());
        const std::array<int, 2> pixel = {int((projected.x + 1) * 0.5f * 64),
                                          int((1 - projected.y) * 0.5f * 48)};
        EXPECT_TRUE(pixel[0] >= 0 && pixel[0] < 64 && pixel[1] >= 0 && pixel[1] < 48)
            << pixel[0] << ", " << pixel[1];
        return pixel;
    }

    static bool Looks(const std::array<int, 3>& pixel, CubeLook look) {
        switch (look) {
            case CubeLook::WhiteLit:
                return pixel[0] > 100 && pixel[1] > 100 && pixel[2] < 40;
            case CubeLook::RedLit:
                return pixel[0] > 100 && pixel[1] < 40 && pixel[2] < 40;
            case CubeLook::Unlit:
                return pixel[0] < 40 && pixel[1] < 40 && pixel[2] < 40;
        }
        return false;
    }

    // Draws a frame and checks every cube where camera sees it.
    void ExpectEveryCube(Camera* through, CubeLook look, const char* frame) {
        std::vector<std::array<int, 2>> pixels;
        for (const Vector3& at : kSharedValueCubes)
            pixels.push_back(PixelOf(through, at));
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        for (size_t i = 0; i < pixels.size(); ++i) {
            const std::array<int, 3> pixel = At(image, pixels[i][0], pixels[i][1]);
            EXPECT_TRUE(Looks(pixel, look)) << frame << ": cube " << i << " should be " << CubeLookName(look)
                                            << ", is " << pixel[0] << " " << pixel[1] << " " << pixel[2];
        }
    }
};

TEST_F(FrameSharedValuesTest, AValueChangedBetweenFramesReachesEveryDrawOfTheNextFrame) {
    struct Case {
        const char* name;
        // Changes a value the frame's draws share; the cubes' look after it.
        std::function<void(Camera*, Light*)> change;
        CubeLook after;
    };
    const Case cases[] = {
        {"nothing changed", [](Camera*, Light*) {}, CubeLook::WhiteLit},
        {"the light turns red",
         [](Camera*, Light* sun) { sun->light.lightColor.value = Math3D::Color(1, 0, 0, 1); },
         CubeLook::RedLit},
        {"the light turns away",
         [](Camera*, Light* sun) { GroupOf(sun->owner)->LookAtLocalDirection(Vector3(0, 0, -1)); },
         CubeLook::Unlit},
        {"the light is hidden", [](Camera*, Light* sun) { sun->owner->GetInstance().show.value = false; },
         CubeLook::Unlit},
        // Each cube is checked where the moved camera sees it.
        {"the camera moves", [](Camera* eye, Light*) { Place(eye->owner, 0.3f, -0.2f, -3.5f); },
         CubeLook::WhiteLit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = std::make_unique<WorldScene>();
        Camera* eye = BlackCamera(0);
        Light* sun = AddSun(0, 0, 1);
        for (const Vector3& at : kSharedValueCubes)
            Cube(at, Math3D::Color(1, 1, 0, 1));
        ExpectEveryCube(eye, CubeLook::WhiteLit, "first frame");
        ExpectEveryCube(eye, CubeLook::WhiteLit, "an unchanged second frame");
        c.change(eye, sun);
        ExpectEveryCube(eye, c.after, "the frame after the change");
        ExpectEveryCube(eye, c.after, "one more frame");
    }
}

// The second camera stands behind the cubes looking back at them and draws over the first
// camera's picture without clearing it: each cube shows where its own camera sees it.
TEST_F(FrameSharedValuesTest, TwoCamerasInOneFrameEachDrawWithTheirOwnView) {
    Camera* front = BlackCamera(0);
    Camera* back = BlackCamera(1);
    back->property.clearColor.value = false;
    Place(back->owner, 0, 0, 3);
    GroupOf(back->owner)->LookAtLocalDirection(Vector3(0, 0, -1));
    AddSun(0, 0, 1);
    AddSun(0, 0, -1);
    // Seen by the front camera only: the back camera stands in front of it.
    const Vector3 red(0, 0.6f, 4.5f);
    // Left of the centre for the front camera, right of it for the back camera.
    const Vector3 green(-0.8f, -0.4f, 0);
    Cube(red, Math3D::Color(1, 0, 0, 1));
    Cube(green, Math3D::Color(0, 1, 0, 1));
    const std::array<int, 2> redPixel = PixelOf(front, red);
    const std::array<int, 2> greenFront = PixelOf(front, green);
    const std::array<int, 2> greenBack = PixelOf(back, green);
    ASSERT_LT(greenFront[0], 32);
    ASSERT_GT(greenBack[0], 32);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        const std::array<int, 3> atRed = At(image, redPixel[0], redPixel[1]);
        EXPECT_TRUE(atRed[0] > 100 && atRed[1] < 40) << atRed[0] << " " << atRed[1] << " " << atRed[2];
        for (const std::array<int, 2>& at : {greenFront, greenBack}) {
            const std::array<int, 3> pixel = At(image, at[0], at[1]);
            EXPECT_TRUE(pixel[1] > 100 && pixel[0] < 40)
                << at[0] << ", " << at[1] << ": " << pixel[0] << " " << pixel[1] << " " << pixel[2];
        }
        // Mirrored places where neither camera sees a cube stay black.
        const std::array<int, 3> nothing = At(image, greenFront[0], 47 - greenFront[1]);
        EXPECT_TRUE(Looks(nothing, CubeLook::Unlit)) << nothing[0] << " " << nothing[1] << " " << nothing[2];
    }
}

}  // namespace
