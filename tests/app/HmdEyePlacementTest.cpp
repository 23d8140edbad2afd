// Where the headset's eyes stand: the sample seen through the simulated headset while the head
// moves sideways and closer, and the two eyes' disparity. Each expectation is a pinhole
// projection of the sample's sphere worked out here from the scene's own numbers (the camera at
// (0, 3.5, -9) pitched down 20 degrees, the sphere at (0, 0.5, 0)) and the eye's field of view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "HmdTestSupport.h"
#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "app/HmdRunMode.h"
#include "foundation/WideString.h"
#include "platform/hmd/HmdSimulation.h"

using namespace Tovra;

namespace HmdEyePlacement {

using HmdEyePlacementTest = AppTest::HeadsetTest;

struct SphereSeen {
    int pixels = 0;
    double column = 0;  // centroid, in pixels from the left
    double row = 0;     // centroid, in pixels from the top
};

SphereSeen FindSphere(const Tool::CapturedFrame& frame) {
    SphereSeen seen;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (AppTest::IsSampleSphereBlue(frame.Pixel(x, y))) {
                ++seen.pixels;
                seen.column += x + 0.5;
                seen.row += y + 0.5;
            }
        }
    }
    if (seen.pixels > 0) {
        seen.column /= seen.pixels;
        seen.row /= seen.pixels;
    }
    return seen;
}

// The sphere's centre seen from an eye at the sample camera moved by `shift` in the camera's own
// axes (right, up, ahead), as tangents right of and above the view axis, and its distance along
// that axis.
struct Pinhole {
    double right = 0, up = 0, depth = 0;
};

Pinhole ProjectSphereCentre(double shiftRight, double shiftUp, double shiftAhead) {
    const double pitch = 20.0 * M_PI / 180.0;
    const double right[3] = {1.0, 0.0, 0.0};
    const double up[3] = {0.0, std::cos(pitch), std::sin(pitch)};
    const double forward[3] = {0.0, -std::sin(pitch), std::cos(pitch)};
    double eye[3] = {0.0, 3.5, -9.0};
    for (int i = 0; i < 3; ++i)
        eye[i] += shiftRight * right[i] + shiftUp * up[i] + shiftAhead * forward[i];
    const double d[3] = {0.0 - eye[0], 0.5 - eye[1], 0.0 - eye[2]};
    Pinhole p;
    p.depth = d[0] * forward[0] + d[1] * forward[1] + d[2] * forward[2];
    p.right = (d[0] * right[0] + d[1] * right[1] + d[2] * right[2]) / p.depth;
    p.up = (d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) / p.depth;
    return p;
}

// Both eyes' images after two headset frames of the sample, and the first eye's after the first.
struct EyeImages {
    Tool::CapturedFrame eye[2];
    Tool::CapturedFrame firstFrameEye;
};

EyeImages RunSampleEyes() {
    EyeImages images;
    AppTest::ProgramRun run;
    run.App().SetFrameLimit(2);
    run.App().SetFrameObserver([&run, &images](int frame) {
        if (frame == 1) {
            EXPECT_TRUE(AppTest::CaptureEye(*run.App().GetHmdMode(), 0, &images.firstFrameEye));
        }
        if (frame == 2) {
            for (int e = 0; e < 2; ++e) {
                EXPECT_TRUE(AppTest::CaptureEye(*run.App().GetHmdMode(), e, &images.eye[e])) << e;
            }
        }
    });
    const BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    EXPECT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf", u"HMD:1"}));
    return images;
}

// Eye 0 at the head; the head moves in the headset's space (+x right, +y up, -z ahead) and
// carries the camera with it in the camera's own frame.
TEST_F(HmdEyePlacementTest, TheEyeImageFollowsTheHeadsPosition) {
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    // A narrow field, off centre like a real eye's, finely sampled: the sphere spans about 25 pixels.
    simulation.pixelsPerTangent = 240.0f;
    simulation.defaultEyeFov[0] = {0.5f, 0.5f, 0.4f, 0.45f};
    const float pixelsPerTangent = simulation.pixelsPerTangent;
    const Hmd::FovPort fov = simulation.defaultEyeFov[0];
    const float eyeX = simulation.eyeOffset[0].x;
    struct HeadCase {
        const char* what;
        Hmd::Vector3f head;
    };
    const HeadCase cases[] = {
        {"at the origin", {0, 0, 0}}, {"1 m to the right", {1, 0, 0}}, {"2 m ahead", {0, 0, -2}}};
    SphereSeen seen[3];
    Pinhole predicted[3];
    for (int i = 0; i < 3; ++i) {
        simulation.tracking.headPose.position = cases[i].head;
        const EyeImages images = RunSampleEyes();
        ASSERT_GT(images.eye[0].width, 0) << cases[i].what;
        seen[i] = FindSphere(images.eye[0]);
        predicted[i] = ProjectSphereCentre(cases[i].head.x + eyeX, cases[i].head.y, -cases[i].head.z);
        ASSERT_GT(seen[i].pixels, 100) << cases[i].what;
        // Pixels from the image's left and top edges: the tangent plus the field's left (up) tangent.
        // The sun leaves the sphere's lower right dark, which pulls the centroid of its blue
        // pixels up and left by a few pixels; a wrongly placed eye misses by 25.
        EXPECT_NEAR(seen[i].column, pixelsPerTangent * (fov.leftTan + predicted[i].right), 7.0)
            << cases[i].what;
        EXPECT_NEAR(seen[i].row, pixelsPerTangent * (fov.upTan - predicted[i].up), 7.0) << cases[i].what;
        // The head moves the scene's camera from the first frame on, not the GUI's camera that the
        // World listed first until the first frame sorted its cameras.
        const SphereSeen first = FindSphere(images.firstFrameEye);
        EXPECT_NEAR(first.column, seen[i].column, 2.0) << cases[i].what << " in the first frame";
        EXPECT_NEAR(first.row, seen[i].row, 2.0) << cases[i].what << " in the first frame";
    }
    // A metre to the right moves the sphere about 25 pixels to the left.
    EXPECT_NEAR(seen[1].column - seen[0].column, pixelsPerTangent * (predicted[1].right - predicted[0].right),
                2.0);
    EXPECT_LT(seen[1].column - seen[0].column, -20.0);
    // Closer, the sphere grows with the square of the distance.
    const double growth = double(seen[2].pixels) / seen[0].pixels;
    const double expectedGrowth = std::pow(predicted[0].depth / predicted[2].depth, 2.0);
    EXPECT_NEAR(growth, expectedGrowth, 0.15 * expectedGrowth);
}

// Symmetric fields of view, narrow and finely sampled so that the disparity of a sphere 9.5 m
// away spans pixels: the left eye sees it further right by 0.064 m over its depth.
TEST_F(HmdEyePlacementTest, TheEyeOffsetsGiveTheExpectedDisparity) {
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    simulation.pixelsPerTangent = 320.0f;
    for (Hmd::FovPort& fov : simulation.defaultEyeFov) {
        fov = {0.3f, 0.3f, 0.3f, 0.3f};
    }
    simulation.eyeOffset[0] = {-0.032f, 0, 0};
    simulation.eyeOffset[1] = {0.032f, 0, 0};
    const EyeImages images = RunSampleEyes();
    const SphereSeen left = FindSphere(images.eye[0]);
    const SphereSeen right = FindSphere(images.eye[1]);
    ASSERT_GT(left.pixels, 300);
    ASSERT_GT(right.pixels, 300);
    const Pinhole centre = ProjectSphereCentre(0, 0, 0);
    const double disparity = 320.0 * 0.064 / centre.depth;
    EXPECT_NEAR(left.column - right.column, disparity, 0.4);
    EXPECT_NEAR(left.row, right.row, 0.2);
    // Where the left eye sees it, give or take the pull of the sphere's dark side.
    EXPECT_NEAR(left.column, 320.0 * (0.3 + 0.032 / centre.depth), 8.0);
}

}  // namespace HmdEyePlacement
