/*
 * Puts lines through the drawers and LineShapes on a GPU test device and judges them by draw
 * counts, by queued vertices and by pixels read back from a 512 by 512 target. Matrices and screen
 * size reach the shader program through small links in a component link set. MoveTo sets the pen
 * and LineTo queues two vertices; a full batch or the drawer's destructor then draws them. Pixels
 * can therefore be checked only after one of those two has happened, and vertices only while they
 * are still queued.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ShaderTestSupport.h"
#include "Geometry/BoundingBox.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "render/LineDrawer.h"
#include "render/LineShapes.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Shaders.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using Math3D::Color;
using Math3D::Matrix;
using Math3D::Vector3;

namespace {

// The camera's part for world-space lines: positions pass through unchanged.
struct IdentityCamera : ShaderComponentLink {
    // Positions are already clip coordinates here: x and y run from -1 to 1 with y up, so the
    // pixel a vertex lands on can be worked out by hand.
    void ApplyShaderConstants(ShaderProgram& program) override {
        program.SetMatrix(InternString("ViewProj"), Matrix());
    }
};

// The screen's part for screen-space lines.
struct Screen : ShaderComponentLink {
    explicit Screen(float size) : size(size) {}
    void ApplyShaderConstants(ShaderProgram& program) override {
        // The number travels in x alone and the other three components stay 0. One size serves
        // both constants, which fits only a square target like the one SetUp makes.
        program.SetVector4(InternString("ScreenWidth"), Math3D::Vector4(size, 0, 0, 0));
        program.SetVector4(InternString("ScreenHeight"), Math3D::Vector4(size, 0, 0, 0));
    }
    float size;
};

// Reads what a drawer queued.
struct Probe : LineDrawer3D {
    using LineDrawer3D::LineDrawer3D;
    Vector3 Position(int vertex) {
        // This reads straight from the drawer's vertex buffer, so use it only for an index below
        // queued and before the batch is drawn. A missing attribute gives NaN, which equals
        // nothing, so a comparison fails instead of matching by chance.
        const float* p = buffer.GetImpl()->AttributeAddress(vertex, InternString("Position"));
        return p ? Vector3(p[0], p[1], p[2]) : Vector3(NAN, NAN, NAN);
    }
    Color ColourOf(int vertex) {
        const float* c = buffer.GetImpl()->AttributeAddress(vertex, InternString("Color"));
        return c ? Color(c[0], c[1], c[2], c[3]) : Color();
    }
};

// Fixture with one square target and one camera link set shared by a test's drawers. The drawers
// are locals of the test bodies, so they are gone before the fixture's camera and set are
// destroyed; this matters because a drawer's destructor may still draw.
class LineDrawerTest : public ShaderTest::GpuShaderTest {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        ShaderSource::SetShaderFolder("enginedata/hls11");
        MakeTarget(kSize);
        cameraSet.Add(&camera);
    }
    // World-space y of the centre of pixel row `row` with the identity camera.
    static float RowY(int row) { return 1.0f - (float(row) + 0.5f) * 2.0f / float(kSize); }
    // A line across the whole target through the centre of pixel row `row`.
    static void AddRow(LineDrawer& drawer, int row) {
        // Row 0 gives y = 1 - 0.5 * 2 / 512 = 0.998 and row 511 gives -0.998. Aiming at the centre
        // keeps rounding from moving the line into a neighbouring row.
        drawer.MoveTo(Vector3(-1.0f, RowY(row), 0.0f));
        drawer.LineTo(1.0f, RowY(row), 0.0f);
    }
    // How many of rows [0, count) are lit in the middle column of the image.
    int LitRows(const std::vector<uint8_t>& image, int count) {
        // Column 256 crosses each full-width line once, so one pixel a row tells whether the line
        // is there. Red or green above 200 counts as lit; a purely blue line would not be counted.
        int lit = 0;
        for (int row = 0; row < count; ++row)
            lit += Pixel(image, kSize / 2, uint32_t(row))[0] > 200 ||
                   Pixel(image, kSize / 2, uint32_t(row))[1] > 200;
        return lit;
    }

    // Must be at least 501, since the full-batch test gives each of its 501 lines a row of its
    // own.
    static constexpr int kSize = 512;
    IdentityCamera camera;
    ShaderComponentLinkSet cameraSet;
};

// After 500 lines the queue holds 1000 vertices and the target is still dark. The 501st line
// brings it to 1002, and the draw happens inside that LineTo, which leaves the queue empty.
TEST_F(LineDrawerTest, FiveHundredAndOneLinesDrawOneBatchOf1002VerticesWhenTheLastIsAdded) {
    auto drawer = std::make_unique<LineDrawer3D>(&cameraSet);
    const uint64_t before = context->DrawCount();
    for (int row = 0; row < 500; ++row)
        AddRow(*drawer, row);
    EXPECT_EQ(drawer->queued, 1000);
    EXPECT_EQ(context->DrawCount(), before);
    EXPECT_EQ(LitRows(ReadBack(), 500), 0);

    AddRow(*drawer, 500);
    EXPECT_EQ(context->DrawCount(), before + 1);
    EXPECT_EQ(drawer->queued, 0);
    const std::vector<uint8_t> image = ReadBack();
    EXPECT_EQ(LitRows(image, 501), 501) << "all 1002 vertices in the one draw";
    const uint8_t* first = Pixel(image, kSize / 2, 0);
    EXPECT_EQ(first[0], 255) << "a new drawer draws red";
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2], 0);
    // Destroying a drawer draws what is still queued. The queue is at 0 here, so an empty draw
    // would show up as a raised count.
    drawer.reset();
    EXPECT_EQ(context->DrawCount(), before + 1) << "nothing left for the destructor";
}

// Covers the other way out of the queue: 20 vertices are far below the limit, so nothing is drawn
// until the destructor runs.
TEST_F(LineDrawerTest, TenLinesDrawTwentyVerticesAtDestruction) {
    auto drawer = std::make_unique<LineDrawer3D>(&cameraSet);
    EXPECT_EQ(drawer->startColor, Color(1, 0, 0, 1));
    EXPECT_EQ(drawer->endColor, Color(1, 0, 0, 1));
    const uint64_t before = context->DrawCount();
    for (int row = 0; row < 10; ++row)
        AddRow(*drawer, row);
    EXPECT_EQ(drawer->queued, 20);
    EXPECT_EQ(context->DrawCount(), before);
    drawer.reset();
    EXPECT_EQ(context->DrawCount(), before + 1);
    // Twelve rows are searched for ten lines, so a stray line in row 10 or 11 would raise the
    // count.
    EXPECT_EQ(LitRows(ReadBack(), 12), 10);
}

TEST_F(LineDrawerTest, WithoutBatchingEachLineIsItsOwnDraw) {
    LineDrawer3D drawer(&cameraSet);
    // With batching off, LineTo draws its line at once, so three lines cost three draws and the
    // queue is empty at the end.
    drawer.batching = false;
    const uint64_t before = context->DrawCount();
    for (int row = 0; row < 3; ++row)
        AddRow(drawer, row);
    EXPECT_EQ(context->DrawCount(), before + 3);
    EXPECT_EQ(drawer.queued, 0);
}

TEST_F(LineDrawerTest, TwoDrawersInterleavingLoseNoLines) {
    {
        // Both drawers hold unfinished lines at the same time, which goes wrong if they share a
        // queue or if one's colour reaches the other's vertices. The inner block ends both, so
        // their draws are done before the read back.
        LineDrawer3D red(&cameraSet);
        LineDrawer3D green(&cameraSet);
        green.SetColor(0, 1, 0, 1);
        for (int i = 0; i < 5; ++i) {
            AddRow(red, 2 * i);
            AddRow(green, 2 * i + 1);
        }
    }
    const std::vector<uint8_t> image = ReadBack();
    for (int row = 0; row < 10; ++row) {
        const uint8_t* p = Pixel(image, kSize / 2, uint32_t(row));
        if (row % 2 == 0)
            EXPECT_TRUE(p[0] == 255 && p[1] == 0) << "row " << row;
        else
            EXPECT_TRUE(p[0] == 0 && p[1] == 255) << "row " << row;
    }
}

// A batch whose lines all have no length draws nothing (it would cover no pixel) but leaves the line
// program bound as a draw does; one line of length among them draws the batch (the cases in turn
// on one target).
TEST_F(LineDrawerTest, ABatchOfLinesWithoutLengthIsNotDrawnButOneLineWithLengthDrawsIt) {
    struct Case {
        const char* name;
        bool withLength;
    };
    // The case without length runs first and must leave the target dark, so the single lit row in
    // the second case can only be that case's own line in row 5.
    for (const Case c : {Case{"no length", false}, Case{"one line with length", true}}) {
        SCOPED_TRACE(c.name);
        const uint64_t before = context->DrawCount();
        const void* lineVertexShader = nullptr;
        {
            LineDrawer3D drawer(&cameraSet);
            drawer.SetColor(0, 1, 0, 1);
            for (int row = 0; row < 3; ++row) {
                drawer.MoveTo(Vector3(0.25f, RowY(row), 0.0f));
                drawer.LineTo(0.25f, RowY(row), 0.0f);
            }
            if (c.withLength)
                AddRow(drawer, 5);
            // Taken while the drawer lives, since its program is reached through it; later only
            // the address is compared with the bound shader.
            lineVertexShader = drawer.GetProgram()->GetImpl()->GetVertexObject()->SelectedShader();
        }
        EXPECT_EQ(context->DrawCount(), before + (c.withLength ? 1 : 0));
        Gpu::VertexShader* bound = nullptr;
        // The drawer's destructor has run by now, so this sees the state it left behind.
        context->VSGetShader(&bound);
        EXPECT_EQ(bound, lineVertexShader);
        Gpu::SafeRelease(bound);
        EXPECT_EQ(LitRows(ReadBack(), 8), c.withLength ? 1 : 0);
    }
}

TEST_F(LineDrawerTest, LineToMovesThePenAndStartColourColoursThePenEnd) {
    Probe drawer(&cameraSet);
    // The scale is applied as positions are queued, so 0.25 becomes 0.5. The four vertices are (0,
    // 0, 0), (0.5, 0, 0), (0.5, 0, 0) and (0.5, 0.5, 0): the pen moved to the end of the first
    // line without a second MoveTo.
    drawer.scale = Vector3(2, 2, 2);
    drawer.SetStartColor(0, 0, 1, 1);
    drawer.MoveTo(Vector3(0, 0, 0));
    drawer.LineTo(0.25f, 0, 0);
    drawer.LineTo(0.25f, 0.25f, 0);
    ASSERT_EQ(drawer.queued, 4);
    EXPECT_EQ(drawer.Position(1), Vector3(0.5f, 0, 0)) << "scaled";
    EXPECT_EQ(drawer.Position(2), Vector3(0.5f, 0, 0)) << "the second line starts where the first ended";
    EXPECT_EQ(drawer.Position(3), Vector3(0.5f, 0.5f, 0));
    // SetStartColor leaves the end colour alone, so the second line runs from blue at the pen to
    // the default red at its end.
    EXPECT_EQ(drawer.ColourOf(2), Color(0, 0, 1, 1));
    EXPECT_EQ(drawer.ColourOf(3), Color(1, 0, 0, 1));
}

TEST_F(LineDrawerTest, ScreenSpaceLinesArePlacedInPixels) {
    Screen screen(kSize);
    ShaderComponentLinkSet screenSet;
    screenSet.Add(&screen);
    {
        LineDrawer2D drawer(&screenSet);
        drawer.SetColor(0, 1, 0, 1);
        // Pixel coordinates count down from the top and 6.5 is the centre of row 6, so row 6 turns
        // green while row 5 stays dark.
        drawer.MoveTo(Vector3(0, 6.5f, 0));
        drawer.LineTo(float(kSize), 6.5f, 0);
    }
    const std::vector<uint8_t> image = ReadBack();
    EXPECT_EQ(Pixel(image, kSize / 2, 6)[1], 255);
    EXPECT_EQ(Pixel(image, kSize / 2, 5)[1], 0);
}

TEST_F(LineDrawerTest, TrianglesAndUnknownTypesQueueNothing) {
    // For a type that is not one of the line types, MoveTo and LineTo must do nothing, so the
    // destructor finds nothing to draw either. The casts let the named types share a list with 7
    // and -1.
    for (int type : {int(DrawerTriangles3D), int(DrawerTriangles2D), 7, -1}) {
        const uint64_t before = context->DrawCount();
        {
            LineDrawer drawer(type, &cameraSet);
            AddRow(drawer, 0);
            EXPECT_EQ(drawer.queued, 0) << "type " << type;
        }
        EXPECT_EQ(context->DrawCount(), before) << "type " << type;
    }
}

TEST_F(LineDrawerTest, AFourSegmentCircleIsASquareThroughTheAxisPoints) {
    Probe drawer(&cameraSet);
    Matrix moved;
    moved.Translation(0.0f, 0.0f, 0.25f);
    LineShapes::DrawCircleXY(moved, 4, 0.5f, Color(0, 1, 0, 1), drawer);
    ASSERT_EQ(drawer.queued, 8);
    // Line n runs from corner n to corner n + 1, so the list repeats the first point to close the
    // square. The z of 0.25 comes from the matrix, and the tolerance allows for sines and cosines
    // that miss 0 by rounding.
    const Vector3 corners[5] = {
        {0.5f, 0, 0.25f}, {0, 0.5f, 0.25f}, {-0.5f, 0, 0.25f}, {0, -0.5f, 0.25f}, {0.5f, 0, 0.25f}};
    for (int line = 0; line < 4; ++line)
        for (int end = 0; end < 2; ++end) {
            const Vector3 got = drawer.Position(2 * line + end);
            const Vector3& want = corners[line + end];
            EXPECT_NEAR(got.x, want.x, 1e-6f) << "line " << line << " end " << end;
            EXPECT_NEAR(got.y, want.y, 1e-6f) << "line " << line << " end " << end;
            EXPECT_NEAR(got.z, want.z, 1e-6f) << "line " << line << " end " << end;
        }
    EXPECT_EQ(drawer.ColourOf(0), Color(0, 1, 0, 1));

    const int queued = drawer.queued;
    LineShapes::DrawCircleYZ(Matrix(), -1, 1.0f, Color(0, 0, 1, 1), drawer);
    EXPECT_EQ(drawer.queued, queued) << "a negative count draws nothing";
}

TEST_F(LineDrawerTest, FrustumDrawsSixteenLinesWithNearAndFarColours) {
    Probe drawer(&cameraSet);
    const Color nearColour(1, 1, 0, 1);
    const Color farColour(0, 1, 1, 1);
    // The indices below depend on the queue order: vertices 0 to 7 are four lines from the apex to
    // the near corners, then a near edge (8, 9), a far edge (10, 11) and a side edge (12, 13)
    // follow, and so on for four sides. That makes 4 + 4 * 3 = 16 lines.
    LineShapes::DrawFrustum(Matrix(), drawer, 1.0f, 2.0f, 1.0f, 2.0f, 0.5f, nearColour, farColour);
    ASSERT_EQ(drawer.queued, 32);
    EXPECT_EQ(drawer.Position(0), Vector3(0, 0, 0));
    EXPECT_EQ(drawer.Position(1), Vector3(-1.0f, 0.5f, 1.0f)) << "first near corner";
    EXPECT_EQ(drawer.ColourOf(8), nearColour) << "near edge";
    // The far plane is twice as far away as the near one, so its corners are twice as wide: x goes
    // from 1 to 2 and y from 0.5 to 1.
    EXPECT_EQ(drawer.Position(11), Vector3(2.0f, 1.0f, 2.0f)) << "far edge 0-1";
    EXPECT_EQ(drawer.ColourOf(10), farColour);
    EXPECT_EQ(drawer.ColourOf(12), nearColour) << "side edge fades";
    EXPECT_EQ(drawer.ColourOf(13), farColour);
}

TEST_F(LineDrawerTest, ASpotConeSeenFromTheSideDrawsAnArcAndTwoSilhouetteLines) {
    Probe drawer(&cameraSet);
    Matrix view;
    view.LookAtLH(Vector3(10, 0, 1), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Matrix projection;
    projection.PerspectiveLH(1.0f, 1.0f, 1.0f, 100.0f);
    Matrix camera;
    // Multiply writes view times projection into its first argument.
    view.Multiply(camera, projection);
    LineShapes::DrawSpotCone(Matrix(), camera, 2.0f, Vector3(10, 0, 1), 1.0f, Color(1, 0, 0, 1),
                             Color(0, 1, 0, 1), Color(0, 0, 1, 1), drawer);
    // A whole base circle is 360 vertices and two silhouette lines add 4, so 364 would mean that
    // the full circle was drawn and not just an arc.
    ASSERT_GT(drawer.queued, 4);
    ASSERT_LT(drawer.queued, 364);
    // The silhouette lines are queued after the arc, so the last two vertices belong to one of
    // them.
    const int last = drawer.queued - 1;
    EXPECT_EQ(drawer.Position(last - 1), Vector3(0, 0, 0)) << "a silhouette line starts at the apex";
    EXPECT_EQ(drawer.ColourOf(last - 1), Color(1, 0, 0, 1));
    EXPECT_EQ(drawer.ColourOf(last), Color(0, 1, 0, 1));
    EXPECT_NEAR(drawer.Position(last).z, 2.0f, 1e-5f) << "and ends on the base";
}

TEST_F(LineDrawerTest, ASpotConePartlyBehindTheCameraDrawsTheWholeBaseAndNoSilhouette) {
    // The eye stands between apex and base, beside the axis, looking at the
    // apex: part of the base lies behind it, where the projection turns points
    // over the apex.
    Probe drawer(&cameraSet);
    Matrix view;
    // The view direction is (0, 1, -1). A base point (x, y, 2) lies at (x, y + 1, 1) from the eye,
    // so its depth goes with (y + 1) - 1 = y, and the part of the base with y below 0 is behind
    // the camera.
    view.LookAtLH(Vector3(0, -1, 1), Vector3(0, 0, 0), Vector3(0, 0, 1));
    Matrix projection;
    projection.PerspectiveLH(1.0f, 1.0f, 0.1f, 100.0f);
    Matrix camera;
    view.Multiply(camera, projection);
    LineShapes::DrawSpotCone(Matrix(), camera, 2.0f, Vector3(0, -1, 1), 1.5f, Color(1, 0, 0, 1),
                             Color(0, 1, 0, 1), Color(0, 0, 1, 1), drawer);
    // 360 vertices are 180 segments with nothing after them. Silhouette lines would have brought
    // in the first two colours, red and green, so blue throughout rules them out.
    ASSERT_EQ(drawer.queued, 360);
    for (int vertex = 0; vertex < 360; ++vertex)
        ASSERT_EQ(drawer.ColourOf(vertex), Color(0, 0, 1, 1)) << "vertex " << vertex;
    EXPECT_NEAR(drawer.Position(359).x, drawer.Position(0).x, 1e-5f) << "the circle closes";
}

TEST_F(LineDrawerTest, BoundingBoxDrawsTwelveEdgesOnceAndAFlatBoxNothing) {
    const uint64_t before = context->DrawCount();
    // All the edges arrive as one batch that is drawn before the call returns, since the count is
    // checked right after it.
    LineShapes::DrawBoundingBox(Geometry::BoundingBox(-0.5f, -0.5f, 0.1f, 0.5f, 0.5f, 0.2f), &cameraSet,
                                Color(1, 1, 1, 1));
    EXPECT_EQ(context->DrawCount(), before + 1);
    const std::vector<uint8_t> image = ReadBack();
    // A y of 0.5 lies (1 - 0.5) / 2 * 512 = 128 rows down, which is kSize / 4.
    EXPECT_EQ(Pixel(image, kSize / 2, kSize / 4)[0], 255) << "the top edge at y 0.5";
    EXPECT_EQ(Pixel(image, kSize / 2, kSize / 2)[0], 0) << "the middle stays empty";

    // This box has no extent in z and the transformed one below has none in x, so neither may add
    // a draw.
    LineShapes::DrawBoundingBox(Geometry::BoundingBox(-0.5f, -0.5f, 0.1f, 0.5f, 0.5f, 0.1f), &cameraSet,
                                Color(1, 1, 1, 1));
    Matrix moved;
    moved.Translation(0.1f, 0, 0);
    LineShapes::DrawBoundingBoxTransformed(Geometry::BoundingBox(0, 0, 0, 0, 1, 1), &cameraSet, moved,
                                           Color(1, 1, 1, 1));
    EXPECT_EQ(context->DrawCount(), before + 1);
}

}  // namespace
