// The draw list: hierarchical rejection, layer filtering, the sort keys and the array's growth.
#include <gtest/gtest.h>

#include <string>

#include "WorldTestSupport.h"
#include "Scene/DrawStructure.h"

using namespace Tovra;
using namespace Tovra::Scene;
using namespace WorldTest;

namespace {

// Each test gets a fresh scene, one camera and one list. The list lives through the whole test, so
// a second Build() runs on what the first one left behind.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Container* c = scene.Child();
        camera = scene.AddCamera(c);
        camera->SetupView(100, 100);
    }
    // A container with one drawable, not culled (its group's CullType is None).
    BoxDrawable* Drawable(Container* parent = nullptr, bool transparent = false) {
        // Each drawable gets a container of its own, so a test can change one group's order, layer
        // or visibility without touching another drawable.
        Container* c = scene.Child(parent);
        // These drawables stay at the origin, right where the camera is. With culling off, the
        // sorting and filter tests do not depend on what the view happens to contain.
        GroupOf(c)->transform.cullType.value = CullTypeNone;
        BoxDrawable* d = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1), transparent);
        c->AddComponent(d);
        return d;
    }
    // The arguments are the same on each call, so two builds in one test differ only through
    // changes to the scene or the camera.
    int Build() { return list.Build(scene.root.get(), camera, camera, Vector3(), Vector3(0, 0, 1)); }
    // Scans up to GetCount(), not GetLength(): the array can be far longer than its used part, as
    // the growth test shows with 1 entry in 2000.
    bool Listed(DrawableComponent* d) const {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetEntry(i).drawable == d)
                return true;
        return false;
    }

    WorldScene scene;
    Camera* camera = nullptr;
    DrawStructure list;
};

// Does without the fixture, whose camera container would add to the counts. The root itself is
// still checked once, hence a checkCount of 1 beside a visibleCount of 0.
TEST(DrawStructureEmptyTest, EmptyRootGivesAnEmptyListAfterOneCheck) {
    Container root;
    root.SetRootContainer(&root);
    Camera camera;
    DrawStructure list;
    EXPECT_EQ(0, list.Build(&root, &camera, &camera, Vector3(), Vector3()));
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(1, list.checkCount);
    EXPECT_EQ(0, list.visibleCount);
}

TEST_F(DrawListTest, SortKeysFollowGroupFixedOrderAndTransparency) {
    struct Case {
        int sortType;
        int fixedOrder;
        bool transparent;
        double key;
    };
    // A key is a group band in steps of 100000000 plus 10000 per FixedOrder: Depth with order 3
    // gives 200000000 + 30000. The transparent share of 9999 stays below one order step, so
    // 200039999 still sorts before order 4 at 200040000. The unknown type 77 falls into the Depth
    // band.
    const Case cases[] = {
        {DrawSortBackground, 5, false, 50000.0},
        {DrawSortPrior, 0, false, 100000000.0},
        {DrawSortDepth, 3, false, 200030000.0},
        {DrawSortDepth, 3, true, 200030000.0 + 9999.0},
        {DrawSortGui, 1, false, 800010000.0},
        {DrawSortPost, 0, false, 900000000.0},
        {77, 2, false, 200020000.0},
    };
    std::vector<BoxDrawable*> drawables;
    for (const Case& c : cases) {
        BoxDrawable* d = Drawable(nullptr, c.transparent);
        GroupOf(d->owner)->transform.sortType.value = c.sortType;
        GroupOf(d->owner)->transform.fixedOrder.value = c.fixedOrder;
        drawables.push_back(d);
    }
    ASSERT_EQ(7, Build());
    // The list is sorted, so positions do not match the case index and each drawable is looked up
    // by pointer. The last case, with key 200020000, ends up third.
    for (size_t i = 0; i < drawables.size(); ++i) {
        bool found = false;
        for (int e = 0; e < list.GetCount(); ++e) {
            if (list.GetEntry(e).drawable == drawables[i]) {
                // The keys need double precision: floats near 200000000 are 16 apart and could not
                // hold 200039999.
                EXPECT_DOUBLE_EQ(cases[i].key, list.GetEntry(e).sortKey) << i;
                found = true;
            }
        }
        EXPECT_TRUE(found) << i;
    }
    for (int e = 1; e < list.GetCount(); ++e)
        EXPECT_LE(list.GetEntry(e - 1).sortKey, list.GetEntry(e).sortKey);
    EXPECT_EQ(drawables[0], list.GetEntry(0).drawable) << "Background with FixedOrder 5 before Prior 0";
    EXPECT_FALSE(Listed(camera)) << "never the drawing camera itself";
}

TEST_F(DrawListTest, DepthSortedOpaqueEntriesDrawNearestFirst) {
    // These two are built by hand because Drawable() would switch culling off; here both boxes
    // have to pass the view test at their distances of 20 and 500.
    Container* nearC = scene.Child();
    Container* farC = scene.Child();
    BoxDrawable* nearD = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    BoxDrawable* farD = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    nearC->AddComponent(nearD);
    farC->AddComponent(farD);
    Place(farC, 0, 0, 500);
    Place(nearC, 0, 0, 20);
    for (Container* c : {nearC, farC})
        GroupOf(c)->transform.sortType.value = DrawSortDepth;
    ASSERT_EQ(2, Build());
    EXPECT_EQ(nearD, list.GetEntry(0).drawable);
    EXPECT_EQ(farD, list.GetEntry(1).drawable);
    EXPECT_GT(list.GetEntry(1).sortKey, list.GetEntry(0).sortKey);
    // With FixedOrder 0 the band starts at 200000000. Even at a distance of 500 an opaque entry
    // has to stay within the lower half of the 9999 depth range, below 200004999.5.
    EXPECT_LT(list.GetEntry(1).sortKey, 200000000.0 + 4999.5);
    EXPECT_EQ(4, list.boxCount) << "the root, the camera's container and the two";
}

TEST_F(DrawListTest, HiddenOrGrouplessContainersHideTheirSubtree) {
    // A bare Container has no group, unlike the ones scene.Child() makes. The drawable below it
    // has its own shown group, so only the parent can keep it out of the list.
    Container* grouplessParent = new Container;
    scene.root->AppendChild(grouplessParent);
    BoxDrawable* underGroupless = Drawable(grouplessParent);
    Container* hiddenParent = scene.Child();
    GroupOf(hiddenParent)->transform.show.value = false;
    BoxDrawable* underHidden = Drawable(hiddenParent);
    Container* disabledParent = scene.Child();
    disabledParent->GetInstance().enabled.value = false;
    BoxDrawable* underDisabled = Drawable(disabledParent);
    // The control: without one listed drawable, the three negative checks below would also pass on
    // a list that is simply empty.
    BoxDrawable* visible = Drawable();
    Build();
    EXPECT_TRUE(Listed(visible));
    EXPECT_FALSE(Listed(underGroupless));
    EXPECT_FALSE(Listed(underHidden));
    EXPECT_FALSE(Listed(underDisabled));
}

TEST_F(DrawListTest, LayerMaskAndLayerFilter) {
    // The root must pass the filter for anything below it to be drawn.
    scene.root->GetInstance().layer.value = 0;
    BoxDrawable* noLayer = Drawable();
    noLayer->owner->GetInstance().layer.value = 0;
    BoxDrawable* layerZero = Drawable();
    layerZero->owner->GetInstance().layer.value = 1;
    // Layer values are bit masks: 1 & 8 is 0, so the second drawable is rejected, while the first
    // passes because its mask is 0.
    camera->property.layerFilter.value = 8;
    Build();
    EXPECT_TRUE(Listed(noLayer)) << "a mask of 0 is drawn whatever the filter";
    EXPECT_FALSE(Listed(layerZero)) << "layer 0 only, filter 8";
    camera->property.layerFilter.value = 0;
    Build();
    EXPECT_TRUE(Listed(layerZero)) << "a filter of 0 draws every layer";
}

TEST_F(DrawListTest, UiLayerPassSkipsOwnDrawablesButVisitsChildren) {
    // The parent carries mask 8 and its child mask 1. The camera's filter is 0, which lets both
    // through, so the results below depend on uiLayerPass alone.
    BoxDrawable* ui = Drawable();
    ui->owner->GetInstance().layer.value = 8;
    BoxDrawable* childOfUi = Drawable(ui->owner);
    childOfUi->owner->GetInstance().layer.value = 1;
    camera->property.layerFilter.value = 0;
    // Pass 2 leaves out the drawable with mask 8, but the walk must still go down into its
    // container to reach the child.
    camera->uiLayerPass = 2;
    Build();
    EXPECT_FALSE(Listed(ui));
    EXPECT_TRUE(Listed(childOfUi));
    // Pass 1 is the reverse: the mask 8 drawable is listed and its child with mask 1 is not.
    camera->uiLayerPass = 1;
    Build();
    EXPECT_TRUE(Listed(ui));
    EXPECT_FALSE(Listed(childOfUi));
}

TEST_F(DrawListTest, CulledAndEmptyBoxesAreSkippedBeforeDrawing) {
    // Keeps the group's default culling, which Drawable() would turn off. The box spans z -51 to
    // -49, behind a camera that looks along +z.
    Container* behind = scene.Child();
    behind->AddComponent(new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
    Place(behind, 0, 0, -50);
    // A container without drawables has no box of its own and must add no entry.
    Container* empty = scene.Child();
    Build();
    EXPECT_EQ(0, list.GetCount());
    (void)empty;
}

TEST_F(DrawListTest, ListGrowsByAThousandAndNeverShrinks) {
    Container* bulk = scene.Child();
    GroupOf(bulk)->transform.cullType.value = CullTypeNone;
    for (int i = 0; i < 1000; ++i)
        Drawable(bulk);
    EXPECT_EQ(1000, Build());
    // Exactly 1000 entries fit without spare room; the 1001st makes the array grow by another
    // 1000.
    EXPECT_EQ(1000, list.GetLength());
    Drawable();
    EXPECT_EQ(1001, Build());
    EXPECT_EQ(2000, list.GetLength());
    // Once removed and flushed, the 1000 drawables may be gone while the list still holds entries
    // from the last build. Nothing reads those entries or bulk before the next Build() replaces
    // them.
    scene.root->RemoveChildAt(scene.root->FindChildIndex(bulk));
    Container::FlushDeferredDeletes();
    EXPECT_EQ(1, Build());
    EXPECT_EQ(2000, list.GetLength());
}

}  // namespace

// A build with the same scene and view keeps the last list; each change below reaches the next
// build although nothing tells the list about it (values written directly, a box that grows).
TEST(DrawListChangeTest, EachChangeToADrawableOrTheViewReachesTheNextBuild) {
    // The lambdas capture nothing, so they convert to plain function pointers and get all they
    // change through the parameters.
    struct Case {
        const char* name;
        void (*change)(BoxDrawable* far, Camera* camera);
        bool listedAfter;
    };
    // far starts at z = 500 and sorts by depth; the camera looks along +z from the origin.
    const Case cases[] = {
        {"unchanged", [](BoxDrawable*, Camera*) {}, true},
        {"box moved behind the camera",
         [](BoxDrawable* far, Camera*) { far->box.min.z = far->box.max.z = -1000; }, false},
        {"container hidden", [](BoxDrawable* far, Camera*) { far->owner->GetInstance().show.value = false; },
         false},
        {"container disabled",
         [](BoxDrawable* far, Camera*) { far->owner->GetInstance().enabled.value = false; }, false},
        {"group hidden", [](BoxDrawable* far, Camera*) { GroupOf(far->owner)->transform.show.value = false; },
         false},
        {"drawable hidden", [](BoxDrawable* far, Camera*) { far->shown = false; }, false},
        {"layer filtered",
         [](BoxDrawable* far, Camera* camera) {
             // Both values have to be nonzero, since a 0 on either side lets the drawable through.
             // Here 2 & 1 is 0, so it is rejected.
             far->owner->GetInstance().layer.value = 2;
             camera->property.layerFilter.value = 1;
         },
         false},
        {"camera turned away",
         [](BoxDrawable*, Camera* camera) {
             // The turn comes first, then SetupView(), so that the view is set up from the new
             // direction before the next build.
             GroupOf(camera->owner)->LookAtLocalDirection(Vector3(0, 0, -1));
             camera->SetupView(100, 100);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene and the list are new for each case, so one case's change cannot leak into the
        // next.
        WorldScene fresh;
        Container* eye = fresh.Child();
        Camera* view = fresh.AddCamera(eye);
        view->SetupView(100, 100);
        Container* nearC = fresh.Child();
        nearC->AddComponent(new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
        Place(nearC, 0, 0, 20);
        Container* farC = fresh.Child();
        BoxDrawable* far = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1));
        farC->AddComponent(far);
        Place(farC, 0, 0, 500);
        GroupOf(farC)->transform.sortType.value = DrawSortDepth;
        DrawStructure own;
        const auto build = [&] {
            return own.Build(fresh.root.get(), view, view, Vector3(), Vector3(0, 0, 1));
        };
        // The first build fills the list and the second runs with nothing changed, so the change
        // below meets a list that could be kept.
        ASSERT_EQ(2, build());
        EXPECT_EQ(2, build()) << "kept";
        // In the moved box case, local z -1000 in a container at 500 gives world z -500, behind
        // the camera.
        c.change(far, view);
        // The count is not checked because it varies by case: turning the camera away also affects
        // the near box. The search below looks for far alone.
        build();
        bool listed = false;
        for (int i = 0; i < own.GetCount(); ++i)
            listed = listed || own.GetEntry(i).drawable == far;
        EXPECT_EQ(c.listedAfter, listed);
    }
}

TEST_F(DrawListTest, TransparencyAndOrderChangesResortAKeptList) {
    BoxDrawable* first = Drawable();
    BoxDrawable* second = Drawable();
    // One order step adds 10000 to the key, which puts second behind first.
    GroupOf(second->owner)->transform.fixedOrder.value = 1;
    ASSERT_EQ(2, Build());
    EXPECT_EQ(first, list.GetEntry(0).drawable);
    EXPECT_EQ(second, list.GetEntry(1).drawable);
    EXPECT_EQ(GroupOf(second->owner), list.GetEntry(1).group);
    // The same two drawables stay listed and just their order values swap rank, 0 against 2, so a
    // list that kept its old keys would still start with first.
    GroupOf(second->owner)->transform.fixedOrder.value = 0;
    GroupOf(first->owner)->transform.fixedOrder.value = 2;
    Build();
    EXPECT_EQ(second, list.GetEntry(0).drawable);
    // Depth-sorted, a transparent entry goes after an opaque one at the same depth.
    for (BoxDrawable* d : {first, second}) {
        // The orders must be equal again: one step of 10000 outweighs the 9999 that transparency
        // can add.
        GroupOf(d->owner)->transform.fixedOrder.value = 0;
        GroupOf(d->owner)->transform.sortType.value = DrawSortDepth;
    }
    Build();
    // The two have the same depth and order, so the test does not assume which comes first but
    // reads it from the list. The cast holds because the listed drawables are all BoxDrawables
    // made above.
    BoxDrawable* opaqueFirst = static_cast<BoxDrawable*>(list.GetEntry(0).drawable);
    opaqueFirst->transparent = true;
    Build();
    EXPECT_NE(opaqueFirst, list.GetEntry(0).drawable);
}

// A parent group with nothing of its own is culled by its summed box, which only its child's box
// makes: when the child moves out of the view and back between builds, the parent's sum follows, so
// the child is dropped and listed again (and its projected depth sorts it behind a nearer box).
TEST(DrawListChangeTest, AParentsSummedBoxFollowsItsChildsMoves) {
    WorldScene scene;
    Camera* view = scene.AddCamera(scene.Child());
    view->SetupView(100, 100);
    Container* parent = scene.Child();
    Container* child = scene.Child(parent);
    BoxDrawable* moving = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    child->AddComponent(moving);
    Container* nearC = scene.Child();
    BoxDrawable* nearBox = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    nearC->AddComponent(nearBox);
    Place(nearC, 0, 0, 10);
    GroupOf(nearC)->transform.sortType.value = DrawSortDepth;
    GroupOf(child)->transform.sortType.value = DrawSortDepth;
    DrawStructure list;
    // Builds the list and spells the draw order as one letter per entry. Any unexpected entry
    // becomes '?' and breaks the comparison.
    const auto order = [&] {
        list.Build(scene.root.get(), view, view, Vector3(), Vector3(0, 0, 1));
        std::string drawn;
        for (int i = 0; i < list.GetCount(); ++i)
            drawn += list.GetEntry(i).drawable == moving    ? 'm'
                     : list.GetEntry(i).drawable == nearBox ? 'n'
                                                            : '?';
        return drawn;
    };
    // The near box stays at z 10: a child at 30 sorts behind it ("nm"), at 5 before it ("mn"), and
    // at -50 it is out of view ("n"). Each return follows a build in which the child was dropped.
    const struct {
        float z;
        const char* drawn;
    } steps[] = {{30, "nm"}, {-50, "n"}, {5, "mn"}, {-50, "n"}, {40, "nm"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.z);
        // Only the child moves; the parent's own transform is never touched, so its sum has to
        // change because of the child.
        Place(child, 0, 0, step.z);
        EXPECT_EQ(order(), step.drawn);
        Geometry::BoundingBox sum;
        // The sum must be current even when the child was culled: at step -50 it spans -51 to -49.
        GroupOf(parent)->GetSumBox(sum);
        EXPECT_FLOAT_EQ(sum.min.z, step.z - 1);
        EXPECT_FLOAT_EQ(sum.max.z, step.z + 1);
        EXPECT_FALSE(sum.hasMatrix);
    }
}

// A drawable's world box is kept while its local box and its group's world matrix stay: each
// change of either between two asks gives the box the new values make (a move, a turn with a
// scale, a grown local box, a parent's move), never the kept one.
TEST(DrawListChangeTest, AWorldBoxFollowsEachMoveAndLocalChange) {
    WorldScene scene;
    Container* parent = scene.Child();
    Container* child = scene.Child(parent);
    BoxDrawable* drawable = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    child->AddComponent(drawable);
    // The steps build on each other. After the move to y 3, the scale of 2 gives y 1 to 5; the
    // grown local x of 3 then gives 3 * 2 = 6; the parent's move by 10 turns z -2 to 2 into 8 to
    // 12.
    const struct {
        const char* name;
        void (*change)(Container* parent, Container* child, BoxDrawable* drawable);
        Vector3 min, max;
    } steps[] = {
        {"placed", [](Container*, Container* c, BoxDrawable*) { Place(c, 5, 0, 0); }, Vector3(4, -1, -1),
         Vector3(6, 1, 1)},
        {"asked again", [](Container*, Container*, BoxDrawable*) {}, Vector3(4, -1, -1), Vector3(6, 1, 1)},
        {"moved", [](Container*, Container* c, BoxDrawable*) { Place(c, 0, 3, 0); }, Vector3(-1, 2, -1),
         Vector3(1, 4, 1)},
        {"scaled", [](Container*, Container* c, BoxDrawable*) { GroupOf(c)->SetLocalScale(2, 2, 2); },
         Vector3(-2, 1, -2), Vector3(2, 5, 2)},
        {"local box grown", [](Container*, Container*, BoxDrawable* d) { d->box.max.x = 3; },
         Vector3(-2, 1, -2), Vector3(6, 5, 2)},
        {"parent moved", [](Container* p, Container*, BoxDrawable*) { Place(p, 0, 0, 10); },
         Vector3(-2, 1, 8), Vector3(6, 5, 12)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(parent, child, drawable);
        // A new box for each step, so values from the step before cannot satisfy the checks.
        Geometry::BoundingBox box;
        // Asked once per step, so each answer follows at most one change since the last; the
        // "asked again" step covers the case with none.
        drawable->GetWorldBox(box);
        EXPECT_FLOAT_EQ(step.min.x, box.min.x);
        EXPECT_FLOAT_EQ(step.min.y, box.min.y);
        EXPECT_FLOAT_EQ(step.min.z, box.min.z);
        EXPECT_FLOAT_EQ(step.max.x, box.max.x);
        EXPECT_FLOAT_EQ(step.max.y, box.max.y);
        EXPECT_FLOAT_EQ(step.max.z, box.max.z);
    }
}
