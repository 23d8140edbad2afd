// The sample project's spinner: its keyframe animation starts with the program and moves it on
// screen from one frame to a later one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "AppTestSupport.h"
#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "Component/Container.h"
#include "Object/Fbx/Fbx.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector3.h"
#include "foundation/WideString.h"

namespace sample_animation_test {

// The spinner's orange, lit or unlit: red well above green and green well above blue, which
// neither the red cube (green near blue), the ground tiles (red near green) nor the flag has.
bool IsSpinnerOrange(const uint8_t* p) {
    return p[0] > 12 && p[1] > 4 && p[0] * 10 > 13 * p[1] && p[1] > 3 * p[2];
}

struct SpinnerArea {
    int count = 0;
    double x = 0.0;
    double y = 0.0;
};

SpinnerArea FindSpinner(const Tovra::Tool::CapturedFrame& frame) {
    SpinnerArea area;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (IsSpinnerOrange(frame.Pixel(x, y))) {
                ++area.count;
                area.x += x;
                area.y += y;
            }
        }
    }
    if (area.count > 0) {
        area.x /= area.count;
        area.y /= area.count;
    }
    return area;
}

bool CaptureSampleView(Tovra::Tool::CapturedFrame* frame) {
    auto* view =
        static_cast<Tovra::Tool::ToolRenderWindow*>(Tovra::Tool::ToolCenter::Instance().GetToolWindow(0));
    return view && Tovra::Tool::CaptureWindow(view, frame);
}

// Two frames of the sample, a pause of the World's clock apart.
struct SampleFramePair {
    Tovra::Tool::CapturedFrame first, last;
    bool captured = false;
};

SampleFramePair CaptureTwoSampleFrames(int pauseMs) {
    SampleFramePair pair;
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    if (!run.Start({project.GetText(), u"Scenes/demo.fsf"}))
        return pair;
    bool capturedFirst = false;
    bool capturedLast = false;
    int frames = 0;
    run.App().SetFrameLimit(4);
    run.App().SetFrameObserver([&](int) {
        ++frames;
        if (frames == 2) {
            capturedFirst = CaptureSampleView(&pair.first);
            // The World's clock is the system clock: let the animation run on.
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        } else if (frames == 4) {
            capturedLast = CaptureSampleView(&pair.last);
        }
    });
    run.App().Run();
    pair.captured = capturedFirst && capturedLast;
    return pair;
}

// The sample's flag swings from -45 degrees at animation time 0 to +45 at 1 s and back at 2 s.
constexpr float kFlagSwingLow = -45.0f;
constexpr float kFlagSwingHigh = 45.0f;
constexpr float kFlagSwingPeriod = 2.0f;

// The swing of the sample's flag at an animation time.
float FlagSwingDegrees(float time) {
    const float range = kFlagSwingHigh - kFlagSwingLow;
    const float t = std::fmod(time, kFlagSwingPeriod) / (0.5f * kFlagSwingPeriod);
    return t < 1.0f ? kFlagSwingLow + range * t : kFlagSwingHigh - range * (t - 1.0f);
}

// How far the flag turns between the two frames compared: a third of its range. From wherever
// frame 2 finds it, the far end of the swing lies at least half the range away, so every swing
// passes at least a sixth of the range beyond this on the way there and back: a third of a
// second of animation time about every far end, however frame 2 fell.
constexpr float kFlagTurnCompared = (kFlagSwingHigh - kFlagSwingLow) / 3.0f;
// Periods watched before giving up: a frame of a busy machine may take longer than the one before
// it and miss the far end it was aimed at.
constexpr float kFlagSwingPeriodsWatched = 5.0f;

// The animation time from phase to the far end of the swing from a pose, within one period.
float FlagTimeToFarEnd(float phase, float fromSwing) {
    const float farEnd =
        fromSwing <= 0.5f * (kFlagSwingLow + kFlagSwingHigh) ? 0.5f * kFlagSwingPeriod : 0.0f;
    return std::fmod(farEnd - phase + 2.0f * kFlagSwingPeriod, kFlagSwingPeriod);
}

Tovra::Fbx::Fbx* SampleFlag() {
    auto* view =
        static_cast<Tovra::Tool::ToolRenderWindow*>(Tovra::Tool::ToolCenter::Instance().GetToolWindow(0));
    Tovra::Component::Container* root = view ? view->GetWorld() : nullptr;
    Tovra::Component::Container* flag = root ? root->FindDescendantByName("Flag", true) : nullptr;
    return flag ? static_cast<Tovra::Fbx::Fbx*>(flag->FindComponent(Tovra::BasicType::InternString("Fbx"), 0)) : nullptr;
}

// Frame 2 of the sample and the first later frame whose flag has swung at least
// kFlagTurnCompared from it, by the model's own animation time: a fixed pause alone may land on
// the mirrored pose of the swing's far side. The World's clock is the system clock, so each
// frame pauses until the next frame falls at the far end, less what the last step took besides
// its pause (from frame 3 on: the first steps also hold the capture and the clock's start). Frames come until
// the animation has run kFlagSwingPeriodsWatched periods past frame 2, however many frames that takes.
SampleFramePair CaptureFlagSwing() {
    SampleFramePair pair;
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    if (!run.Start({project.GetText(), u"Scenes/demo.fsf"}))
        return pair;
    bool capturedFirst = false;
    bool capturedLast = false;
    float firstSwing = 0.0f;
    float previousTime = 0.0f;
    float previousPause = 0.0f;
    float watched = 0.0f;  // animation seconds since frame 2
    int frames = 0;
    // Ended from the observer; the limit only stops a run whose animation never moves.
    run.App().SetFrameLimit(1000);
    run.App().SetFrameObserver([&](int) {
        ++frames;
        Tovra::Fbx::Fbx* flag = SampleFlag();
        if (!flag || frames < 2 || capturedLast)
            return;
        const float time = flag->GetAnimationCurrentTime();
        const float swing = FlagSwingDegrees(time);
        // The clip's time may wrap at its end: the step forward within one period.
        const float step = std::fmod(time - previousTime + kFlagSwingPeriod, kFlagSwingPeriod);
        if (frames == 2) {
            capturedFirst = CaptureSampleView(&pair.first);
            firstSwing = swing;
        } else {
            watched += step;
            if (std::fabs(swing - firstSwing) >= kFlagTurnCompared) {
                capturedLast = CaptureSampleView(&pair.last);
                run.App().SetFrameLimit(frames);
                return;
            }
            if (watched > kFlagSwingPeriodsWatched * kFlagSwingPeriod) {
                run.App().SetFrameLimit(frames);
                return;
            }
        }
        const float overhead = frames > 3 ? std::max(0.0f, step - previousPause) : 0.0f;
        float pause = FlagTimeToFarEnd(std::fmod(time, kFlagSwingPeriod), firstSwing) - overhead;
        while (pause < 0.0f)
            pause += kFlagSwingPeriod;
        previousTime = time;
        previousPause = pause;
        std::this_thread::sleep_for(std::chrono::duration<float>(pause));
    });
    run.App().Run();
    pair.captured = capturedFirst && capturedLast;
    return pair;
}

// The flag's cloth is skinned to a bone that swings 90 degrees a second about the pole: once it
// has turned a third of its swing its green moves, while the unanimated sphere stays where it was.
TEST(SampleAnimationTest, SkinnedFlagTakesAnotherPoseLater) {
    const SampleFramePair pair = CaptureFlagSwing();
    ASSERT_TRUE(pair.captured) << "no frame with the flag " << kFlagTurnCompared << " degrees on";
    int flagBefore = 0, flagAfter = 0, flagChanged = 0, sphereChanged = 0, sphere = 0;
    for (int y = 0; y < pair.first.height; ++y) {
        for (int x = 0; x < pair.first.width; ++x) {
            const bool greenBefore = AppTest::IsSampleFlagGreen(pair.first.Pixel(x, y));
            const bool greenAfter = AppTest::IsSampleFlagGreen(pair.last.Pixel(x, y));
            const bool blueBefore = AppTest::IsSampleSphereBlue(pair.first.Pixel(x, y));
            flagBefore += greenBefore;
            flagAfter += greenAfter;
            flagChanged += greenBefore != greenAfter;
            sphere += blueBefore;
            sphereChanged += blueBefore != AppTest::IsSampleSphereBlue(pair.last.Pixel(x, y));
        }
    }
    const int enough = pair.first.width * pair.first.height / 2000;
    ASSERT_GT(flagBefore, enough) << "the flag is not seen in the first frame";
    ASSERT_GT(flagAfter, enough) << "the flag is not seen in the later frame";
    // The cloth turns at least a third of its swing about its pole; where it overlaps its earlier pose its
    // pixels stay green, so a tenth of them changing is a pose of its own, and a still flag changes none.
    EXPECT_GT(flagChanged * 10, flagBefore) << flagChanged << " of " << flagBefore << " flag pixels changed";
    EXPECT_LT(sphereChanged * 100, sphere) << sphereChanged << " of " << sphere << " sphere pixels changed";
}

// A box on the screen, in pixels from the top left; empty until something is projected.
struct ScreenBox {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

// The sample's camera, found by its container's name in the shown scene; null when not found.
Tovra::Scene::Camera* SampleCamera() {
    auto* view =
        static_cast<Tovra::Tool::ToolRenderWindow*>(Tovra::Tool::ToolCenter::Instance().GetToolWindow(0));
    Tovra::Component::Container* root = view ? view->GetWorld() : nullptr;
    Tovra::Component::Container* eye = root ? root->FindDescendantByName("Camera", true) : nullptr;
    return eye ? static_cast<Tovra::Scene::Camera*>(eye->FindComponent(Tovra::EngineNames::Camera, 0))
               : nullptr;
}

// The screen box of the local box [lo, hi] of the named object, through the sample's camera.
ScreenBox ObjectScreenBox(const char* name, const Tovra::Math3D::Vector3& lo,
                          const Tovra::Math3D::Vector3& hi, int width, int height) {
    ScreenBox box;
    auto* view =
        static_cast<Tovra::Tool::ToolRenderWindow*>(Tovra::Tool::ToolCenter::Instance().GetToolWindow(0));
    Tovra::Component::Container* root = view ? view->GetWorld() : nullptr;
    Tovra::Component::Container* object = root ? root->FindDescendantByName(name, true) : nullptr;
    Tovra::Scene::Camera* camera = SampleCamera();
    auto* group = object ? static_cast<Tovra::Scene::TransformGroup*>(
                               object->FindComponent(Tovra::EngineNames::TransformGroup, 0))
                         : nullptr;
    if (!camera || !group)
        return box;
    Tovra::Math3D::Matrix toClip;
    group->worldMatrix.Multiply(toClip, camera->mainTransform.viewProjection);
    for (float x : {lo.x, hi.x})
        for (float y : {lo.y, hi.y})
            for (float z : {lo.z, hi.z}) {
                Tovra::Math3D::Vector3 p;
                Tovra::Math3D::TransformCoord(p, Tovra::Math3D::Vector3(x, y, z), toClip);
                const float sx = (p.x + 1.0f) * 0.5f * float(width);
                const float sy = (1.0f - p.y) * 0.5f * float(height);
                box.left = std::min(box.left, sx);
                box.right = std::max(box.right, sx);
                box.top = std::min(box.top, sy);
                box.bottom = std::max(box.bottom, sy);
            }
    return box;
}

// Near-black pixels inside the sphere's screen circle in frame 4 of the sample, with an
// anti-aliasing effect added to the camera before frame 2 or without; -1 when not captured.
int SphereNearBlackPixels(bool withEffect, int* spherePixels) {
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    if (!run.Start({project.GetText(), u"Scenes/demo.fsf"}))
        return -1;
    Tovra::Tool::CapturedFrame last;
    ScreenBox sphere;
    bool captured = false;
    int frame = 0;
    run.App().SetFrameLimit(4);
    run.App().SetFrameObserver([&](int) {
        ++frame;
        if (frame == 1 && withEffect) {
            if (Tovra::Scene::Camera* camera = SampleCamera())
                camera->owner->CreateComponent(Tovra::BasicType::InternString("AntiAliasing"));
        } else if (frame == 4) {
            captured = CaptureSampleView(&last);
            // The sphere of radius 0.5 stands on its local origin's box [-0.5, 0.5].
            sphere = ObjectScreenBox("Sphere", Tovra::Math3D::Vector3(-0.5f, -0.5f, -0.5f),
                                     Tovra::Math3D::Vector3(0.5f, 0.5f, 0.5f), last.width, last.height);
        }
    });
    run.App().Run();
    if (!captured || !(sphere.left < sphere.right))
        return -1;
    // The circle inscribed in the box's central part: the sphere's own pixels, not the ground.
    const float cx = 0.5f * (sphere.left + sphere.right), cy = 0.5f * (sphere.top + sphere.bottom);
    const float r = 0.4f * std::min(sphere.right - sphere.left, sphere.bottom - sphere.top);
    int dark = 0, all = 0;
    for (int y = 0; y < last.height; ++y) {
        for (int x = 0; x < last.width; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
                continue;
            const uint8_t* p = last.Pixel(x, y);
            ++all;
            dark += p[0] + p[1] + p[2] < 30;
        }
    }
    *spherePixels = all;
    return dark;
}

// The effects draw the shadow map fitted as the default renderer fits it: the sphere has no
// more near-black (acne) pixels with an anti-aliasing effect on the camera than without.
TEST(SampleAnimationTest, PostEffectKeepsTheSpheresShadowAsFineAsWithoutIt) {
    int plainArea = 0, effectArea = 0;
    const int plain = SphereNearBlackPixels(false, &plainArea);
    const int effect = SphereNearBlackPixels(true, &effectArea);
    ASSERT_GE(plain, 0);
    ASSERT_GE(effect, 0);
    ASSERT_GT(plainArea, 500) << "the sphere covers a part of the frame";
    EXPECT_EQ(plainArea, effectArea);
    // A couple of percent for the anti-aliasing's own softening of edges.
    EXPECT_LE(effect, plain + plainArea / 50)
        << effect << " near-black of " << effectArea << " with the effect, " << plain << " without";
}

// The screen box of the flag's cloth as far as its swing may take it: x and z in [-0.71, 0.71] (the
// cloth's half width turned about the pole), y in [0.5, 1.5] (above the ground), seen through the
// sample's camera; empty when the scene's flag or camera is not found.
ScreenBox FlagSwingBox(int width, int height) {
    return ObjectScreenBox("Flag", Tovra::Math3D::Vector3(-0.71f, 0.5f, -0.71f),
                           Tovra::Math3D::Vector3(0.71f, 1.5f, 0.71f), width, height);
}

bool InsideScreenBox(const ScreenBox& box, int x, int y, float margin) {
    return x >= box.left - margin && x <= box.right + margin && y >= box.top - margin &&
           y <= box.bottom + margin;
}

// Frames 1 and 5 of the sample: the flag's green lies within the screen box its swing allows,
// above the ground, not in spikes reaching far above the cloth.
TEST(SampleAnimationTest, SkinnedFlagStaysWithinItsSwing) {
    AppTest::ProgramRun run;
    const Tovra::BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    Tovra::Tool::CapturedFrame frames[2];
    ScreenBox boxes[2];
    bool captured[2] = {false, false};
    int frame = 0;
    run.App().SetFrameLimit(5);
    run.App().SetFrameObserver([&](int) {
        ++frame;
        const int slot = frame == 1 ? 0 : frame == 5 ? 1 : -1;
        if (slot < 0)
            return;
        captured[slot] = CaptureSampleView(&frames[slot]);
        boxes[slot] = FlagSwingBox(frames[slot].width, frames[slot].height);
        if (frame == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    run.App().Run();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(captured[i]) << "frame " << (i == 0 ? 1 : 5);
        const Tovra::Tool::CapturedFrame& f = frames[i];
        const ScreenBox& box = boxes[i];
        ASSERT_LT(box.left, box.right) << "the flag and the camera are found";
        int inside = 0, outside = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                if (!AppTest::IsSampleFlagGreen(f.Pixel(x, y)))
                    continue;
                // Two pixels for the rasteriser's edges.
                if (InsideScreenBox(box, x, y, 2.0f))
                    ++inside;
                else
                    ++outside;
            }
        }
        EXPECT_GT(inside, f.width * f.height / 2000) << "the flag is seen in frame " << (i == 0 ? 1 : 5);
        EXPECT_EQ(outside, 0) << "green outside the swing's box in frame " << (i == 0 ? 1 : 5) << ": box "
                              << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    }
}

TEST(SampleAnimationTest, SpinnerMovesBetweenTwoFrames) {
    const SampleFramePair pair = CaptureTwoSampleFrames(600);
    ASSERT_TRUE(pair.captured);
    const Tovra::Tool::CapturedFrame& first = pair.first;
    const Tovra::Tool::CapturedFrame& last = pair.last;
    const SpinnerArea before = FindSpinner(first);
    const SpinnerArea after = FindSpinner(last);
    const int enough = first.width * first.height / 2000;
    ASSERT_GT(before.count, enough) << "the spinner is not seen in the first frame";
    ASSERT_GT(after.count, enough) << "the spinner is not seen in the later frame";
    // 0.6 seconds of a slide of one unit a second: tens of pixels sideways, hardly any up or down.
    EXPECT_GT(std::fabs(after.x - before.x), 10.0) << before.x << " -> " << after.x;
    EXPECT_LT(std::fabs(after.y - before.y), 0.1 * first.height);
    EXPECT_EQ("", AppTest::CheckSampleFrame(last));
}

}  // namespace sample_animation_test
