// The GUI's shared helpers: text, pivots, springs, pixel rects, screen conversions and lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Resource/Material/MaterialFile.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiWholeNumbers.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiSpace.h"
#include "Sources/GuiSpring.h"
#include "Sources/GuiText.h"
#include "foundation/EngineNames.h"

using namespace Tovra;
using Component::Container;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// The main view and the world set through Globals are shared by the whole program, not held by the
// fixture. Each test therefore starts and ends with a reset, or a camera or world of one test's
// scene would still be set in the next.
class GuiUtilitiesSceneTest : public ::testing::Test {
protected:
    void SetUp() override { Globals::Reset(); }
    void TearDown() override {
        // The containers go while the scene member still stands, since members are destroyed only
        // after TearDown. The reset comes last, so the globals no longer point into the scene when
        // it is destroyed.
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }
    WorldTest::WorldScene scene;
};

// A GUI class standing in for the root and rect classes of later work.
class MarkerGuiObject : public Gui::EGuiBaseObject {};

}  // namespace

TEST(GuiUtilitiesTest, TextHelpers) {
    // Empty pieces are dropped, both between two separators and after the last one: "a,,b," has
    // four fields, of which two are kept.
    EXPECT_EQ(Gui::SplitAnyOf("a,,b,", ","), (std::vector<std::string>{"a", "b"}));
    // Each character of the second argument is a separator of its own; the string ",;" need not
    // occur as a whole.
    EXPECT_EQ(Gui::SplitAnyOf(",;x;y,", ",;"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(Gui::SplitAnyOf("", ",").empty());
    // The replacement runs until no match is left. Taking ".png" out of "x.p.pngng" joins the rest
    // into "x.png", a new match, and only the next round gives "x". One pass would stop at
    // "x.png".
    EXPECT_EQ(Gui::ReplaceAll("x.p.pngng", ".png", ""), "x");
    EXPECT_EQ(Gui::ReplaceAll("a.png", ".png", "_"), "a_");
    EXPECT_EQ(Gui::ToUpperWide(u"abZ1"), u"ABZ1");
    EXPECT_EQ(Gui::ToLowerWide(u"ABz1"), u"abz1");
    // The two bytes C3 A9 are the UTF-8 form of U+00E9, so the narrow side is UTF-8 and five bytes
    // become four wide characters. The next check goes the other way.
    EXPECT_EQ(Gui::NarrowToWide("caf\xC3\xA9"), u"caf\u00E9");
    EXPECT_EQ(Gui::WideToNarrow(u"caf\u00E9"), "caf\xC3\xA9");
}

// Whole numbers from any float a record or a font holds: beyond the int range they saturate,
// NaN gives 0.
TEST(GuiUtilitiesTest, RoundingAndPremultipliedAlpha) {
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The two roundings differ only on negative halves: -2.5 goes to -3 away from zero, but
    // floor(-2.5 + 0.5) is -2. 2147483520 is the largest float below 2^31 and still converts
    // exactly; the next float, 2147483648, is one more than the largest int and saturates.
    const struct {
        float in;
        // Rounded half away from zero; floor(in + 0.5).
        int rounded, floorHalf;
    } rounds[] = {{0.5f, 1, 1},
                  {-0.5f, -1, 0},
                  {1.49f, 1, 1},
                  {-2.5f, -3, -2},
                  {0.0f, 0, 0},
                  {2147483520.0f, 2147483520, 2147483520},
                  {2147483648.0f, most, most},
                  {-2147483648.0f, least, least},
                  {3e38f, most, most},
                  {-3e38f, least, least},
                  {inf, most, most},
                  {-inf, least, least},
                  {nan, 0, 0},
                  {-nan, 0, 0}};
    for (const auto& r : rounds) {
        EXPECT_EQ(Gui::RoundedInt(r.in), r.rounded) << r.in;
        EXPECT_EQ(Gui::FloorHalfInt(r.in), r.floorHalf) << r.in;
    }
    // Odd values go up, also below zero: -3 gives -2. The largest int is odd and the even number
    // above it does not fit, so this one input comes out lower, at most - 1. The smallest int is
    // even already.
    const struct {
        int in, even;
    } evens[] = {{3, 4}, {4, 4}, {-3, -2}, {0, 0}, {most, most - 1}, {least, least}};
    for (const auto& e : evens) {
        EXPECT_EQ(Gui::EvenAtOrAbove(e.in), e.even) << e.in;
    }
    // The colour channels are multiplied by alpha and alpha itself is kept: 0.2 x 0.5 = 0.1 for
    // blue. Alpha 1, further down, leaves the channels as they are.
    const Math3D::Color half = Gui::PremultiplyAlpha(1.0f, 0.5f, 0.2f, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.g, 0.25f);
    EXPECT_FLOAT_EQ(half.b, 0.1f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
    const Math3D::Color whole = Gui::PremultiplyAlpha(1.0f, 0.5f, 0.2f, 1.0f);
    EXPECT_FLOAT_EQ(whole.g, 0.5f);
}

TEST(GuiUtilitiesTest, PivotsBothWays) {
    // An offset need not match a pivot exactly: 0.3 is no pivot's height, yet it falls in the
    // middle row and gives the centre, 4.
    EXPECT_EQ(Gui::PivotFromOffset(Vector2(0.5f, 0.3f)), 4);
    // Valid pivots run from 0 to 8. An index on either side of that range gives offset 0 instead
    // of an error.
    EXPECT_EQ(Gui::PivotOffset(9).x, 0.0f);
    EXPECT_EQ(Gui::PivotOffset(9).y, 0.0f);
    EXPECT_EQ(Gui::PivotOffset(-1).x, 0.0f);
    // Every valid pivot must survive the trip to an offset and back, so the two functions have to
    // be changed together.
    for (int pivot = 0; pivot < 9; ++pivot) {
        EXPECT_EQ(Gui::PivotFromOffset(Gui::PivotOffset(pivot)), pivot);
    }
    // Offsets count from the bottom left: y is 1 at the top and x is 1 at the right.
    EXPECT_EQ(Gui::PivotOffset(Gui::PivotTopLeft).y, 1.0f);
    EXPECT_EQ(Gui::PivotOffset(Gui::PivotBottomRight).x, 1.0f);
    // 0.2 lies nearer to 0 than to 0.5 and still selects the middle column, so the pivot is not
    // simply the one with the nearest offset.
    EXPECT_EQ(Gui::PivotFromOffset(Vector2(0.2f, 1.0f)), Gui::PivotTop);
}

TEST(GuiUtilitiesTest, SpringRoundsAreWholeMillisecondsUpToOneSecond) {
    // 0.4 ms is less than one whole round, so nothing moves: the factor on the next line is
    // exactly 0.
    EXPECT_EQ(Gui::SpringRounds(0.0004f), 0);
    EXPECT_EQ(Gui::SpringLerp(8.0f, 0.0004f), 0.0f);
    // Five seconds would be 5000 rounds; the count stops at 1000, so a long frame costs and moves
    // no more than one second does.
    EXPECT_EQ(Gui::SpringRounds(5.0f), 1000);
    EXPECT_EQ(Gui::SpringLerp(8.0f, 5.0f), Gui::SpringLerp(8.0f, 1.0f));
    // One round: the factor is the strength per mille.
    EXPECT_FLOAT_EQ(Gui::SpringLerp(8.0f, 0.001f), 0.008f);
    // The four-argument form applies the same factor between two values: 10 + (20 - 10) x 0.008 =
    // 10.08.
    EXPECT_FLOAT_EQ(Gui::SpringLerp(10.0f, 20.0f, 8.0f, 0.001f), 10.08f);
    // Each round leaves 0.992 of the remaining distance. After 1000 rounds about 0.0003 of the 10
    // units is left, which is within the tolerance.
    EXPECT_NEAR(Gui::SpringLerp(10.0f, 20.0f, 8.0f, 1.0f), 20.0f, 0.01f);
}

TEST(GuiUtilitiesTest, SpringDampenDecaysTheVelocity) {
    Vector3 velocity(100.0f, 0.0f, -50.0f);
    // The velocity is passed by reference and comes back reduced, while the return value is the
    // distance covered meanwhile. 0.1 s makes 100 rounds.
    const Vector3 moved = Gui::SpringDampen(velocity, 9.0f, 0.1f);
    // Strength 9 takes 9 per mille off in each round, so k is 0.991^100, about 0.405, and the x
    // velocity falls from 100 to about 40.5.
    const double k = std::pow(1.0 - 0.009, 100);
    EXPECT_NEAR(velocity.x, 100.0 * k, 1e-3);
    EXPECT_NEAR(velocity.z, -50.0 * k, 1e-3);
    // The distance is the decaying velocity integrated over the rounds, (k - 1) / ln(0.991), times
    // 0.06 per round. Numerator and logarithm are both negative, so the result keeps the
    // velocity's sign: about 65.8 x 100 x 0.06 = 395.
    EXPECT_NEAR(moved.x, 100.0 * (k - 1.0) / std::log(1.0 - 0.009) * 0.06, 1e-3);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_LT(moved.z, 0.0f);
    // Strength 0 keeps the velocity and covers one step per round, with no division by zero.
    Vector3 steady(1.0f, 0.0f, 0.0f);
    // 0.01 s is ten rounds at an unchanged velocity of 1, each covering 0.06, so 0.6 in all. The
    // formula above would divide by ln(1) = 0 here.
    const Vector3 travelled = Gui::SpringDampen(steady, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(steady.x, 1.0f);
    EXPECT_NEAR(travelled.x, 10 * 0.06, 1e-5);
}

TEST(GuiUtilitiesTest, UvRectToPixelsFlipsTheVerticalAxis) {
    // The input holds the left, bottom, right and top edges as fractions; the result holds left,
    // top, right and bottom in pixels, with rows counted from the top. This rect spans the full
    // height, so the flip does not show in it.
    const Vector4 full = Gui::UvRectToPixels(Vector4(0.0f, 0.0f, 0.5f, 1.0f), 64, 32);
    EXPECT_EQ(full.x, 0.0f);
    EXPECT_EQ(full.y, 0.0f);
    EXPECT_EQ(full.z, 32.0f);
    EXPECT_EQ(full.w, 32.0f);
    const Vector4 corner = Gui::UvRectToPixels(Vector4(0.25f, 0.5f, 1.0f, 0.75f), 10, 10);
    EXPECT_EQ(corner.x, 3.0f);  // 2.5 rounds away from zero
    // The upper edge 0.75 becomes the first row: (1 - 0.75) x 10 = 2.5, rounded to 3. The lower
    // edge 0.5 gives w = 5, so y stays the smaller of the two.
    EXPECT_EQ(corner.y, 3.0f);
    EXPECT_EQ(corner.z, 10.0f);
    EXPECT_EQ(corner.w, 5.0f);
}

TEST_F(GuiUtilitiesSceneTest, ScreenCentreIsTheNdcOrigin) {
    Scene::Camera* camera = scene.AddCamera(scene.Child());
    camera->viewportWidth = 640;
    camera->viewportHeight = 480;
    Globals::SetMainView(camera);
    // An unusual inverse view-projection, so that any other NDC point lands elsewhere.
    Math3D::Matrix inverse;
    inverse.Translation(3.0f, -2.0f, 7.0f);
    Math3D::Matrix scale;
    scale.Scaling(2.0f, 5.0f, 0.5f);
    // The product scales first and moves afterwards, so the NDC origin lands on the translation
    // itself. NDC (-1, 1, 0) becomes (-2 + 3, 5 - 2, 0 + 7) = (1, 3, 7), the point expected for
    // the top-left pixel.
    scale.Multiply(camera->mainTransform.inverseViewProjection, inverse);
    const Vector3 origin = Gui::NdcToWorld(camera, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(origin, Vector3(3.0f, -2.0f, 7.0f));
    EXPECT_EQ(Gui::ScreenToWorld(camera, 320.0f, 240.0f, 0.0f), origin);
    // The top-left pixel is NDC (-1, 1).
    EXPECT_EQ(Gui::ScreenToWorld(camera, 0.0f, 0.0f, 0.0f), Vector3(1.0f, 3.0f, 7.0f));
    // Only the inverse was filled in above. The forward matrix has to be made to match it before
    // WorldToNdc can undo the conversion.
    camera->mainTransform.viewProjection = camera->mainTransform.inverseViewProjection.Inverse();
    const Vector3 back = Gui::WorldToNdc(camera, Vector3(1.0f, 3.0f, 7.0f));
    EXPECT_NEAR(back.x, -1.0f, 1e-5);
    EXPECT_NEAR(back.y, 1.0f, 1e-5);
}

TEST_F(GuiUtilitiesSceneTest, ScreenPointRaysAreParallelAlongTheCameraAxis) {
    Container* holder = scene.Child();
    Scene::Camera* camera = scene.AddCamera(holder);
    Globals::SetMainView(camera);
    const Gui::EGuiRay a = Gui::ScreenPointToRay(camera, Vector3(0.0f, 0.0f, 0.0f));
    // A second, distant screen point: its ray must have the same direction as the first, namely
    // that of the camera's group.
    const Gui::EGuiRay b = Gui::ScreenPointToRay(camera, Vector3(50.0f, 20.0f, 0.0f));
    const Vector3 forward = WorldTest::GroupOf(holder)->GetDirection();
    EXPECT_EQ(a.direction, forward);
    EXPECT_EQ(b.direction, forward);
    Gui::EGuiRay ray;
    // Set scales the direction to length 1, here from 4.
    ray.Set(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(ray.direction, Vector3(0.0f, 0.0f, 1.0f));
    ray.Set(Vector3(), Vector3());
    EXPECT_EQ(ray.direction, Vector3());
}

TEST_F(GuiUtilitiesSceneTest, SceneCameraForLayerFallsBackToTheMainView) {
    Container* uiHolder = scene.Child();
    Scene::Camera* ui = scene.AddCamera(uiHolder);
    uiHolder->GetInstance().layer.value = 8;
    Container* otherHolder = scene.Child();
    // A camera on a layer nobody asks for, which the search must pass over.
    scene.AddCamera(otherHolder);
    otherHolder->GetInstance().layer.value = 1;
    Scene::Camera* main = scene.AddCamera(scene.Child());
    Globals::SetMainView(main);
    // This container has no camera in its own branch, so the camera for layer 8 has to be found
    // elsewhere in the scene.
    Container* deep = scene.Child(scene.Child());
    EXPECT_EQ(Gui::EGuiCamera::FindSceneCameraForLayer(deep, 8), ui);
    EXPECT_EQ(Gui::EGuiCamera::FindSceneCameraForLayer(deep, 0x40), main);
    // A camera whose container is off no longer counts, although its layer still matches, and the
    // lookup falls back to the main view.
    uiHolder->GetInstance().enabled.value = false;
    EXPECT_EQ(Gui::EGuiCamera::FindSceneCameraForLayer(deep, 8), main);
}

TEST_F(GuiUtilitiesSceneTest, LookupsOverTheTree) {
    Container* top = scene.Child();
    Container* middle = scene.Child(top);
    Container* leaf = scene.Child(middle);
    auto* marker = new MarkerGuiObject;
    top->AddComponent(marker);
    EXPECT_EQ(Gui::FindRootInParents<MarkerGuiObject>(leaf), marker);
    EXPECT_EQ(Gui::FindRootInParents<MarkerGuiObject>(nullptr), nullptr);
    EXPECT_EQ(Gui::GetComponent<Scene::TransformGroup>(leaf), WorldTest::GroupOf(leaf));
    // The lookup also matches derived classes: the marker is found as an EGuiBaseObject.
    EXPECT_EQ(Gui::GetComponents<Gui::EGuiBaseObject>(top).size(), 1u);
    EXPECT_EQ(Gui::FindWorldInHierarchy(scene.root.get()), scene.world);
    // The search does not climb: from the root it finds the world, from a leaf below that root it
    // finds nothing.
    EXPECT_EQ(Gui::FindWorldInHierarchy(leaf), nullptr);

    auto* leafMarker = new MarkerGuiObject;
    leaf->AddComponent(leafMarker);
    std::vector<MarkerGuiObject*> seen;
    Gui::ForEachRectInChildren<MarkerGuiObject>(top, [&](MarkerGuiObject* m) { seen.push_back(m); });
    // The starting container is included and comes before its descendants. The middle container
    // has no marker, but the walk goes on through it.
    EXPECT_EQ(seen, (std::vector<MarkerGuiObject*>{marker, leafMarker}));
    // A container that is off cuts off its whole branch: the leaf marker is skipped although its
    // own container is on.
    middle->GetInstance().enabled.value = false;
    seen.clear();
    Gui::ForEachRectInChildren<MarkerGuiObject>(top, [&](MarkerGuiObject* m) { seen.push_back(m); });
    EXPECT_EQ(seen, (std::vector<MarkerGuiObject*>{marker}));
    EXPECT_TRUE(Gui::IsWidgetActive(leafMarker));  // only its own container counts
    EXPECT_TRUE(Gui::IsWidgetActive(marker));
    top->GetInstance().enabled.value = false;
    EXPECT_FALSE(Gui::IsWidgetActive(marker));
    EXPECT_FALSE(Gui::IsWidgetActive(nullptr));
}

TEST_F(GuiUtilitiesSceneTest, ChildContainersAndReparenting) {
    // A null parent stands for the root of this world, so the world must be set first; the last
    // check of this test shows the result without one.
    Globals::SetWorld(scene.world);
    Container* made = Gui::CreateGuiChildContainer(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParentContainer(), scene.root.get());
    Scene::TransformGroup* group = WorldTest::GroupOf(made);
    ASSERT_NE(group, nullptr);
    // A new child starts at scale 1 and position 0, so it adds no transform of its own.
    EXPECT_EQ(group->transform.scale.value, Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(group->transform.position.value, Vector3());

    Container* parent = scene.Child();
    Container* inner = Gui::CreateGuiChildContainer(parent);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParentContainer(), parent);
    inner->Rename("Inner");
    EXPECT_EQ(Gui::ContainerName(inner), "Inner");
    EXPECT_EQ(Gui::ContainerName(nullptr), "");

    // Reparent returns the previous parent. The container leaves the old child list, where its
    // index becomes -1, and enters the new one, so it is never listed under both.
    EXPECT_EQ(Gui::Reparent(inner, made), parent);
    EXPECT_EQ(inner->GetParentContainer(), made);
    EXPECT_EQ(parent->IndexOfChild(inner), -1);
    EXPECT_EQ(made->IndexOfChild(inner), 0);

    Globals::SetWorld(nullptr);
    EXPECT_EQ(Gui::CreateGuiChildContainer(nullptr), nullptr);
}

TEST(GuiUtilitiesTest, MainTextureOfAMaterialWithoutTextures) {
    EXPECT_EQ(Resource::MaterialFile::GetMainTexture(nullptr), nullptr);
    Resource::MaterialFile material;
    // A newly made material has no texture to offer and gives null, just as a null material does.
    EXPECT_EQ(Resource::MaterialFile::GetMainTexture(&material), nullptr);
    // An atlas image name without an atlas selects nothing.
    material.material.atlasImageName.AssignText("button");
    EXPECT_EQ(Resource::MaterialFile::GetMainTexture(&material), nullptr);
}
