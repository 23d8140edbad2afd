// The depth-of-field effect on the GPU: the camera values around its focus pass, the constants
// and tables its shaders receive, its read-back rule, and near and far objects blurred while the
// focused one stays sharp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "PostEffectTestSupport.h"
#include "Resource/Material/PropertyMaterial.h"
#include "render/DepthOfField.h"
#include "render/RenderFrameProgramBuffer.h"

namespace DepthOfFieldTest {

using PostEffectTest::PixelConstant;
using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
using Tovra::Math3D::Vector4;
using Tovra::Renderer::DepthOfField;
using Tovra::Renderer::RenderFrameBuffer;
using WorldTest::Container;
using WorldTest::Vector3;

// A cube that, as a material does, passes the drawing camera's depth-of-field values to its shader
// and notes the DOFEnable of each draw.
class FocusCube : public WorldTest::CubeDrawable {
public:
    FocusCube(float size, Tovra::Math3D::Color colour) : CubeDrawable(size, size, size, colour) {}
    // Takes the depth-of-field values from the camera that Draw has noted in seen. Outside Draw
    // the pointer is null, and the cube then sets just the constants of a plain CubeDrawable.
    void ApplyShaderConstants(Tovra::Renderer::ShaderProgram& program) override {
        CubeDrawable::ApplyShaderConstants(program);
        if (!seen)
            return;
        using Tovra::BasicType::InternString;
        // Each value travels as a four-component vector with the number in x and zeros in the
        // rest.
        program.SetVector4(InternString("DOFEnable"), Vector4(seen->dofEnable, 0, 0, 0));
        program.SetVector4(InternString("FocusingDistance"), Vector4(seen->focusingDistance, 0, 0, 0));
        program.SetVector4(InternString("FocalSize"), Vector4(seen->focalSize, 0, 0, 0));
        program.SetVector4(InternString("NearDepthPlane"), Vector4(seen->nearDepthPlane, 0, 0, 0));
        program.SetVector4(InternString("FarDepthPlane"), Vector4(seen->farDepthPlane, 0, 0, 0));
        program.SetVector4(InternString("FarClamp"), Vector4(seen->farClamp, 0, 0, 0));
    }
    // Holds the camera's values in seen for the length of the base draw, so that
    // ApplyShaderConstants can read them. DOFEnable is noted before the base draw, so a draw that
    // returns false is still in the list.
    bool Draw(Tovra::Scene::Camera* camera, Tovra::Renderer::ShaderComponentLinkSet* links) override {
        seen = camera->GetMaterialCamera();
        dofEnables.push_back(seen->dofEnable);
        const bool drawn = CubeDrawable::Draw(camera, links);
        // Cleared so that no pointer to the camera's values outlives the draw it was taken for.
        seen = nullptr;
        return drawn;
    }
    // Borrowed from the camera and not owned; null except while Draw runs.
    const Tovra::Resource::MaterialCamera* seen = nullptr;
    // One entry for each Draw call, in call order, so its length also tells how many passes drew
    // the cube.
    std::vector<float> dofEnables;
};

// Gives the tests one camera to share and a way to run the effect for a single frame. A test opens
// its window, sets camera, adds the effect and its objects, and then calls CountedApply.
class DepthOfFieldGpuTest : public PostEffectGpuTest {
protected:
    void SetUp() override {
        { Tovra::Renderer::PropertyDepthOfField defaults; }
        PostEffectGpuTest::SetUp();
    }
    // Runs the effect once and returns how many draws it made. The counter is read after
    // BeginFrame, so draws made there are left out. A failed Apply is reported, but the count
    // still comes back.
    uint64_t CountedApply(DepthOfField* dof) {
        const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
        BeginFrame();
        const uint64_t before = device->GetImmediateContext()->DrawCount();
        EXPECT_TRUE(dof->Apply(&parameter, nullptr, false));
        return device->GetImmediateContext()->DrawCount() - before;
    }
    // Returns the same cube that was handed to the container, so a test can look at dofEnables
    // after the frame.
    FocusCube* AddFocusCube(float x, float y, float z, float size, Tovra::Math3D::Color colour) {
        Container* c = scene->Child();
        WorldTest::Place(c, x, y, z);
        auto* cube = new FocusCube(size, colour);
        c->AddComponent(cube);
        return cube;
    }
    // Must be set before CountedApply, which builds its render parameter from it.
    Tovra::Scene::Camera* camera = nullptr;
};

TEST_F(DepthOfFieldGpuTest, TheFocusPassAloneSeesDOFEnableAndTheCameraKeepsTheEffectsValues) {
    OpenWindow(64, 32);
    camera = AddCamera();
    // Differs from the 20 expected after the frame, so the check below shows that the effect's
    // value replaced this one and that 7 was not put back.
    camera->property.focusingDistance.value = 7;
    DepthOfField* dof = AddEffect<DepthOfField>(camera);
    FocusCube* cube = AddFocusCube(0, 0, 0, 1, Tovra::Math3D::Color(1, 1, 1, 1));
    CountedApply(dof);
    EXPECT_EQ((std::vector<float>{0, 1}), cube->dofEnables) << "the scene pass, then the focus pass";
    const Tovra::Scene::PropertyCamera& c = camera->property;
    EXPECT_EQ(20.0f, c.focusingDistance.value);
    // The last draw saw 1, so the effect switches the flag off again after its focus pass, while
    // the distances it wrote stay on the camera.
    EXPECT_EQ(0.0f, c.dofEnable.value);
    EXPECT_EQ(40.0f, c.farDepthPlane.value);
    EXPECT_EQ(10.0f, c.focalSize.value);
    EXPECT_EQ(1.0f, c.farClamp.value);
    EXPECT_EQ(0.0f, c.nearDepthPlane.value);
}

TEST_F(DepthOfFieldGpuTest, ConstantsAndTablesAtTheWindowSizeWithTheBlurAtAQuarter) {
    OpenWindow(1280, 720);
    camera = AddCamera();
    DepthOfField* dof = AddEffect<DepthOfField>(camera);
    dof->property.maxCoC.value = Tovra::Math3D::Vector2(6, 2);
    const uint64_t draws = CountedApply(dof);
    const Vector4 inverse = PixelConstant(*dof->dofProgram, "InverseViewportDimensions");
    // The viewport is the full window: 1 / 1280 = 0.00078125 and 1 / 720 = 0.0013889.
    EXPECT_FLOAT_EQ(0.00078125f, inverse.x);
    EXPECT_NEAR(0.0013889f, inverse.y, 1e-7f);
    // Checks that z and w, the two components not tested above, are zero.
    EXPECT_EQ(Vector4(0, 0, inverse.z, inverse.w), Vector4(0, 0, 0, 0));
    EXPECT_EQ(Vector4(6, 2, 0, 0), PixelConstant(*dof->dofProgram, "MaxCoC"));
    EXPECT_EQ(Vector4(4, 0, 0, 0), PixelConstant(*dof->dofProgram, "TapCount"))
        << "the composite's four taps";
    EXPECT_FLOAT_EQ(0.4f, PixelConstant(*dof->dofProgram, "RadiusScale").x);
    // A quarter of the window each way: 1280 / 4 = 320 and 720 / 4 = 180.
    EXPECT_EQ(320, dof->quarterBlur->width);
    EXPECT_EQ(180, dof->quarterBlur->height);
    EXPECT_EQ(320, dof->quarterScene->width);
    // Entry 1 lies one and a half texels out, 1.5 / 1280 = 0.00117. Offsets counted in texels of
    // the quarter-size buffer would give 1.5 / 320 = 0.00469 and fail.
    EXPECT_FLOAT_EQ(1.5f / 1280.0f, dof->horizontalOffsets[1].x) << "texels of the full-size picture";
    EXPECT_FLOAT_EQ(1.5f / 720.0f, dof->verticalOffsets[1].y);

    dof->property.blurIteration.value = 3;
    // The same number of draws as in the first frame, though the iteration property is now 3.
    EXPECT_EQ(draws, CountedApply(dof)) << "BlurIteration adds nothing";

    // Lowering SampleCount leaves the entries past it as they were.
    Vector4 kept[4];
    // With a count of 5 the next frame rewrites entries 0 to 4, so 5 to 8 are the ones to keep.
    // They go to kept[0] to kept[3].
    for (int i = 5; i < 9; ++i)
        kept[i - 5] = dof->horizontalOffsets[i];
    const float weight8 = dof->sampleWeights[8].x;
    dof->property.sampleCount.value = 5;
    CountedApply(dof);
    for (int i = 5; i < 9; ++i)
        EXPECT_EQ(kept[i - 5], dof->horizontalOffsets[i]) << i;
    EXPECT_EQ(weight8, dof->sampleWeights[8].x);
    EXPECT_FLOAT_EQ(5.0f, PixelConstant(*dof->verticalProgram, "SampleCount").x);
}

TEST_F(DepthOfFieldGpuTest, SampleCountAboveTheTablesWritesNothingPastEntry29) {
    OpenWindow(64, 32);
    camera = AddCamera();
    DepthOfField* dof = AddEffect<DepthOfField>(camera);
    // The tables hold thirty entries, 0 to 29, so 40 asks for ten more than fit.
    dof->property.sampleCount.value = 40;
    CountedApply(dof);
    EXPECT_EQ(40, dof->property.sampleCount.value) << "the property keeps the script's value";
    // The shader gets the clamped count, not the 40 of the property, so its loop matches the
    // entries that were filled.
    EXPECT_FLOAT_EQ(30.0f, PixelConstant(*dof->horizontalProgram, "SampleCount").x);
    // The last entry follows the half-texel pattern of entry 1 at this window's width: 29.5 / 64 =
    // 0.461.
    EXPECT_FLOAT_EQ(29.5f / 64.0f, dof->horizontalOffsets[29].x);
    // An entry 30 would land in the next table's first entry.
    EXPECT_EQ(Vector4(0, 0, 0, 0), dof->verticalOffsets[0]);
    // Weights are kept in x and vertical offsets in y, so a vertical offset written one entry too
    // far would show up here as a non-zero y.
    EXPECT_EQ(0.0f, dof->sampleWeights[0].y);
    float total = 0;
    for (const Vector4& w : dof->sampleWeights)
        total += w.x;
    EXPECT_NEAR(1.0f, total, 0.02f) << "the thirty weights are normalised";
}

TEST_F(DepthOfFieldGpuTest, StarDofCopiesThePlainSceneAndLeavesTheViewportAtTheCopysSize) {
    OpenWindow(64, 32);
    camera = AddCamera();
    // With this render target the effect also fills targetTexture, by way of a 512 by 512
    // read-back buffer.
    camera->property.renderToTexture.value.SetText("$project/*DOF_focus");
    DepthOfField* dof = AddEffect<DepthOfField>(camera);
    AddFocusCube(0, 0, 0, 1, Tovra::Math3D::Color(0.2f, 0.9f, 0.3f, 1));
    AddSun(0, 0, 1);
    CountedApply(dof);
    ASSERT_NE(nullptr, dof->targetTexture->GetTexture());
    // The window is 64 by 32, so these sizes can only come from the copy. Code that draws after
    // the effect has to set its own viewport.
    EXPECT_EQ(512, window->viewport.width);
    EXPECT_EQ(512, window->viewport.height);
    const std::vector<Texel> scene = ReadBuffer(dof->sceneBuffer.get());
    const std::vector<Texel> copy = ReadBuffer(dof->readbackBuffer.get());
    const std::vector<Texel> focus = ReadBuffer(dof->focusBuffer.get());
    // The sizes are asserted first because the lines below index the pixels directly.
    ASSERT_FALSE(scene.empty());
    ASSERT_EQ(512u * 512u, copy.size());
    // The centre pixel of each picture: column 32 of row 16 in the 64 by 32 buffers, column 256 of
    // row 256 in the copy.
    const Texel s = scene[16 * 64 + 32], r = copy[256 * 512 + 256], f = focus[16 * 64 + 32];
    EXPECT_NEAR(s.g, r.g, 0.02f) << "the plain scene";
    EXPECT_NEAR(s.r, r.r, 0.02f);
    // The focus picture must differ clearly in red at the same spot; otherwise the two checks
    // above would also pass for a copy of the wrong buffer.
    EXPECT_GT(std::fabs(f.r - r.r), 0.3f) << "not the focus picture";
}

TEST_F(DepthOfFieldGpuTest, NearAndFarObjectsComeOutBlurredAndTheFocusedOneSharp) {
    OpenWindow(256, 144);
    camera = AddCamera();
    // Against black, the brightness of a pixel alone tells how much of a white cube it holds.
    camera->property.backColor.value = Tovra::Math3D::Color(0, 0, 0, 1);
    camera->property.farViewPlane.value = 1000;
    AddSun(0, 0, 1);
    const Tovra::Math3D::Color white(1, 1, 1, 1);
    // The camera at z = -3: the near cube 2 away (low left, clear of the others' rows), the
    // focused one 20, the far one 80.
    AddFocusCube(-0.6f, -0.45f, -1, 0.3f, white);
    // Its centre is 17 + 3 = 20 from the camera, the focusing distance that the effect sets by
    // default.
    AddFocusCube(0, 0, 17, 3, white);
    AddFocusCube(24, 0, 77, 16, white);
    DepthOfField* dof = AddEffect<DepthOfField>(camera);
    dof->property.focalSize.value = 4;
    CountedApply(dof);
    const std::vector<uint8_t> image = BackBuffer();
    KeepPicture("dof", image, 256);

    // The width of the ramp across a cube's left edge, at its centre height: the pixels between 15%
    // and 85% of the brightest one near the edge. A sharp edge has a few, a blurred one many.
    auto edgeRamp = [&](const Vector3& centre, float halfSize) {
        Vector3 edge(centre.x - halfSize, centre.y, centre.z - halfSize);
        // Projects the point in place; x and y then run from -1 to 1 across the picture.
        edge.TransformCoord(camera->mainTransform.viewProjection);
        // Turns the projected point into a pixel. The y axis is flipped because rows count
        // downwards: (0, 0) becomes column 128, row 72.
        const int x = int((edge.x + 1) / 2 * 256), y = int((1 - edge.y) / 2 * 144);
        int top = 0;
        // Looks at 17 columns around the edge and skips those outside the picture.
        for (int dx = -8; dx <= 8; ++dx)
            if (x + dx >= 0 && x + dx < 256)
                top = std::max(top, At(image, x + dx, y)[0]);
        int ramp = 0;
        for (int dx = -8; dx <= 8; ++dx)
            if (x + dx >= 0 && x + dx < 256) {
                const int v = At(image, x + dx, y)[0];
                // Adds 1 for a pixel strictly between the limits. With a top of 200 these are 30
                // and 170, so 31 to 169 count. An all-black stretch has a top of 0 and gives a
                // ramp of 0.
                ramp += v > top * 15 / 100 && v < top * 85 / 100;
            }
        return ramp;
    };
    // The half sizes are half of what AddFocusCube was given above and must change along with it.
    const int nearRamp = edgeRamp(Vector3(-0.6f, -0.45f, -1), 0.15f);
    const int focusRamp = edgeRamp(Vector3(0, 0, 17), 1.5f);
    const int farRamp = edgeRamp(Vector3(24, 0, 77), 8);
    EXPECT_LE(focusRamp, 3) << "the focused cube stays sharp";
    EXPECT_GE(nearRamp, 4) << "near";
    EXPECT_GE(farRamp, 4) << "far";
    // A missing cube would have a ramp of 0 and pass the sharpness check, so the centre pixel must
    // also be bright.
    EXPECT_GT(At(image, 128, 72)[0], 150) << "the focused cube is lit, not missing";
}

}  // namespace DepthOfFieldTest
