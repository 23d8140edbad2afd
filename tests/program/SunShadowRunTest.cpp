// The sun's shadow in the sample follows the scene's shapes and the camera that draws it, not what
// else the scene holds: a second camera leaves the main picture outside its own rectangle as it
// was, and a shape parked far below the ground leaves the ground's shadows as they were; in the
// window, under RenderPBR 1 and in the headset; and the headset's shadow reaches as far as the
// window's. Particles cast no shadow and leave others' shadows whole, and face each camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Resource/ConfigFile.h"
#include "SampleProjectRun.h"

using namespace Tovra;

namespace SunShadowRun {

using SampleProjectRun::Area;
using SampleProjectRun::DifferingPixels;
using SampleProjectRun::Share;

struct RunMode {
    const char* name;
    bool renderPBR;
    // Program options: the headset, or the smallest window for the deferred renderer's slow frames.
    std::vector<std::string> options;
    // Eyes side by side in the frame: 2 for the headset's mirror.
    int eyes;
};

const RunMode kWindow{"window", false, {}, 1};
const RunMode kPbr{"RenderPBR 1", true, {"X:800", "Y:600"}, 1};
const RunMode kHeadset{"HMD:1", false, {"HMD:1"}, 2};
const RunMode kHeadsetPbr{"HMD:1, RenderPBR 1", true, {"HMD:1"}, 2};

// The set-up script's lines: an object made under the World's container and its group placed.
std::string NewObject(const char* position, const char* rotation) {
    return std::string(
               "        holder = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
               "        group = ComponentBase(EngineContainer.AddNewComponent(holder, 'TransformGroup'))\n"
               "        group.SetProperty('Transform', -1, 'Position', 0, '") +
           position + "')\n        group.SetProperty('Transform', -1, 'Rotation', 0, '" + rotation + "')\n";
}

// A camera drawn after the sample's into its rectangle: centre (0.5, 0.5), size (0.8, 0.8).
std::string SecondCamera(const char* position, const char* rotation) {
    return NewObject(position, rotation) +
           "        camera = ComponentBase(EngineContainer.AddNewComponent(holder, 'Camera'))\n"
           "        camera.SetProperty('Camera', -1, 'RenderOrder', 0, '1')\n"
           "        camera.SetProperty('Camera', -1, 'ViewPortCenter', 0, '0.5,0.5')\n"
           "        camera.SetProperty('Camera', -1, 'ViewPortSize', 0, '0.8,0.8')\n";
}

// A ball of radius 0.5 at position.
std::string ParkedBall(const char* position) {
    return NewObject(position, "0,0,0") +
           "        ball = ComponentBase(EngineContainer.AddNewComponent(holder, 'Sphere'))\n"
           "        ball.SetProperty('Sphere', -1, 'Radius', 0, 0.5)\n";
}

// The second camera's rectangle in each eye, as the renderer places a viewport (x from the left,
// y from the top), widened by two pixels.
std::vector<Area> SecondCameraRectangles(int width, int height, int eyes) {
    std::vector<Area> areas;
    const int eyeWidth = width / eyes;
    for (int e = 0; e < eyes; ++e) {
        const int left = e * eyeWidth;
        areas.push_back({left + int(0.55 * eyeWidth) - 2, int(0.55 * height) - 2,
                         left + int(0.95 * eyeWidth) + 2, int(0.95 * height) + 2});
    }
    return areas;
}

// Pixels that differ between the frames outside the areas.
int DifferingOutside(const Tool::CapturedFrame& a, const Tool::CapturedFrame& b,
                     const std::vector<Area>& skip) {
    if (a.width != b.width || a.height != b.height)
        return -1;
    const int all = DifferingPixels(a, b, {0, 0, a.width, a.height});
    int inside = 0;
    for (const Area& area : skip)
        inside += DifferingPixels(a, b, area);
    return all - inside;
}

// The pillar's height in pixels (its blue pixels that the run without it lacks) and the length of
// its shadow: the columns right of the pillar where it darkens the ground, from its foot on with
// gaps of at most one column.
struct PillarShadow {
    int height = 0;
    int length = 0;
};

PillarShadow MeasurePillarShadow(const Tool::CapturedFrame& alone, const Tool::CapturedFrame& with,
                                 const Area& area) {
    PillarShadow seen;
    int top = area.bottom, bottom = -1, right = -1;
    std::vector<bool> darkened(static_cast<size_t>(std::max(0, area.right)), false);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint8_t* p = with.Pixel(x, y);
            const uint8_t* q = alone.Pixel(x, y);
            const int change = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            if (change <= 30)
                continue;
            if (p[2] > p[0] + 30) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            } else if (p[0] + p[1] + p[2] + 60 < q[0] + q[1] + q[2]) {
                darkened[x] = true;
            }
        }
    }
    if (bottom < 0)
        return seen;
    seen.height = bottom - top + 1;
    for (int x = right + 1; x + 1 < area.right && (darkened[x] || darkened[x + 1]); ++x)
        ++seen.length;
    return seen;
}

// A still puff of 1 x 1 billboards sun-side of the sample's sphere, all at the emitter.
std::string Puff() {
    return NewObject("-1.06,1.86,-0.61", "0,0,0") +
           "        puff = ComponentBase(EngineContainer.AddNewComponent(holder, 'EFxParticleSystem'))\n"
           "        puff.SetProperty('EFxParticleSystemDefault', -1, 'ParticleCount', 0, 200)\n"
           "        puff.SetProperty('EFxParticleSystemDefault', -1, 'DefaultWidth', 0, 1.0)\n"
           "        puff.SetProperty('EFxParticleSystemDefault', -1, 'DefaultHeight', 0, 1.0)\n"
           "        puff.SetProperty('EFxEmitterSystem', -1, 'Type', 0, 0)\n"
           "        puff.SetProperty('EFxEmitterSystem', -1, 'Rate', 0, 30.0)\n"
           "        puff.SetProperty('EFxEmitterSystem', -1, 'MinSpeed', 0, 0.0)\n"
           "        puff.SetProperty('EFxEmitterSystem', -1, 'MaxSpeed', 0, 0.0)\n";
}

// An inset looking straight down on the scene, drawn after the scene's camera at the bottom right:
// centre (0.6, 0.6), size (0.7, 0.7).
std::string Inset() {
    return NewObject("0,12,-2", "90,0,0") +
           "        camera = ComponentBase(EngineContainer.AddNewComponent(holder, 'Camera'))\n"
           "        camera.SetProperty('Camera', -1, 'RenderOrder', 0, '1')\n"
           "        camera.SetProperty('Camera', -1, 'ViewPortCenter', 0, '0.6,0.6')\n"
           "        camera.SetProperty('Camera', -1, 'ViewPortSize', 0, '0.7,0.7')\n";
}

// The scene's camera also renders into a texture, which a flat box up on the left shows.
std::string ViewOnABox() {
    return std::string(
               "        look = GetWorldContainer().FindByName('Camera')\n"
               "        own = ComponentBase(EngineContainer.FindComponentByType(look.UID, 'Camera', 0))\n"
               "        own.SetProperty('Camera', -1, 'RenderToTexture', 0, '*Target_view')\n") +
           NewObject("-3.2,2.6,1.5", "0,0,0") +
           "        screen = ComponentBase(EngineContainer.AddNewComponent(holder, 'Cube'))\n"
           "        screen.SetProperty('Cube', -1, 'Width', 0, 1.6)\n"
           "        screen.SetProperty('Cube', -1, 'Height', 0, 1.0)\n"
           "        screen.SetProperty('Cube', -1, 'Depth', 0, 0.05)\n"
           "        screen.SetProperty('Material', -1, 'TextureDiffuse', 0, '*Target_view')\n";
}

// The inset's rectangle in each eye (x from 0.625 to 0.975 of the eye's width, y likewise from the
// top), widened by two pixels.
std::vector<Area> InsetRectangles(int width, int height, int eyes) {
    std::vector<Area> areas;
    const int eyeWidth = width / eyes;
    for (int e = 0; e < eyes; ++e) {
        const int left = e * eyeWidth;
        areas.push_back({left + int(0.625 * eyeWidth) - 2, int(0.625 * height) - 2,
                         left + int(0.975 * eyeWidth) + 2, int(0.975 * height) + 2});
    }
    return areas;
}

// The bounding rectangle of the pixels that differ between the frames, widened by two pixels, in
// the region given; empty when none differ.
Area DifferingBounds(const Tool::CapturedFrame& a, const Tool::CapturedFrame& b, const Area& region) {
    Area bounds{region.right, region.bottom, region.left, region.top};
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            if (DifferingPixels(a, b, {x, y, x + 1, y + 1}) == 0)
                continue;
            bounds = {std::min(bounds.left, x - 2), std::min(bounds.top, y - 2),
                      std::max(bounds.right, x + 3), std::max(bounds.bottom, y + 3)};
        }
    }
    return bounds;
}

// Around the puff's square in the sample's picture, left of the middle above the floor (the
// square's own place measured in the frames: 0.39 to 0.46 of the width, 0.25 to 0.39 of the height,
// in the window and in the deferred renderer's 800 x 600); the sphere's shadow falls to the right
// of the sphere, out of this region.
Area PuffRegion(int width, int height) {
    return {int(0.33 * width), int(0.2 * height), int(0.47 * width), int(0.42 * height)};
}

bool IsNearWhite(const uint8_t* p) {
    return p[0] > 235 && p[1] > 235 && p[2] > 235;
}

bool IsNearBlack(const uint8_t* p) {
    return p[0] < 20 && p[1] < 20 && p[2] < 20;
}

class SunShadowRunTest : public SampleProjectRun::SampleProjectRunTest {
protected:
    // The sample with the set-up body, run for the frames asked (each the step long, when one is
    // given); the last one in frame.
    void Run(const std::string& name, const std::string& setUp, const RunMode& mode, int frames,
             Tool::CapturedFrame& frame, const std::string& step = "") {
        WriteSetUp(setUp);
        const std::string run = scratch / name;
        std::filesystem::create_directories(run + "/docs/quillmere");
        Resource::ConfigFile config;
        config.GetConfig().renderPBR.value = mode.renderPBR;
        ASSERT_TRUE(config.SaveToPath(FileIO::Path((run + "/docs/quillmere/Engine.Config").c_str())));
        std::vector<std::string> environment = {"VISTALEAF_FRAMES=" + std::to_string(frames),
                                                "VISTALEAF_CAPTURE=" + run + "/frames"};
        if (!step.empty())
            environment.push_back("VISTALEAF_FRAME_STEP=" + step);
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), run, project, "Scenes/demo.fsf", environment, mode.options);
        ASSERT_EQ(0, outcome.status) << outcome.log;
        ASSERT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        char last[32];
        std::snprintf(last, sizeof last, "/frames/frame-%03d.png", frames);
        ASSERT_TRUE(TestSupport::ReadFramePng(run + last, &frame)) << name;
    }
};

// Each camera fits the sun's shadow to its own view; the main camera's shadows do not follow the
// other camera's place, be it a minimap high above the scene or an inset looking straight down.
// (A camera's box, which serves picking, widened the box the shadow is fitted to: with the minimap
// the sphere and the cylinder's top were streaked black.) Under RenderPBR 1 the picture's shadows
// come from the deferred renderer's own light pass, fitted to the camera's view alone.
TEST_F(SunShadowRunTest, ASecondCameraLeavesTheMainPictureOutsideItsRectangleAsItWas) {
    struct Camera {
        const char* name;
        const char* position;
        const char* rotation;
    };
    const Camera cameras[] = {{"minimap", "0,200,0", "-60,0,0"}, {"inset", "0,12,-0.01", "90,0,0"}};
    for (const RunMode& mode : {kWindow, kPbr, kHeadset}) {
        SCOPED_TRACE(mode.name);
        Tool::CapturedFrame alone;
        ASSERT_NO_FATAL_FAILURE(Run(std::string("alone ") + mode.name, "", mode, 1, alone));
        const std::vector<Area> rectangles = SecondCameraRectangles(alone.width, alone.height, mode.eyes);
        for (const Camera& c : cameras) {
            SCOPED_TRACE(c.name);
            Tool::CapturedFrame with;
            ASSERT_NO_FATAL_FAILURE(Run(std::string(c.name) + " " + mode.name,
                                        SecondCamera(c.position, c.rotation), mode, 1, with));
            EXPECT_GT(DifferingPixels(alone, with, rectangles[0]), 1000) << "the second camera draws";
            EXPECT_EQ(0, DifferingOutside(alone, with, rectangles));
        }
    }
}

// Particles are no solid caster: a puff in the sun beside the sphere leaves the floor and the
// sphere's shadow outside its own square as they were, forward and under RenderPBR 1. (The shadow
// pass drew the billboards with their own material, which wrote a colour into the shadow map: a
// lit band crossed the sphere's shadow on the floor.) The puff's own square is where its frame
// differs from the run without it around the emitter's place on the screen.
// Half a second of the puff (15 particles at its Rate of 30 a second) in six frames of 5/60 s each:
// each frame the deferred renderer draws is slow.
constexpr int kPuffFrames = 6;
const char* const kPuffStep = "0.0833333";

TEST_F(SunShadowRunTest, AParticlePuffInTheSunLeavesTheShadowsOutsideItsOwnSquareAsTheyWere) {
    for (const RunMode& mode : {kWindow, kPbr}) {
        SCOPED_TRACE(mode.name);
        Tool::CapturedFrame alone, puff;
        ASSERT_NO_FATAL_FAILURE(
            Run(std::string("alone ") + mode.name, "", mode, kPuffFrames, alone, kPuffStep));
        ASSERT_NO_FATAL_FAILURE(
            Run(std::string("puff ") + mode.name, Puff(), mode, kPuffFrames, puff, kPuffStep));
        // The emitter stands left of the picture's middle, above the floor: its square lies in the
        // upper left part, the sphere's shadow on the floor below and to the right of it.
        const Area square = DifferingBounds(alone, puff, PuffRegion(alone.width, alone.height));
        EXPECT_GT(DifferingPixels(alone, puff, square), 500) << "the puff is drawn";
        EXPECT_EQ(0, DifferingOutside(alone, puff, {square}));
    }
}

// Each camera's picture shows the particles facing that camera: an inset looking down, drawn after
// the scene's camera, leaves the main picture outside the inset's rectangle as it was without the
// inset, in the window, in both eyes of the headset, and in the scene camera's render texture that
// a box shows. (The quads were written once per update for the camera drawn last: the inset's.
// The main view saw the puff edge-on.)
TEST_F(SunShadowRunTest, AnInsetDrawnAfterTheScenesCameraLeavesTheMainViewsParticlesAsTheyWere) {
    struct Look {
        const char* name;
        RunMode mode;
        std::string setUp;
    };
    const Look looks[] = {{"window", kWindow, Puff()},
                          {"HMD:1", kHeadset, Puff()},
                          {"render texture", kWindow, Puff() + ViewOnABox()}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        Tool::CapturedFrame alone, inset;
        ASSERT_NO_FATAL_FAILURE(
            Run(std::string("puff ") + look.name, look.setUp, look.mode, kPuffFrames, alone, kPuffStep));
        ASSERT_NO_FATAL_FAILURE(Run(std::string("inset ") + look.name, look.setUp + Inset(), look.mode,
                                    kPuffFrames, inset, kPuffStep));
        ASSERT_EQ(alone.width, inset.width);
        const std::vector<Area> rectangles = InsetRectangles(alone.width, alone.height, look.mode.eyes);
        const int eyeWidth = alone.width / look.mode.eyes;
        for (int e = 0; e < look.mode.eyes; ++e) {
            SCOPED_TRACE(e);
            // Below the GUI, whose text is white too: the puff's white core.
            const Area view{e * eyeWidth, alone.height / 5, (e + 1) * eyeWidth, alone.height};
            const double area = double(view.right - view.left) * (view.bottom - view.top);
            EXPECT_GT(Share(alone, view, IsNearWhite) * area, alone.height / 3) << "the puff is drawn";
            EXPECT_GT(DifferingPixels(alone, inset, rectangles[e]), 1000) << "the inset draws";
            EXPECT_EQ(0, DifferingPixels(alone, inset, {e * eyeWidth, 0, (e + 1) * eyeWidth, alone.height}) -
                             DifferingPixels(alone, inset, rectangles[e]));
        }
    }
}

// The sample's title label slid out of view: its left edge D units right of the GUI root's left
// side, its right edge D + 320.
std::string SlidTitle(int d) {
    return "        title = GetWorldContainer().FindByName('UI Root').FindByName('Label')\n"
           "        label = ComponentBase(EngineContainer.FindComponentByType(title.UID, 'EGuiLabel', 0))\n"
           "        label.SetProperty('EGuiRect', -1, 'LeftAnchorAbsolute', 0, '" +
           std::to_string(d) +
           "')\n"
           "        label.SetProperty('EGuiRect', -1, 'RightAnchorAbsolute', 0, '" +
           std::to_string(d + 320) + "')\n";
}

// The title's place in the sample (GUI units 0 to 320 across, 11 to 111 down from the top-left
// corner of a GUI 1,080 units high), widened by two pixels.
Area TitleArea(int height) {
    const double scale = height / 1080.0;
    return {0, int(11 * scale) - 2, int(320 * scale) + 2, int(111 * scale) + 2};
}

// The GUI casts no shadow: wherever a label is placed, the 3D picture stays as it was. (The
// label's box widened the box the sun's shadow is fitted to: slid 100,000 units aside it streaked
// the sphere and moved the shapes' shadow edges.) The headset's eyes show no GUI: the whole
// picture stays as it was.
TEST_F(SunShadowRunTest, ALabelSlidOutOfViewLeavesThePictureOutsideItsPlaceAsItWas) {
    struct Look {
        RunMode mode;
        bool titleShown;
    };
    for (const Look& look : {Look{kWindow, true}, Look{kPbr, true}, Look{kHeadset, false}}) {
        SCOPED_TRACE(look.mode.name);
        Tool::CapturedFrame alone, slid;
        // The third frame: the label is placed in the step before the script that moves it runs.
        ASSERT_NO_FATAL_FAILURE(Run(std::string("alone ") + look.mode.name, "", look.mode, 3, alone));
        ASSERT_NO_FATAL_FAILURE(
            Run(std::string("slid ") + look.mode.name, SlidTitle(100000), look.mode, 3, slid));
        std::vector<Area> title;
        if (look.titleShown) {
            title.push_back(TitleArea(alone.height));
            EXPECT_GT(DifferingPixels(alone, slid, title[0]), 50) << "the title has gone";
        }
        EXPECT_EQ(0, DifferingOutside(alone, slid, title));
    }
}

// An object parked far out of sight below the ground casts no shadow onto it: the ground's share of
// near-black pixels stays what it is without the object. (In the headset the light's camera drew
// with the eye's projection, from a point: with the wider fit the ground went black in both eyes.)
TEST_F(SunShadowRunTest, AnObjectParkedFarBelowLeavesTheGroundsShadowsAsTheyWere) {
    struct Look {
        RunMode mode;
        // The ground with the shapes and their shadows, in each eye.
        std::vector<Area> ground;
    };
    const Look looks[] = {{kWindow, {{0, 250, 1262, 675}}},
                          {kHeadset, {{0, 270, 540, 428}, {540, 270, 1080, 428}}}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.mode.name);
        Tool::CapturedFrame alone;
        ASSERT_NO_FATAL_FAILURE(Run(std::string("alone ") + look.mode.name, "", look.mode, 1, alone));
        for (const char* position : {"0,-50,0", "0,-100,0"}) {
            SCOPED_TRACE(position);
            Tool::CapturedFrame with;
            ASSERT_NO_FATAL_FAILURE(
                Run(std::string(position) + " " + look.mode.name, ParkedBall(position), look.mode, 1, with));
            for (const Area& ground : look.ground) {
                EXPECT_NEAR(Share(alone, ground, IsNearBlack), Share(with, ground, IsNearBlack), 0.01)
                    << "near-black share of the ground in the eye from x " << ground.left;
            }
        }
    }
}

// A pillar casts its shadow in the headset as far as in the picture it is held against. The forward
// renderer's shadow reaches the whole view: a pillar 60 m ahead on a wide grey ground, the camera 12 m
// up, so that the shadow on the far ground is deep enough to keep in the headset's smaller mirror; the
// headset's shadow as long against the pillar's height as the window's. The deferred renderer's light
// pass covers the light's box around the first 10 m of the view (of the window's as of each eye's,
// whose wide view widens the box): a pillar on the grey ground right of the sample's shapes, seen from
// the sample's camera, whose shadow that box holds only while it reaches past the first 5 m;
// each eye's deferred shadow as many pixels long as the forward renderer's in the headset (their
// pillars' colours differ, so the lengths are compared, not the ratios). (The fits pulled the eye's
// view volume in by the window's depth range where its corners come from the eye's projection, which
// reaches half as far: the forward shadow ended about halfway, and the deferred one was gone.)
TEST_F(SunShadowRunTest, AFarPillarsShadowInTheHeadsetIsAsLongAsInTheWindow) {
    const std::string ground =
        NewObject("0,-0.3,60", "0,0,0") +
        "        box = ComponentBase(EngineContainer.AddNewComponent(holder, 'Cube'))\n"
        "        box.SetProperty('Cube', -1, 'Width', 0, 200)\n"
        "        box.SetProperty('Cube', -1, 'Height', 0, 0.2)\n"
        "        box.SetProperty('Cube', -1, 'Depth', 0, 120)\n"
        "        box.SetProperty('Material', -1, 'DiffuseColor', 0, '0.8,0.8,0.8,1')\n";
    const std::string raisedCamera =
        "        look = GetWorldContainer().FindByName('Camera')\n"
        "        group = ComponentBase(EngineContainer.GetReservedComponent(look.UID, "
        "COMPONENT_TRANSFORMGROUP))\n"
        "        group.SetProperty('Transform', -1, 'Position', 0, '0,12,-9')\n" +
        ground;
    const auto pillar = [](const char* position, const char* height, const char* depth) {
        return NewObject(position, "0,0,0") +
               "        post = ComponentBase(EngineContainer.AddNewComponent(holder, 'Cube'))\n"
               "        post.SetProperty('Cube', -1, 'Width', 0, 0.4)\n"
               "        post.SetProperty('Cube', -1, 'Height', 0, " +
               height + ")\n        post.SetProperty('Cube', -1, 'Depth', 0, " + depth +
               ")\n"
               "        post.SetProperty('Material', -1, 'DiffuseColor', 0, '0.2,0.2,0.8,1')\n";
    };
    const struct {
        const char* name;
        std::string ground;
        std::string pillar;
        RunMode reference, measured;
        // The far ground lies in the upper part of the picture, the sample's shapes below it.
        int bottom;  // hundredths of the picture's height
        // Lengths against the pillar's height (the pictures' scales differ), or in pixels.
        bool perHeight;
        double shortest;  // of the reference's shadow
    } scenes[] = {
        {"60 m ahead", raisedCamera, raisedCamera + pillar("3,4,51", "8", "4"), kWindow, kHeadset, 55, true, 0.7},
        {"beside the shapes", ground, ground + pillar("6,1.5,4", "3", "0.4"), kHeadset, kHeadsetPbr, 100, false,
         20},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        double expected = 0;
        for (int measured = 0; measured < 2; ++measured) {
            const RunMode& mode = measured ? scene.measured : scene.reference;
            SCOPED_TRACE(mode.name);
            Tool::CapturedFrame alone, with;
            ASSERT_NO_FATAL_FAILURE(
                Run(std::string("ground ") + scene.name + " " + mode.name, scene.ground, mode, 1, alone));
            ASSERT_NO_FATAL_FAILURE(
                Run(std::string("pillar ") + scene.name + " " + mode.name, scene.pillar, mode, 1, with));
            ASSERT_EQ(alone.width, with.width);
            const int eyeWidth = with.width / mode.eyes;
            for (int e = 0; e < mode.eyes; ++e) {
                SCOPED_TRACE(e);
                const PillarShadow seen = MeasurePillarShadow(
                    alone, with, {e * eyeWidth, 0, (e + 1) * eyeWidth, with.height * scene.bottom / 100});
                ASSERT_GT(seen.height, 10) << "the pillar is in view";
                const double length = scene.perHeight ? double(seen.length) / seen.height : seen.length;
                if (!measured) {
                    expected = length;
                    EXPECT_GT(length, scene.shortest) << "the reference shows the shadow";
                } else {
                    EXPECT_NEAR(expected, length, 0.25 * expected);
                }
            }
        }
    }
}

}  // namespace SunShadowRun
