// The headset with what a script adds to the scene's cameras: each post-effect kind on the sample's
// camera shows the scene with the effect in both eyes, and a second camera with a viewport of its
// own draws inside that viewport of each eye and leaves the head-tracked view around it, and one
// that renders into a texture fills it there as in the window. Each run is the sample project with
// its set-up script's OnCreate given the lines, as a user writes them; every expectation compares
// the eyes with the eyes of the same run without those lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "HmdTestSupport.h"
#include "app/FrameCapture.h"

using namespace Tovra;

namespace HmdCameraEffect {

using HmdCameraEffectTest = AppTest::HeadsetTest;

using AppTest::Eyes;

using AppTest::RunSampleWith;

Eyes PlainEyes() {
    return RunSampleWith("");
}

std::array<double, 3> Mean(const Tool::CapturedFrame& frame) {
    std::array<double, 3> sum{0, 0, 0};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += frame.Pixel(x, y)[c];
    const double count = std::max(1, frame.width * frame.height);
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

// Share of the pixels where `match` holds for the effect's pixel and the plain pixel at the same place.
template <typename Match>
double Share(const Tool::CapturedFrame& effect, const Tool::CapturedFrame& plain, Match match) {
    int hits = 0;
    for (int y = 0; y < effect.height; ++y)
        for (int x = 0; x < effect.width; ++x)
            hits += match(effect.Pixel(x, y), plain.Pixel(x, y)) ? 1 : 0;
    return static_cast<double>(hits) / std::max(1, effect.width * effect.height);
}

bool Near(const uint8_t* a, const uint8_t* b, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance)
            return false;
    return true;
}

// How much neighbouring pixels differ across the frame: a blurred picture has less of it.
double Sharpness(const Tool::CapturedFrame& frame) {
    double sum = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 1; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(frame.Pixel(x, y)[c] - frame.Pixel(x - 1, y)[c]);
    return sum;
}

std::string AddEffect(const std::string& kind) {
    return "        camera = GetWorldContainer().FindByName('Camera')\n"
           "        EngineContainer.AddNewComponent(camera.UID, '" +
           kind + "')\n";
}

TEST_F(HmdCameraEffectTest, EachEffectOnTheCameraShowsTheSceneWithTheEffectInBothEyes) {
    const Eyes plain = PlainEyes();
    ASSERT_GT(plain.eye[0].width, 32);
    for (int e = 0; e < 2; ++e)
        ASSERT_GT(AppTest::SampleShapePixels(plain.eye[e]), plain.eye[e].width * plain.eye[e].height / 200);

    const std::string grey =
        "        camera = GetWorldContainer().FindByName('Camera')\n"
        "        effect = EngineContainer.AddNewComponent(camera.UID, 'ScriptComponent')\n"
        "        ComponentBase(effect).SetProperty('Script', -1, 'Script', 0, "
        "'$project/Scripts/GreyCamera.py')\n";
    const struct {
        const char* name;
        std::string lines;
        const char* example;
    } cases[] = {{"Blur", AddEffect("Blur"), ""},
                 {"Bloom", AddEffect("Bloom"), ""},
                 {"DepthOfField", AddEffect("DepthOfField"), ""},
                 {"AntiAliasing", AddEffect("AntiAliasing"), ""},
                 // The guide's grey camera script on the camera's object.
                 {"Grey", grey, "GreyCamera.py"},
                 // Two effects: the bloom's picture goes through the filter's buffer first.
                 {"BloomThenGrey", AddEffect("Bloom") + grey, "GreyCamera.py"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Eyes eyes = RunSampleWith(c.lines, c.example);
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e);
            const Tool::CapturedFrame& eye = eyes.eye[e];
            const Tool::CapturedFrame& bare = plain.eye[e];
            ASSERT_EQ(bare.width, eye.width);
            ASSERT_EQ(bare.height, eye.height);
            const std::array<double, 3> mean = Mean(eye);
            const std::array<double, 3> bareMean = Mean(bare);
            const std::string name = c.name;
            if (name == "Blur" || name == "DepthOfField") {
                // The scene, softened: the mean stays that of the plain eye, far from black.
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(bareMean[ch], mean[ch], 4.0) << ch;
                // Most pixels stay near the plain eye's; the small eyes blur over more of the picture.
                EXPECT_GT(Share(eye, bare, [](const uint8_t* a, const uint8_t* b) { return Near(a, b, 24); }),
                          name == "Blur" ? 0.7 : 0.85);
            }
            if (name == "Blur") {
                EXPECT_LT(Sharpness(eye), 0.8 * Sharpness(bare));
            }
            if (name == "AntiAliasing") {
                // Only edges change: nearly every pixel is the plain eye's.
                EXPECT_GT(Share(eye, bare, [](const uint8_t* a, const uint8_t* b) { return Near(a, b, 16); }),
                          0.97);
                EXPECT_GT(AppTest::SampleShapePixels(eye), eye.width * eye.height / 200);
            }
            if (name == "Bloom") {
                // Light added around the bright parts: brighter than the plain eye, never darker.
                EXPECT_GT(mean[0], bareMean[0] + 10.0);
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_GE(mean[ch], bareMean[ch] - 1.0) << ch;
                EXPECT_GT(Share(eye, bare,
                                [](const uint8_t* a, const uint8_t* b) {
                                    return a[0] + 12 >= b[0] && a[1] + 12 >= b[1] && a[2] + 12 >= b[2];
                                }),
                          0.95);
            }
            if (name == "BloomThenGrey") {
                // Grey throughout, and brighter than the plain eye's grey.
                EXPECT_GT(Share(eye, bare,
                                [](const uint8_t* a, const uint8_t*) {
                                    return std::abs(a[0] - a[1]) <= 2 && std::abs(a[1] - a[2]) <= 2;
                                }),
                          0.99);
                const double bareLuma = 0.299 * bareMean[0] + 0.587 * bareMean[1] + 0.114 * bareMean[2];
                EXPECT_GT(mean[1], bareLuma + 10.0);
            }
            if (name == "Grey") {
                // Each pixel the grey of the plain eye's pixel there (the filter's weights).
                EXPECT_GT(Share(eye, bare,
                                [](const uint8_t* a, const uint8_t* b) {
                                    const double luma = 0.299 * b[0] + 0.587 * b[1] + 0.114 * b[2];
                                    return std::abs(a[0] - a[1]) <= 2 && std::abs(a[1] - a[2]) <= 2 &&
                                           std::fabs(a[1] - luma) <= 6.0;
                                }),
                          0.95);
            }
        }
    }
}

// A top-down camera over the sample drawn after the head-tracked one into a rectangle of its own,
// centre (0.5, 0.5) and size (0.8, 0.8) of the window's (-1..1) units: the lower right of the
// picture, from 55 % to 95 % of the width and of the height. Its background is cyan, which the
// sample's scene has nowhere. In both renderers, with and without an effect on the second camera,
// and when the cyan comes from the camera's colour clear instead of its background, each eye keeps
// the head-tracked view around the rectangle.
TEST_F(HmdCameraEffectTest, ASecondCameraDrawsInsideItsViewportOfEachEyeAndLeavesTheHeadTrackedView) {
    const std::string insetCamera =
        "        inset = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
        "        group = ComponentBase(EngineContainer.AddNewComponent(inset, 'TransformGroup'))\n"
        "        group.SetProperty('Transform', -1, 'Position', 0, '0,12,-0.01')\n"
        "        group.SetProperty('Transform', -1, 'Rotation', 0, '90,0,0')\n"
        "        camera = ComponentBase(EngineContainer.AddNewComponent(inset, 'Camera'))\n"
        "        camera.SetProperty('Camera', -1, 'RenderOrder', 0, '1.0')\n"
        "        camera.SetProperty('Camera', -1, 'ViewPortCenter', 0, '0.5,0.5')\n"
        "        camera.SetProperty('Camera', -1, 'ViewPortSize', 0, '0.8,0.8')\n"
        "        camera.SetProperty('Camera', -1, 'ClearDepth', 0, 'True')\n"
        "        camera.SetProperty('Camera', -1, 'BackColor', 0, '0,1,1,1')\n";
    // The cyan comes from the background, or from the colour clear of a camera without one.
    const std::string background =
        "        camera.SetProperty('Camera', -1, 'BackgroundType', 0, 'BackColor')\n";
    const std::string colourClear =
        "        camera.SetProperty('Camera', -1, 'BackgroundType', 0, 'None')\n"
        "        camera.SetProperty('Camera', -1, 'ClearColor', 0, 'true')\n";
    const struct {
        const char* name;
        bool renderPBR;
        const char* effect;  // added to the second camera's object, or empty
        bool clearsColour;
    } cases[] = {
        {"forward", false, "", false},
        {"forward, Blur on the second camera", false, "Blur", false},
        {"deferred", true, "", false},
        {"deferred, Blur on the second camera", true, "Blur", false},
        {"forward, clearing its colour", false, "", true},
        {"deferred, clearing its colour", true, "", true},
    };
    // The sample without the second camera, once for each renderer.
    const Eyes plainOf[2] = {RunSampleWith("", "", false), RunSampleWith("", "", true)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Eyes& plain = plainOf[c.renderPBR ? 1 : 0];
        std::string lines = insetCamera + (c.clearsColour ? colourClear : background);
        if (*c.effect)
            lines += std::string("        EngineContainer.AddNewComponent(inset, '") + c.effect + "')\n";
        const Eyes inset = RunSampleWith(lines, "", c.renderPBR);
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e);
            const Tool::CapturedFrame& eye = inset.eye[e];
            const Tool::CapturedFrame& bare = plain.eye[e];
            ASSERT_GT(bare.width, 32);
            ASSERT_EQ(bare.width, eye.width);
            ASSERT_EQ(bare.height, eye.height);
            const int left = static_cast<int>(0.55 * eye.width);
            const int right = static_cast<int>(0.95 * eye.width);
            const int top = static_cast<int>(0.55 * eye.height);
            const int bottom = static_cast<int>(0.95 * eye.height);
            // Two pixels of slack at each edge of the rectangle.
            int outside = 0, outsideSame = 0, outsideCyan = 0, inside = 0, insideCyan = 0;
            for (int y = 0; y < eye.height; ++y) {
                for (int x = 0; x < eye.width; ++x) {
                    const uint8_t* p = eye.Pixel(x, y);
                    const bool cyan = p[0] < 40 && p[1] > 215 && p[2] > 215;
                    if (x < left - 2 || x > right + 2 || y < top - 2 || y > bottom + 2) {
                        ++outside;
                        outsideSame += Near(p, bare.Pixel(x, y), 12) ? 1 : 0;
                        outsideCyan += cyan ? 1 : 0;
                    } else if (x > left + 2 && x < right - 2 && y > top + 2 && y < bottom - 2) {
                        ++inside;
                        insideCyan += cyan ? 1 : 0;
                    }
                }
            }
            ASSERT_GT(inside, 100);
            // Around the rectangle: the head-tracked view as it is without the second camera.
            EXPECT_GT(static_cast<double>(outsideSame) / outside, 0.97);
            EXPECT_EQ(0, outsideCyan);
            // Within it: the second camera's picture, its background around the ground seen from above.
            EXPECT_GT(static_cast<double>(insideCyan) / inside, 0.4);
            EXPECT_LT(static_cast<double>(insideCyan) / inside, 0.98);
        }
    }
}

// Lit tiles of the sample's ground: the light yellow of its texture where the sun reaches it.
int LitGroundPixels(const Tool::CapturedFrame& frame) {
    int lit = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            lit += p[0] > 150 && p[1] > 140 && p[2] < 120 ? 1 : 0;
        }
    return lit;
}

// Under RenderPBR 1 the light's depth pass and the lighting pass use the same light transform in
// the headset as in the window: the sunlit ground is lit, as the forward eye shows it.
TEST_F(HmdCameraEffectTest, TheDeferredRendererLightsTheGroundInBothEyes) {
    const Eyes forward = PlainEyes();
    const Eyes deferred = RunSampleWith("", "", true);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        ASSERT_GT(deferred.eye[e].width, 32);
        const int expected = LitGroundPixels(forward.eye[e]);
        ASSERT_GT(expected, forward.eye[e].width * forward.eye[e].height / 50);
        EXPECT_GT(LitGroundPixels(deferred.eye[e]), expected / 2);
        EXPECT_GT(AppTest::SampleShapePixels(deferred.eye[e]),
                  deferred.eye[e].width * deferred.eye[e].height / 200);
    }
}

// A camera that renders into a texture, a monitor in front of the head-tracked camera that shows
// that texture, and the camera's own viewport along the bottom of the picture (centre (0, 0.6), size
// (2, 0.8): the lowest 40 % of the height), where it also draws, as it does in the window. Its
// background is cyan, which the sample's scene has nowhere. The same run without its
// RenderToTexture leaves the monitor black (a texture nothing fills); with it, the monitor shows
// the camera's picture in both eyes and nothing else of either eye changes.
TEST_F(HmdCameraEffectTest, ARenderTextureShowsItsCamerasPictureOnTheMonitorInBothEyes) {
    const auto lines = [](const char* texture, const char* effect, bool fillTexture) {
        std::string text =
            "        source = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
            "        group = ComponentBase(EngineContainer.AddNewComponent(source, 'TransformGroup'))\n"
            "        group.SetProperty('Transform', -1, 'Position', 0, '0,12,-0.01')\n"
            "        group.SetProperty('Transform', -1, 'Rotation', 0, '90,0,0')\n"
            "        camera = ComponentBase(EngineContainer.AddNewComponent(source, 'Camera'))\n"
            "        camera.SetProperty('Camera', -1, 'RenderOrder', 0, '1.0')\n"
            "        camera.SetProperty('Camera', -1, 'ViewPortCenter', 0, '0,0.6')\n"
            "        camera.SetProperty('Camera', -1, 'ViewPortSize', 0, '2,0.8')\n"
            "        camera.SetProperty('Camera', -1, 'ClearDepth', 0, 'True')\n"
            "        camera.SetProperty('Camera', -1, 'BackgroundType', 0, 'BackColor')\n"
            "        camera.SetProperty('Camera', -1, 'BackColor', 0, '0,1,1,1')\n" +
            AppTest::MonitorShowing(texture);
        if (fillTexture)
            text += std::string("        camera.SetProperty('Camera', -1, 'RenderToTexture', 0, '") +
                    texture + "')\n";
        if (*effect)
            text += std::string("        EngineContainer.AddNewComponent(source, '") + effect + "')\n";
        return text;
    };
    const struct {
        const char* name;
        bool renderPBR;
        const char* texture;
        const char* effect;  // on the render-texture camera, or empty
    } cases[] = {
        {"forward", false, "*Target_mon", ""},
        {"forward, Blur on the camera", false, "*Blur_mon", "Blur"},
        {"deferred", true, "*Target_mon", ""},
        {"deferred, Blur on the camera", true, "*Blur_mon", "Blur"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Eyes unfilled = RunSampleWith(lines(c.texture, c.effect, false), "", c.renderPBR);
        const Eyes filled = RunSampleWith(lines(c.texture, c.effect, true), "", c.renderPBR);
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e);
            const Tool::CapturedFrame& eye = filled.eye[e];
            const Tool::CapturedFrame& bare = unfilled.eye[e];
            ASSERT_GT(bare.width, 32);
            ASSERT_EQ(bare.width, eye.width);
            ASSERT_EQ(bare.height, eye.height);
            // The camera's viewport starts 60 % down the picture, two pixels of slack above it.
            // The monitor is what is black above it in the run without the texture, with its
            // edge pixels, which blend it with what lies behind.
            const int viewportTop = static_cast<int>(0.6 * eye.height) - 2;
            const auto black = [&bare, viewportTop](int x, int y) {
                if (x < 0 || y < 0 || x >= bare.width || y >= viewportTop)
                    return false;
                const uint8_t* b = bare.Pixel(x, y);
                return b[0] < 30 && b[1] < 30 && b[2] < 30;
            };
            int monitor = 0, monitorCyan = 0, elsewhere = 0, elsewhereChanged = 0, cyanAboveViewport = 0;
            for (int y = 0; y < eye.height; ++y) {
                for (int x = 0; x < eye.width; ++x) {
                    const uint8_t* p = eye.Pixel(x, y);
                    const uint8_t* b = bare.Pixel(x, y);
                    // Cyan lit by the scene's lights: red low, green and blue alike.
                    const bool cyan = p[0] < 60 && p[1] > 60 && p[2] > 60 && std::abs(p[1] - p[2]) < 24;
                    bool onMonitor = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            onMonitor = onMonitor || black(x + dx, y + dy);
                    if (onMonitor) {
                        ++monitor;
                        monitorCyan += cyan ? 1 : 0;
                    } else {
                        ++elsewhere;
                        elsewhereChanged += Near(p, b, 12) ? 0 : 1;
                    }
                    cyanAboveViewport += cyan && y < viewportTop ? 1 : 0;
                }
            }
            ASSERT_GT(monitor, 200) << "the monitor is in view";
            // The camera's background on the monitor, where its viewport lies in the texture.
            EXPECT_GT(monitorCyan, monitor / 8);
            // Above its viewport, the camera's cyan is on the monitor alone.
            EXPECT_LE(cyanAboveViewport - monitorCyan, monitorCyan / 20);
            // The rest of the eye, the camera's own viewport included, as it is without the texture:
            // but for the sample's animated shapes, a step apart in the two runs, and the monitor's
            // faces seen in the viewport, which show the texture too.
            EXPECT_LT(elsewhereChanged, elsewhere / 50);
        }
    }
}

}  // namespace HmdCameraEffect
