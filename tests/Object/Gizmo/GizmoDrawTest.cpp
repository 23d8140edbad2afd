// Drawing the transform gizmo through a render window: highlight colours, the nodes shown, the
// shadow pass, and the gizmo's pixels over the scene (read back).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GizmoTestSupport.h"
#include "Object/Fbx/Base/FbxSceneRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/PrimitiveShapes.h"
#include "Resource/Material/MaterialFile.h"
#include "app/FrameCapture.h"
#include "foundation/Color.h"
#include "render/RenderWindowDX.h"
#include "render/ShaderComponentLink.h"

namespace GizmoDrawTest {

using namespace GizmoTest;
using Math3D::Color;
using Renderer::RenderWindowDX;

// The three diffuse colours the tests expect on a handle's material: white while hovered, yellow
// while dragged, and zero in all channels otherwise.
const Color kWhite(1, 1, 1, 1);
const Color kYellow(1, 1, 0, 1);
const Color kCleared(0, 0, 0, 0);

// Each test gets its own window on the base fixture's device. Pointer events and draws go through
// that window as they would in use, and results are read back from the gizmo's state, its model's
// materials or the captured pixels.
class GizmoDrawTest : public GizmoSceneTest {
protected:
    void SetUp() override {
        GizmoSceneTest::SetUp();
        window = std::make_unique<RenderWindowDX>();
        // The handle is a plain number cast to a pointer; the test creates no desktop window
        // behind it.
        window->SetHandle(reinterpret_cast<void*>(uintptr_t(0x6157)));
        device->AddWindowSized(window.get(), kWidth, kHeight);
        ASSERT_NE(window->gizmoHandler, nullptr) << "the engine's editing gives every window a handler";
    }
    // The gizmo is released first, then the window is taken off the device and destroyed. The base
    // TearDown comes last because RemoveWindow still needs the device that the base fixture
    // supplies.
    void TearDown() override {
        if (window) {
            window->ReleaseGizmo();
            device->RemoveWindow(window.get());
        }
        window.reset();
        GizmoSceneTest::TearDown();
    }

    // The window's gizmo, made by a first pointer move and switched on; placed for the camera.
    Gizmo* Enable(Scene::Camera* view, int32_t mode = Gizmo::kMove) {
        camera = view;
        // The window has no gizmo until its first pointer event, so window->gizmo is read only
        // after this call.
        window->GizmoHover(0, 0, camera, kWidth, kHeight);
        auto* g = static_cast<Gizmo*>(window->gizmo);
        EXPECT_NE(g, nullptr);
        g->enabled = true;
        g->SetMode(mode);
        // Drawing once gives the handles their screen positions. Tests read moveAxisLines,
        // viewRing and screenCentre straight after Enable, so this draw has to come after the mode
        // is set.
        Draw();
        return g;
    }
    // A failed ASSERT here leaves only this helper, and the calling test goes on. ASSERT also
    // needs a void function, which is why Enable and Frame use EXPECT instead.
    void Draw() {
        ASSERT_TRUE(window->BeginFrame());
        ASSERT_TRUE(window->DrawGizmo(camera->owner));
    }
    void Point(const Vector2& at) { window->GizmoHover(Round(at.x), Round(at.y), camera, kWidth, kHeight); }
    // Looks in the model of the current mode, so the same index means another material after
    // SetMode. A missing material fails the test and returns -1 in each channel, which equals none
    // of the expected colours.
    Color Material(int index) const {
        auto* g = static_cast<Gizmo*>(window->gizmo);
        Resource::MaterialFile* file = g->currentFbx->GetModel()->GetMaterial(index);
        EXPECT_NE(file, nullptr) << index;
        return file ? file->material.diffuseColor.value : Color(-1, -1, -1, -1);
    }
    std::vector<uint8_t> Frame() {
        Tool::CapturedFrame frame;
        EXPECT_TRUE(Tool::CaptureWindow(window.get(), &frame));
        EXPECT_EQ(frame.width, kWidth);
        return std::move(frame.rgba);
    }
    // Rows are kWidth pixels of four bytes with no padding: the point (10, 2) starts at byte (2 *
    // kWidth + 10) * 4. The point must lie inside the window, and alpha is left out.
    static std::array<int, 3> At(const std::vector<uint8_t>& image, const Vector2& p) {
        const uint8_t* px = &image[(size_t(Round(p.y)) * kWidth + size_t(Round(p.x))) * 4];
        return {px[0], px[1], px[2]};
    }

    std::unique_ptr<RenderWindowDX> window;
    // Set by Enable, which must therefore run before Draw or Point.
    Scene::Camera* camera = nullptr;
};

TEST_F(GizmoDrawTest, MovingFromPlusXToMinusYClearsOneAndLightsTheOtherInOneFrame) {
    Gizmo* g = Enable(AddCamera(Vector3(5, -4, -10), Vector3()));
    // From an eye at +X, -Y and -Z, half-axes 2 (+X) and 3 (-Y) both face the camera, so both can
    // be hovered without moving it.
    ASSERT_TRUE(g->axisLines[2].visible && g->axisLines[3].visible);
    Point(Middle(g->moveAxisLines[2][6]));
    ASSERT_EQ(g->hoverHandle, 2);
    Draw();
    // Handle and material numbers differ: handle 2 lights material 0, while handle 3 lights
    // material 3.
    EXPECT_EQ(Material(0), kWhite);
    Point(Middle(g->moveAxisLines[3][6]));
    ASSERT_EQ(g->hoverHandle, 3);
    Draw();
    EXPECT_EQ(Material(0), kCleared);
    EXPECT_EQ(Material(3), kWhite);
}

TEST_F(GizmoDrawTest, TheGrabbedHandleIsYellowAndAfterReleaseLitOnlyByAPointerMove) {
    Gizmo* g = Enable(AddCamera(Vector3(5, 4, -10), Vector3()));
    const Vector2 grip = Middle(g->moveAxisLines[2][6]);
    Point(grip);
    ASSERT_EQ(g->hoverHandle, 2);
    window->GizmoMouseDown(Round(grip.x), Round(grip.y), camera, kWidth, kHeight);
    EXPECT_TRUE(g->dragging);
    Draw();
    EXPECT_EQ(Material(0), kYellow);
    window->GizmoMouseUp(Round(grip.x), Round(grip.y), camera, kWidth, kHeight);
    // The release drops the hover although the pointer is still over the arrow, so the next draw
    // clears the yellow instead of turning it white.
    EXPECT_EQ(g->hoverHandle, Gizmo::kNoHandle);
    Draw();
    EXPECT_EQ(Material(0), kCleared);
    // A second draw shows that drawing does not pick again by itself; only the pointer move below
    // brings the white back.
    Draw();
    EXPECT_EQ(Material(0), kCleared) << "no pointer move, no light";
    Point(grip);
    Draw();
    EXPECT_EQ(Material(0), kWhite);
}

TEST_F(GizmoDrawTest, InRotateModeOnlyTheHoveredRingIsLit) {
    Gizmo* g = Enable(AddCamera(Vector3(2, 3, -10), Vector3()), Gizmo::kRotate);
    Point(g->viewRing[90].screenStart);
    ASSERT_EQ(g->hoverHandle, Gizmo::kViewRingHandle);
    Draw();
    EXPECT_EQ(Material(3), kWhite);
    Point(Middle(g->rotateRings[0][40]));
    ASSERT_EQ(g->hoverHandle, 19);
    Draw();
    // Ring handle 19 lights material 1. The loop covers all five materials of the rotate model, so
    // it also checks that material 3, lit by the view ring a moment ago, is cleared again.
    for (int m = 0; m < 5; ++m)
        EXPECT_EQ(Material(m), m == 1 ? kWhite : kCleared) << "material " << m;
}

TEST_F(GizmoDrawTest, ACameraInItsShadowPassDrawsNoGizmo) {
    Gizmo* g = Enable(AddCamera(Vector3(2, 3, -10), Vector3()));
    Point(Middle(g->moveAxisLines[2][6]));
    // Reset to a known value, because a draw that ran would store the hovered handle 2 here. If
    // the value stays as it is, Draw returned before reaching that step.
    g->lastDrawnHandle = Gizmo::kNoHandle;
    camera->drawPhase = 4;
    Renderer::ShaderComponentLinkSet links;
    EXPECT_FALSE(g->Draw(camera, &links));
    EXPECT_EQ(g->lastDrawnHandle, Gizmo::kNoHandle) << "nothing of the draw ran";
    EXPECT_EQ(Material(0), kCleared);
    // The same call with the phase back at 0 must draw, which shows that the phase alone stopped
    // it.
    camera->drawPhase = 0;
    EXPECT_TRUE(g->Draw(camera, &links));
    EXPECT_EQ(g->lastDrawnHandle, 2);
}

TEST_F(GizmoDrawTest, ACameraAtOneOneOneSeesThePositiveArrowsAndQuadrants) {
    Gizmo* g = Enable(AddCamera(Vector3(1, 1, 1), Vector3()));
    // The model has 18 such nodes: six half-axis arrows and twelve plane quadrants. This eye shows
    // three of each, and the two lists together name all of them, so a node wrongly shown or
    // hidden is caught.
    Container* model = g->GetModel(Gizmo::kMove);
    const char* shown[] = {"AxisXP", "AxisYP", "AxisZP", "PlaneXPYP", "PlaneYPZP", "PlaneXPZP"};
    const char* hidden[] = {"AxisXN",    "AxisYN",    "AxisZN",    "PlaneXNYP", "PlaneYPZN", "PlaneXPYN",
                            "PlaneXNYN", "PlaneYNZP", "PlaneYNZN", "PlaneXPZN", "PlaneXNZN", "PlaneXNZP"};
    for (const char* name : shown) {
        Scene::TransformGroup* node = Node(model, (std::string("Gizmo_T/") + name).c_str());
        ASSERT_NE(node, nullptr) << name;
        EXPECT_TRUE(node->transform.show.value) << name;
    }
    for (const char* name : hidden) {
        Scene::TransformGroup* node = Node(model, (std::string("Gizmo_T/") + name).c_str());
        ASSERT_NE(node, nullptr) << name;
        EXPECT_FALSE(node->transform.show.value) << name;
    }
}

TEST_F(GizmoDrawTest, ThePlusXMinusZPlaneDrawsBothSidesOnceShown) {
    // This eye makes +X, +Y and -Z the facing halves, so both planes checked below are shown and
    // their cull types differ for a reason other than visibility.
    Gizmo* g = Enable(AddCamera(Vector3(1, 1, -1), Vector3()));
    Scene::TransformGroup* plane = Node(g->GetModel(Gizmo::kMove), "Gizmo_T/PlaneXPZN");
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->transform.show.value);
    EXPECT_EQ(plane->transform.cullType.value, 0);
    Scene::TransformGroup* other = Node(g->GetModel(Gizmo::kMove), "Gizmo_T/PlaneXPYP");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->transform.show.value);
    EXPECT_NE(other->transform.cullType.value, 0) << "only PlaneXPZN changes its cull type";
}

TEST_F(GizmoDrawTest, TheGizmoIsDrawnOverAnObjectInFrontOfIt) {
    Scene::Camera* view = AddCamera(Vector3(2, 3, -10), Vector3());
    // A large cube between the camera and the gizmo.
    Container* c = scene->Child();
    WorldTest::Place(c, 0.4f, 0.6f, -4.0f);
    auto* cube = new Scene::Cube;
    c->AddComponent(cube);
    cube->OnLoaded();
    Gizmo* g = Enable(view);
    // Plane handles run from 6 to 17 and their line sets are stored from 0, so handle 11 (+X +Y)
    // is at index 5.
    const Scene::GizmoLineSet& square = g->movePlaneLines[11 - 6];
    // The end of the first segment is the corner opposite the gizmo's centre, so halfway between
    // the two is the middle of the square.
    const Vector2 inside((square[0].screenEnd.x + g->screenCentre.x) * 0.5f,
                         (square[0].screenEnd.y + g->screenCentre.y) * 0.5f);
    const Vector2 arrow = Middle(g->moveAxisLines[0][2]);  // on the +Y shaft
    // Both captures come from one frame: the world is drawn and read, then the gizmo is drawn on
    // top without a new BeginFrame. Any difference between the images is therefore the gizmo's.
    ASSERT_TRUE(window->BeginFrame());
    ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    const std::vector<uint8_t> before = Frame();
    ASSERT_TRUE(window->DrawGizmo(view->owner));
    const std::vector<uint8_t> after = Frame();
    const std::array<int, 3> cubeColour = At(before, inside);
    EXPECT_EQ(At(before, arrow), cubeColour) << "the cube covers the gizmo's place";
    const std::array<int, 3> plane = At(after, inside), shaft = At(after, arrow);
    // The plane's material is half opaque, so its pixel is a blend with the cube and only the size
    // of the change is tested. Going from (100, 100, 100) to (130, 120, 115) adds up to 65 and
    // passes.
    int change = 0;
    for (int i = 0; i < 3; ++i)
        change += std::abs(plane[i] - cubeColour[i]);
    EXPECT_GT(change, 60) << "the +X +Y plane over the cube";
    EXPECT_GT(shaft[1], shaft[0] + 40) << "the green +Y arrow over the cube";
    EXPECT_GT(shaft[1], shaft[2] + 40);
}

// Pixels from the point to the nearest visible segment of the set.
float DistanceToLines(const Scene::GizmoLineSet& lines, const Vector2& p) {
    // An empty set returns this start value. Segments are measured without looking at their
    // visible flag, so the caller first asserts that the axis is shown.
    float nearest = 1e9f;
    for (const TGizmoLine& line : lines) {
        const Vector2 a = line.screenStart, b = line.screenEnd;
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length2 = dx * dx + dy * dy;
        // t is how far along the segment the point projects, and a segment of zero length uses its
        // start. For (0,0) to (10,0), the point (4,3) gives t = 0.4 and distance 3; the point
        // (13,4) gives 1.3, clamped to 1, and distance 5.
        float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
        nearest = std::min(nearest, std::sqrt(ex * ex + ey * ey));
    }
    return nearest;
}

// From each octant that sees +Z: the blue Z arrow is drawn along the +Z pick line, and the
// pointer on its drawn pixels grabs +Z.
TEST_F(GizmoDrawTest, TheZArrowIsDrawnWhereItIsPicked) {
    const Vector3 eyes[] = {Vector3(6, 4, 8), Vector3(-6, 4, 8), Vector3(6, -4, 8), Vector3(-6, -4, 8)};
    const int plusZ = 4;
    Scene::Camera* view = AddCamera(eyes[0], Vector3());
    // A black background cannot pass the blue test below, so the pixels collected come from what
    // is drawn.
    view->property.backColor.value = Color(0, 0, 0, 1);
    for (const Vector3& eye : eyes) {
        // The eye is moved and the view set up again before Enable draws, so that the pick lines
        // belong to this eye and not the previous one.
        WorldTest::GroupOf(view->owner)->LookAt(eye, Vector3(), Vector3(0, 1, 0));
        view->SetupView(kWidth, kHeight);
        Gizmo* g = Enable(view);
        ASSERT_TRUE(g->axisLines[plusZ].visible) << eye.x << "," << eye.y << "," << eye.z;
        // The camera's clear first: the window keeps the last frame's pixels.
        ASSERT_TRUE(window->BeginFrame());
        ASSERT_TRUE(window->RenderWorld(scene->root.get()));
        ASSERT_TRUE(window->DrawGizmo(view->owner));
        const std::vector<uint8_t> image = Frame();
        std::vector<Vector2> blue;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::array<int, 3> c = At(image, Vector2(float(x), float(y)));
                // Blue must be bright and lead both other channels: (40, 60, 110) passes, while
                // (90, 90, 140) fails because it leads red by only 50.
                if (c[2] > 100 && c[2] > c[0] + 60 && c[2] > c[1] + 40)
                    blue.push_back(Vector2(x + 0.5f, y + 0.5f));
            }
        }
        // Without enough pixels the next checks mean nothing: an empty list would leave the
        // farthest distance at 0, and the middle element taken below would not exist.
        ASSERT_GT(blue.size(), 30u) << "the Z arrow is drawn, from " << eye.x << "," << eye.y << "," << eye.z;
        // The largest distance is kept, so a single stray blue pixel is enough to fail the check.
        float farthest = 0;
        for (const Vector2& p : blue)
            farthest = std::max(farthest, DistanceToLines(g->moveAxisLines[plusZ], p));
        EXPECT_LE(farthest, 6.0f) << "every blue pixel on the +Z pick line, from " << eye.x << "," << eye.y
                                  << "," << eye.z;
        // The blue pixel halfway out along the arrow.
        std::sort(blue.begin(), blue.end(), [g](const Vector2& a, const Vector2& b) {
            return std::hypot(a.x - g->screenCentre.x, a.y - g->screenCentre.y) <
                   std::hypot(b.x - g->screenCentre.x, b.y - g->screenCentre.y);
        });
        Point(blue[blue.size() / 2]);
        EXPECT_EQ(g->hoverHandle, plusZ) << "from " << eye.x << "," << eye.y << "," << eye.z;
        // Takes the pointer off the arrow, so that its highlight does not carry over into the
        // image for the next eye.
        Point(Vector2(0, 0));
    }
}

TEST_F(GizmoDrawTest, ReleasingTheWindowDeletesItsGizmoBeforeItsHandler) {
    // Kept in a local because ReleaseGizmo nulls the window's pointer. After the release it is
    // only compared with the list's entries and never dereferenced.
    Scene::GizmoHandler* handler = window->gizmoHandler;
    auto& handlers = Scene::GizmoHandlerList::Instance().handlers;
    EXPECT_NE(std::find(handlers.begin(), handlers.end(), handler), handlers.end());
    // A press makes the gizmo just as a move does, even with no camera.
    window->GizmoMouseDown(5, 5, nullptr, kWidth, kHeight);
    ASSERT_NE(window->gizmo, nullptr) << "the first event makes the gizmo";
    EXPECT_EQ(window->gizmo, handler->gizmo);
    EXPECT_EQ(handler->gizmo->owner, handler);
    window->ReleaseGizmo();
    EXPECT_EQ(window->gizmo, nullptr);
    EXPECT_EQ(window->gizmoHandler, nullptr);
    EXPECT_EQ(std::find(handlers.begin(), handlers.end(), handler), handlers.end());
    EXPECT_FALSE(window->DrawGizmo(nullptr));
}

}  // namespace GizmoDrawTest
