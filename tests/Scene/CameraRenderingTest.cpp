// A camera renders one frame into a window: render order, clears, background, the lit scene,
// stereo eyes, the shadow map and the "*Target" copy, all read back through the GPU layer.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CameraRenderFixture.h"
#include "Component/Container.h"
#include "Resource/ResourceShaderHandles.h"
#include "Scene/DrawStructure.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "foundation/Color.h"
#include "foundation/Debugger.h"
#include "foundation/InternString.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderWindowDX.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace WorldTest;
using BasicType::InternString;
using Renderer::RenderDeviceDX;
using Renderer::RenderWindowDX;
using Scene::CameraRenderParameter;

namespace {

// Records each render callback call.
struct Recorder {
    // Keeps only what the tests compare; the parameter arrives by value and is gone after the
    // call.
    struct Call {
        Camera* camera;
        bool clearDepth;
        bool clearColor;
    };
    static bool Record(void* self, CameraRenderParameter parameter) {
        static_cast<Recorder*>(self)->calls.push_back(
            {parameter.camera, parameter.clearDepth != 0, parameter.clearColor != 0});
        // The answer is set by the test: false makes the camera stop before the callbacks that
        // follow.
        return static_cast<Recorder*>(self)->answer;
    }
    std::vector<Call> calls;
    bool answer = true;
};

// Replaces the camera's callbacks by the recorder, keeping them from being rebuilt.
void Intercept(Camera* camera, Recorder* recorder) {
    camera->RefreshRenderCallbacks();
    camera->renderCallbacks.Clear();
    camera->renderCallbacks.Add(recorder, &Recorder::Record);
}

// Listens to the debugger for as long as the object lives, so only lines logged after its
// construction are collected, and the destructor unregisters it before its lines go away.
struct LogLines : Debugger::LoggerHandler {
    LogLines() { Debugger::Instance()->AddLoggerHandler(this); }
    ~LogLines() override { Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    int Count(const std::string& start) const {
        int n = 0;
        for (const std::string& l : lines)
            n += l.rfind(start, 0) == 0;
        return n;
    }
    std::vector<std::string> lines;
};

class CameraRenderingTest : public CameraRenderFixture {
protected:
    // The picture averaged over 16 x 9 blocks against a tiny committed image, within a tolerance
    // that absorbs rasteriser differences. VL_UPDATE_GOLDEN=1 rewrites the image.
    void CompareWithGolden(const std::vector<uint8_t>& image, const char* name) {
        // A picture of 256 x 144 gives blocks of 16 x 16 pixels. Pixels beyond the last whole
        // block are left out, and the picture must be at least 16 x 9 or the blocks would be empty
        // and the average would divide by zero. The width is the one BackBuffer stored.
        const int w = int(width), h = int(image.size() / 4 / width), bw = w / 16, bh = h / 9;
        std::vector<uint8_t> small;
        for (int by = 0; by < 9; ++by)
            for (int bx = 0; bx < 16; ++bx)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int y = by * bh; y < (by + 1) * bh; ++y)
                        for (int x = bx * bw; x < (bx + 1) * bw; ++x)
                            sum += image[(size_t(y) * w + x) * 4 + c];
                    // The average rounds down; the small image ends up with 16 * 9 * 3 = 432
                    // bytes.
                    small.push_back(uint8_t(sum / (bw * bh)));
                }
        const std::string path = std::string(VL_TEST_DATA_DIR) + "/render/" + name;
        const char* header = "P6 16 9 255\n";
        if (std::getenv("VL_UPDATE_GOLDEN")) {
            std::ofstream out(path, std::ios::binary);
            out << header;
            out.write(reinterpret_cast<const char*>(small.data()), std::streamsize(small.size()));
        }
        // Also read after an update, so the file just written is checked for its size and content
        // like any other.
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Checked before the loop indexes the text: 12 header bytes and 432 values make 444. A
        // missing file reads as empty and fails here with its path.
        ASSERT_EQ(std::strlen(header) + small.size(), text.size()) << path;
        for (size_t i = 0; i < small.size(); ++i)
            ASSERT_NEAR(int(uint8_t(text[std::strlen(header) + i])), int(small[i]), 12)
                << "block value " << i;
    }
};

TEST_F(CameraRenderingTest, CamerasRenderByAscendingOrderAndOnlyTheFirstClearsWhateverItsProperties) {
    OpenWindow(64, 32);
    Recorder recorder;
    // Added out of order, so the ascending order of the calls cannot come from the order of
    // creation.
    Camera* two = AddCamera(2);
    Camera* minusOne = AddCamera(-1);
    Camera* zero = AddCamera(0);
    Camera* one = AddCamera(1);
    for (Camera* c : {two, minusOne, zero, one}) {
        // No camera asks for a clear, yet the first one drawn must get both; below, only the
        // camera of order 1 asks for its depth to be cleared.
        c->property.clearColor.value = false;
        c->property.clearDepth.value = false;
        Intercept(c, &recorder);
    }
    one->property.clearDepth.value = true;
    Frame();
    // Four cameras but three calls: the one of order -1 is skipped and does not count as the first
    // either, so the clears fall to order 0.
    ASSERT_EQ(3u, recorder.calls.size());
    EXPECT_EQ(zero, recorder.calls[0].camera);
    EXPECT_EQ(one, recorder.calls[1].camera);
    EXPECT_EQ(two, recorder.calls[2].camera);
    EXPECT_TRUE(recorder.calls[0].clearDepth && recorder.calls[0].clearColor);
    EXPECT_TRUE(recorder.calls[1].clearDepth);
    EXPECT_FALSE(recorder.calls[1].clearColor);
    EXPECT_FALSE(recorder.calls[2].clearDepth || recorder.calls[2].clearColor);

    // A World whose only cameras are negative renders nothing.
    recorder.calls.clear();
    for (Camera* c : {two, zero, one})
        c->property.renderOrder.value = -1;
    Frame();
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CameraRenderingTest, CallbacksStopAtTheFirstThatAnswersFalse) {
    Camera* camera = AddCamera();
    Recorder first, second;
    Intercept(camera, &first);
    camera->renderCallbacks.Add(&second, &Recorder::Record);
    first.answer = false;
    CameraRenderParameter parameter;
    parameter.camera = camera;
    // The first recorder runs once here and once in Render, which makes its two calls, while its
    // answer keeps the second from being reached.
    EXPECT_FALSE(camera->RunRenderCallbacks(parameter));
    EXPECT_TRUE(camera->Render(parameter)) << "the render answers true whatever its callbacks say";
    EXPECT_EQ(2u, first.calls.size());
    EXPECT_TRUE(second.calls.empty());

    // While the list is disabled, each run answers false and is only counted. The next run with
    // the list enabled sets the count back to 0, and as the first recorder now answers true, the
    // second gets its one call.
    camera->renderCallbacks.enabled = false;
    EXPECT_FALSE(camera->RunRenderCallbacks(parameter));
    EXPECT_FALSE(camera->RunRenderCallbacks(parameter));
    EXPECT_EQ(2, camera->renderCallbacks.skippedCalls);
    camera->renderCallbacks.enabled = true;
    first.answer = true;
    EXPECT_TRUE(camera->RunRenderCallbacks(parameter));
    EXPECT_EQ(0, camera->renderCallbacks.skippedCalls);
    EXPECT_EQ(1u, second.calls.size());
}

TEST_F(CameraRenderingTest, CullBoxProjectsTheBoxAndRejectsWhatLiesOutsideTheView) {
    Camera* camera = AddCamera();
    // Sets up the view for a size of 100 x 100, so boxes can be culled without a window or a
    // frame.
    ASSERT_TRUE(camera->SetupView(100, 100));
    BoundingBox projected;
    EXPECT_TRUE(camera->CullBox(BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), &projected));
    // The camera stands at z = -3, so the unit box at the origin begins 2.5 units ahead of it,
    // between the near and far planes, and its projected depth lies strictly between 0 and 1.
    EXPECT_GT(projected.min.z, 0.0f);
    EXPECT_LT(projected.min.z, 1.0f);
    // Each rejected box breaks one limit: this one ends at z = -9, behind the camera; the next
    // lies 100 units to the side; the last is beyond the far plane. A null result box is accepted.
    EXPECT_FALSE(camera->CullBox(BoundingBox(-0.5f, -0.5f, -10, 0.5f, 0.5f, -9), nullptr)) << "behind";
    EXPECT_FALSE(camera->CullBox(BoundingBox(100, -0.5f, -0.5f, 101, 0.5f, 0.5f), nullptr)) << "aside";
    EXPECT_FALSE(camera->CullBox(BoundingBox(-0.5f, -0.5f, 5000, 0.5f, 0.5f, 5001), nullptr)) << "too far";

    // A box that held other bounds and a matrix comes back as the projection alone.
    BoundingBox reused(-9, -9, -9, 9, 9, 9);
    Tovra::Math3D::Matrix shift;
    shift.Translation(5, 0, 0);
    reused.SetMatrix(shift);
    EXPECT_TRUE(camera->CullBox(BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), &reused));
    EXPECT_FALSE(reused.hasMatrix);
    const float fresh[6] = {projected.min.x, projected.min.y, projected.min.z,
                            projected.max.x, projected.max.y, projected.max.z};
    const float again[6] = {reused.min.x, reused.min.y, reused.min.z, reused.max.x, reused.max.y, reused.max.z};
    // Compared exactly, without a tolerance, as both calls project the same box through the same
    // view.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(fresh[k], again[k]) << k;
}

TEST_F(CameraRenderingTest, CullStatusIsLoggedAtMostOnceEveryThreeSecondsOfWorldTime) {
    OpenWindow(64, 32);
    Camera* camera = AddCamera();
    AddCube(0, 0, 0);
    camera->SetupView(64, 32);
    LogLines log;
    // Read from the World's own timer, the clock that the interval is measured on; the test moves
    // lastCullLogTime instead of waiting.
    const float now = float(scene->world->frameTimer.GetTime());
    camera->lastCullLogTime = now;
    camera->DrawScene(scene->world, &window->screen);
    EXPECT_EQ(0, log.Count("CullStatus "));
    // Four seconds back is past the three-second limit, so the first of the two draws logs. It
    // also renews the time, which keeps the second one silent and the count at 1.
    camera->lastCullLogTime = now - 4.0f;
    camera->DrawScene(scene->world, &window->screen);
    camera->DrawScene(scene->world, &window->screen);
    ASSERT_EQ(1, log.Count("CullStatus "));
    // The first number counts what passed the culling, here the single cube.
    EXPECT_EQ(1, log.Count("CullStatus 1 / "));
    EXPECT_NE(std::string::npos, log.lines.back().find("(Pass/Visible/Box/Check)"));
    EXPECT_FALSE(camera->DrawScene(nullptr, &window->screen)) << "no World, nothing drawn";
}

TEST_F(CameraRenderingTest, LitCubeOnTheBackColourAndTheSkyAboveItByDefault) {
    OpenWindow(256, 144);
    Camera* camera = AddCamera();
    // Type 0 fills the background with the plain back colour, so the corners can be compared with
    // a known value.
    camera->property.backgroundType.value = 0;
    AddCube(0, 0, 0);
    AddSun(0.3f, -0.5f, 1.0f);
    Frame();
    std::vector<uint8_t> image = BackBuffer();
    const std::array<int, 3> back = Bytes(camera->property.backColor.value);
    EXPECT_TRUE(Near(back, At(image, 5, 5)));
    EXPECT_TRUE(Near(back, At(image, 250, 140)));
    // The cube stands at the origin straight ahead of the camera, so the middle of the window
    // shows its front face.
    const std::array<int, 3> centre = At(image, 128, 72);
    EXPECT_GT(centre[0], 60) << "the cube's face is lit";
    EXPECT_FALSE(Near(back, centre));
    CompareWithGolden(image, "lit_cube_16x9.ppm");

    // The default background: the sky, not the back colour.
    camera->property.backgroundType.value = 2;
    Frame();
    image = BackBuffer();
    EXPECT_FALSE(Near(back, At(image, 128, 3), 10));
    // Row 3 is near the top of the picture, above the cube, where the sky has more blue than red.
    EXPECT_GT(At(image, 128, 3)[2], At(image, 128, 3)[0]) << "blue above";
    EXPECT_TRUE(Near(centre, At(image, 128, 72), 4)) << "the cube in front of the sky";
}

// A fog colour changed while the program runs, nothing else changed, shows in the very next frame:
// the cube lies wholly in the fog, so its pixels are the fog's colour, whichever fog mode.
TEST_F(CameraRenderingTest, AFogColourChangedAtRunTimeShowsInTheNextFrame) {
    struct Case {
        const char* name;
        int mode;
        float nearPlane, farPlane;
    };
    // The cube's front face is 2.5 units from the camera. The linear fog is already full at
    // distance 1, so the face lies wholly behind its end; the other case relies on the density at
    // that distance.
    const Case cases[] = {
        {"linear, ending before the cube", Scene::TypeFogType::Linear, 0.0f, 1.0f},
        {"exp2, dense", Scene::TypeFogType::Exp2, 0.0f, 1000.0f},
    };
    // The third colour has three different channels, bytes 64, 128 and 191, so swapped channels
    // would show. The last one returns to the first, so a colour used before must take effect
    // again too.
    const Math3D::Color colours[] = {Math3D::Color(1, 0, 0, 1), Math3D::Color(0, 0, 1, 1),
                                     Math3D::Color(0.25f, 0.5f, 0.75f, 1), Math3D::Color(1, 0, 0, 1)};
    OpenWindow(64, 36);
    Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    camera->property.backColor.value = Math3D::Color(0, 0, 0, 1);
    // The cube is green and the back colour black, so neither can be mistaken for the red or blue
    // fog.
    AddCube(0, 0, 0, 1, 1, 1, Math3D::Color(0, 1, 0, 1));
    AddSun(0.3f, -0.5f, 1.0f);
    Scene::PropertyFog& fog = scene->world->fog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fog.fogMode.value = c.mode;
        fog.fogNearPlane.value = c.nearPlane;
        fog.fogFarPlane.value = c.farPlane;
        for (const Math3D::Color& colour : colours) {
            // Nothing but this value changes between two frames of a case.
            fog.fogColor.value = colour;
            Frame();
            const std::vector<uint8_t> image = BackBuffer();
            EXPECT_TRUE(Near(Bytes(colour), At(image, 32, 18)))
                << "fog colour " << colour.r << " " << colour.g << " " << colour.b << ": the cube shows "
                << At(image, 32, 18)[0] << " " << At(image, 32, 18)[1] << " " << At(image, 32, 18)[2];
            // The corner shows no geometry and must stay black: the fog colours the cube, not the
            // cleared background.
            EXPECT_TRUE(Near({0, 0, 0}, At(image, 1, 1))) << "the back colour around the cube";
        }
    }
}

TEST_F(CameraRenderingTest, SecondCameraWithoutColourClearDrawsOverTheFirst) {
    OpenWindow(64, 32);
    Camera* first = AddCamera(0);
    first->property.backgroundType.value = 0;
    first->property.backColor.value = Math3D::Color(1, 0, 0, 1);
    // The filter is a bit mask of layers; with only bit 1 set, the cube can come from the second
    // camera alone.
    first->property.layerFilter.value = 1 << 1;  // sees nothing of layer 0
    Camera* second = AddCamera(1);
    second->property.backgroundType.value = 0;
    second->property.clearColor.value = false;
    // Blue would fill the window if the second camera cleared the colour, so a red corner shows
    // that it did not.
    second->property.backColor.value = Math3D::Color(0, 0, 1, 1);
    AddCube(0, 0, 0, 1, 1, 1, Math3D::Color(0, 1, 0, 1));
    AddSun(0, 0, 1);
    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    EXPECT_TRUE(Near({255, 0, 0}, At(image, 1, 1))) << "the first camera's picture stays";
    EXPECT_GT(At(image, 32, 16)[1], 100) << "the second camera's cube on top";
}

TEST_F(CameraRenderingTest, StereoEyesEachDrawHalfTheWindowAndOnlyTheFirstClears) {
    OpenWindow(1280, 720);
    Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    camera->property.stereoCamera.value = true;
    // Without an offset both eyes look from the same place, so the cube sits exactly at the centre
    // of each half.
    camera->property.stereoEyeOffset.value = 0.0f;
    CubeDrawable* cube = AddCube(0, 0, 0);
    AddSun(0, 0, 1);
    Frame();
    // The window keeps the viewport set last, which is the right half for the second eye: it
    // starts at 640 and is 640 wide.
    EXPECT_EQ(640, window->viewport.x) << "the last eye";
    EXPECT_EQ(0, window->viewport.y);
    EXPECT_EQ(640, window->viewport.width);
    EXPECT_EQ(720, window->viewport.height);
    // One draw for each eye.
    EXPECT_EQ(2, cube->draws);
    const std::vector<uint8_t> image = BackBuffer();
    const std::array<int, 3> back = Bytes(camera->property.backColor.value);
    // Each half shows the cube at its own centre; the second eye did not wipe the first.
    EXPECT_FALSE(Near(back, At(image, 320, 360)));
    EXPECT_FALSE(Near(back, At(image, 960, 360)));
    // Column 640 is the left edge of the second eye's half, far from the cube in either half, so
    // it shows the back colour. The cubes are at 320 and 960.
    EXPECT_TRUE(Near(back, At(image, 640, 360)));
    EXPECT_EQ(Vector3(0, 0, -3), GroupOf(camera->owner)->GetPosition()) << "back at its own position";
}

TEST_F(CameraRenderingTest, FloorUnderTheCubeIsDarkerWithTheShadowMap) {
    OpenWindow(256, 144);
    Container* c = scene->Child();
    Place(c, 0, 3, -4);
    GroupOf(c)->LookAt(Vector3(0, 3, -4), Vector3(0, 0, 0), Vector3(0, 1, 0));
    Camera* camera = scene->AddCamera(c);
    camera->property.backgroundType.value = 0;
    camera->shadowMap.useShadowMap.value = true;
    // The floor is 0.1 thick around y = -0.5, so its top is at -0.45. The cube's bottom is at y =
    // 0, which leaves a gap to look through.
    AddCube(0, -0.5f, 0, 10, 0.1f, 10);  // the floor
    AddCube(0, 0.5f, 0);
    // Shines almost straight down, so the shadow lies directly under the cube; the small z keeps
    // the direction from being exactly vertical.
    Light* sun = AddSun(0, -1, 0.001f);
    // The shadow map is switched on at both ends, on the camera above and on the light here.
    sun->light.castShadowMap.value = true;
    Frame();
    EXPECT_TRUE(camera->shadowMapReady);
    std::vector<uint8_t> image = BackBuffer();
    // Two floor points: under the cube, seen through the gap below it, and well aside of it.
    auto pixelOf = [&](const Vector3& p) {
        // Uses the matrix the camera holds from the last frame, so it is called only after Frame.
        Vector3 q = p;
        q.TransformCoord(camera->mainTransform.viewProjection);
        // Maps -1..1 to the 256 x 144 window, with y turned round because rows count downwards:
        // (0, 0) becomes pixel (128, 72).
        return std::array<int, 2>{int((q.x + 1) / 2 * 256), int((1 - q.y) / 2 * 144)};
    };
    // The sight line from (0, 3, -4) to this point passes the cube's front at z = -0.5 at about y
    // = -0.26, below its bottom, so the floor is seen and not the cube. The open point at x = 2.5
    // is two units clear of the cube's side.
    const auto under = pixelOf(Vector3(0, -0.45f, -0.3f));
    const auto open = pixelOf(Vector3(2.5f, -0.45f, -0.3f));
    const int shaded = At(image, under[0], under[1])[0];
    const int lit = At(image, open[0], open[1])[0];
    // The margin of 20 keeps small shading differences across the floor from passing as a shadow.
    EXPECT_LT(shaded + 20, lit) << "under " << shaded << ", open " << lit;

    camera->shadowMap.useShadowMap.value = false;
    Frame();
    // The flag belongs to the latest frame: it goes back to false once the camera draws without a
    // shadow map.
    EXPECT_FALSE(camera->shadowMapReady);
}

}  // namespace
