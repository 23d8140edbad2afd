/*
 * Saves container trees to files or byte vectors, loads them back and checks what survives: names,
 * ids, values, child order and root links. Most scenes come from BuildScene, whose values differ
 * from the component defaults, so a value that was not loaded shows up. The fixture gives each
 * test its own temporary folder and registers the test classes first. Ids are looked up
 * process-wide, so tests that expect the saved ids destroy the source scene before loading, while
 * tests of prefabs and copies keep it alive and expect different ones. The remaining tests cover
 * damaged or unknown records, pending loads, merging and deferred deletion.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "Component/ComponentGlobals.h"
#include "Component/LinkableManager.h"
#include "foundation/NamePath.h"
#include "foundation/Path.h"
#include "SceneTestSupport.h"

using namespace SceneTest;

namespace {

// Saves a record whose class name is empty, which a load can neither create nor name in its
// message.
class EmptyNamed : public ContainerComponent {
public:
    InternString GetClassName() const override { return InternString(); }
};

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed here as well as in NewRoot, since a test may build a Container directly. Repeated
        // calls do nothing.
        RegisterTestClasses();
        const char* base = getenv("TMPDIR");
        // An unset and an empty TMPDIR both fall back to /tmp.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vl-scene-XXXXXX";
        // mkdtemp writes the generated name over the six X characters, so it needs the string's
        // own writable buffer. The result is stored in folder only after it succeeded.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Only joins the names; no file is created, so a path that was never saved to serves as a
    // missing file.
    FileIO::Path FilePath(const char* name) const { return FileIO::Path((folder + "/" + name).c_str()); }
    std::string folder;
};

// root: components World, ValueComponent; children in the order "delta", "alpha", "mid" (not the
// alphabetical one), "alpha" holding "inner" with its own component, and a run-time "EGuiDrawCall".
std::unique_ptr<Container> BuildScene() {
    std::unique_ptr<Container> root(NewRoot());
    // World is a SlotComponent with slot 1 and also the first component added.
    // GetComponentBySlot(1) therefore gives the World, while GetComponent(1) gives the
    // ValueComponent added next.
    root->CreateComponent(InternString("World"));
    auto* rootValues = static_cast<ValueComponent*>(root->CreateComponent(ValueComponent::ClassName()));
    // The group's default is 7, so 101 after a load can only have come from the file.
    rootValues->values.number.value = 101;
    for (const char* name : {"delta", "alpha", "mid"}) {
        Container* child = new Container;
        child->Rename(name);
        root->AppendChild(child);
    }
    // Index 1 is "alpha", the second name appended above.
    Container* alpha = root->GetChild(1);
    Container* inner = AddNamedChild(alpha, "inner");
    auto* innerValues = static_cast<ValueComponent*>(inner->CreateComponent(ValueComponent::ClassName()));
    innerValues->values.label.value.AssignText("deep");
    // Differs from the default 0.5 and has an exact binary form, so the round trip adds no
    // rounding.
    innerValues->values.ratio.value = 0.25f;
    inner->GetInstance().layer.value = 8;
    // The sixth container of the tree. Saves and copies leave it out, so both give five.
    AddNamedChild(alpha, "EGuiDrawCall");
    return root;
}

}  // namespace

TEST_F(SceneFileTest, RoundTripKeepsNamesIdsValuesAndOrder) {
    std::unique_ptr<Container> scene = BuildScene();
    ASSERT_TRUE(scene->SaveToPath(FilePath("scene.fsf")));
    // Ids are read before the reset, as the objects that hold them are destroyed there.
    const uint64_t innerId = scene->FindByPath(BasicType::NamePath("alpha/inner"))->id;
    const uint64_t rootComponentId = scene->GetComponent(1)->id;
    const uint64_t sceneId = scene->id;
    // The source must be gone before the load: its ids are then free and the loaded objects can
    // take them over.
    scene.reset();

    std::unique_ptr<Container> fresh(NewRoot());
    ASSERT_TRUE(fresh->LoadFromPath(FilePath("scene.fsf")));
    EXPECT_EQ(fresh->id, sceneId);
    ASSERT_EQ(fresh->GetComponentCount(), 2);
    EXPECT_EQ(fresh->GetComponent(0)->GetClassName(), InternString("World"));
    // Slot and list position are separate indexes; here both lead to the World.
    EXPECT_EQ(fresh->GetComponentBySlot(1), fresh->GetComponent(0));
    auto* rootValues = static_cast<ValueComponent*>(fresh->GetComponent(1));
    EXPECT_EQ(rootValues->values.number.value, 101);
    EXPECT_EQ(rootValues->id, rootComponentId);
    ASSERT_EQ(fresh->GetChildCount(), 3);
    EXPECT_STREQ(fresh->GetChild(0)->GetName().GetText(), "delta");
    EXPECT_STREQ(fresh->GetChild(1)->GetName().GetText(), "alpha");
    EXPECT_STREQ(fresh->GetChild(2)->GetName().GetText(), "mid");
    Container* alpha = fresh->GetChild(1);
    ASSERT_EQ(alpha->GetChildCount(), 1);  // the draw-call container was not written
    Container* inner = alpha->GetChild(0);
    EXPECT_STREQ(inner->GetName().GetText(), "inner");
    EXPECT_EQ(inner->id, innerId);
    EXPECT_EQ(inner->GetInstance().layer.value, 8);
    // The root link must reach the nested container too, and point to the loaded root instead of
    // its direct parent "alpha".
    EXPECT_EQ(inner->GetRootContainer(), fresh.get());
    auto* innerValues = static_cast<ValueComponent*>(inner->GetComponent(0));
    EXPECT_STREQ(innerValues->values.label.value.GetText(), "deep");
    EXPECT_FLOAT_EQ(innerValues->values.ratio.value, 0.25f);
    EXPECT_EQ(innerValues->owner, inner);
    EXPECT_GE(innerValues->loads, 1);
    ASSERT_FALSE(innerValues->afterLoadOffsets.empty());
    // An offset of 0 goes with ids kept as saved; the prefab test expects a non-zero one.
    EXPECT_EQ(innerValues->afterLoadOffsets.back(), 0u);
    EXPECT_EQ(fresh->FindByPath(BasicType::NamePath("alpha/inner")), inner);
    // The id was free after the reset, so the lookup must find the new object.
    EXPECT_EQ(FindComponentById(innerId), inner);
}

TEST_F(SceneFileTest, DrawCallChildrenAreLeftOutOfCountAndRecords) {
    std::unique_ptr<Container> parent(NewRoot());
    AddNamedChild(parent.get(), "EGuiDrawCall");
    const std::vector<uint8_t> bytes = SaveToBytes(*parent);
    // Record: versions, the component record, no components, child count.
    int32_t childCount = -1;
    // The child count is the last field when no child follows, so it is read from the final four
    // bytes. memcpy is used because that position need not be aligned for an int32_t. Starting
    // from -1 keeps an unread value from passing as 0.
    std::memcpy(&childCount, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(childCount, 0);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("EGuiDrawCall"), std::string::npos);
}

TEST_F(SceneFileTest, NewerContainerRecordFails) {
    // The bytes 2, 0 are a little-endian 16-bit version of 2, one above the current 1. Nothing
    // follows, so the load has to fail on the version itself.
    std::vector<uint8_t> bytes = {2, 0};
    FileIO::MemFile memory;
    memory.Write(bytes.data(), 2);
    memory.Rewind();
    FileIO::Archive ar(&memory);
    Container target;
    EXPECT_FALSE(target.Load(ar));
    EXPECT_NE(std::string(ar.GetErrorText().GetText()).find("Program Component\\Container Line 749"),
              std::string::npos);
}

TEST_F(SceneFileTest, EmptyClassNameIsReportedWithThePreviousClass) {
    std::unique_ptr<Container> scene(NewRoot());
    scene->CreateComponent(ValueComponent::ClassName());
    // Placed between two ValueComponents: the one before supplies the "Last class" in the message,
    // and the one after shows that reading goes on.
    scene->AddComponent(new EmptyNamed);
    scene->CreateComponent(ValueComponent::ClassName());
    const std::vector<uint8_t> bytes = SaveToBytes(*scene);
    LogCapture log;
    std::unique_ptr<Container> fresh(NewRoot());
    EXPECT_FALSE(LoadFromBytes(*fresh, bytes)) << "a dropped record makes the load partial";
    const std::string expected = "ERROR ! Loading NULL className after Last class ValueComponent";
    EXPECT_EQ(log.CountLines(expected), 1);
    // CountAlerts compares the whole text while CountLines looks for a part, so the alert must be
    // exactly this sentence.
    EXPECT_EQ(log.CountAlerts(expected), 1);
    // Then treated as an unknown class with a bare record: the rest loads.
    EXPECT_EQ(log.CountAlerts("Cannot Create . Check the engine version."), 1);
    // Three records were written and the nameless one was dropped.
    EXPECT_EQ(fresh->GetComponentCount(), 2);
}

TEST_F(SceneFileTest, UnknownBareComponentIsSkippedAndTheRestLoads) {
    std::unique_ptr<Container> scene(NewRoot());
    scene->CreateComponent(ValueComponent::ClassName());
    scene->AddComponent(new BareStranger);
    auto* after = static_cast<ValueComponent*>(scene->CreateComponent(ValueComponent::ClassName()));
    // This value sits behind the unknown record, so it reads as 55 only if the skip ended on the
    // exact byte where the next record starts.
    after->values.number.value = 55;
    Container* child = AddNamedChild(scene.get(), "child");
    child->AddComponent(new BareStranger);
    AddNamedChild(child, "grandchild");
    const std::vector<uint8_t> bytes = SaveToBytes(*scene);

    LogCapture log;
    std::unique_ptr<Container> fresh(NewRoot());
    EXPECT_FALSE(LoadFromBytes(*fresh, bytes)) << "the two dropped records make the load partial";
    // One record was dropped in the root and one in "child"; the summary adds up the whole tree.
    EXPECT_EQ(log.CountLines("was partial: 2 records of unknown classes skipped"), 1);
    const std::string text = "Cannot Create BareStranger. Check the engine version.";
    EXPECT_EQ(log.CountLines(text), 2);
    EXPECT_EQ(log.CountAlerts(text), 2);
    ASSERT_EQ(fresh->GetComponentCount(), 2);
    // Saved as the third component, it moves up to index 1 because the dropped one leaves no gap.
    EXPECT_EQ(static_cast<ValueComponent*>(fresh->GetComponent(1))->values.number.value, 55);
    EXPECT_NE(fresh->FindByPath(BasicType::NamePath("child/grandchild")), nullptr);
    EXPECT_EQ(log.CountLines("stopped"), 0);
}

TEST_F(SceneFileTest, UnknownRecordWithOwnFieldsStopsThatContainerAndKeepsWhatWasLoaded) {
    std::unique_ptr<Container> scene(NewRoot());
    Container* first = AddNamedChild(scene.get(), "first");
    first->CreateComponent(ValueComponent::ClassName());
    // Its extra fields follow the component record, so the reader cannot tell where the next
    // component begins.
    first->AddComponent(new RichStranger);
    first->CreateComponent(ValueComponent::ClassName());
    // Children are written after the components, so this one lies behind the point where reading
    // stops.
    AddNamedChild(first, "lost");
    const std::vector<uint8_t> bytes = SaveToBytes(*scene);

    LogCapture log;
    std::unique_ptr<Container> fresh(NewRoot());
    EXPECT_FALSE(LoadFromBytes(*fresh, bytes));
    EXPECT_EQ(log.CountAlerts("Cannot Create RichStranger. Check the engine version."), 1);
    EXPECT_EQ(
        log.CountLines("Loading first stopped: the record of the unknown class RichStranger could not be "
                       "skipped"),
        1);
    // Nothing read past the lost position: no garbage classes were reported.
    EXPECT_EQ(log.alerts.size(), 1u);
    // "first" was attached before its components were read, so it stays in the tree with what it
    // had received.
    ASSERT_EQ(fresh->GetChildCount(), 1);
    Container* kept = fresh->GetChild(0);
    EXPECT_STREQ(kept->GetName().GetText(), "first");
    // Just the ValueComponent ahead of the unknown record; the one behind it is lost.
    EXPECT_EQ(kept->GetComponentCount(), 1);
    EXPECT_EQ(kept->GetChildCount(), 0);
}

TEST_F(SceneFileTest, UnknownChildClassIsSkippedWithItsName) {
    std::unique_ptr<Container> scene(NewRoot());
    AddNamedChild(scene.get(), "odd");
    AddNamedChild(scene.get(), "plain");
    std::vector<uint8_t> bytes = SaveToBytes(*scene);
    // Rename the first child's class "Container" to "Mystery!!" (same length keeps the record).
    std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find("Container");
    ASSERT_NE(at, std::string::npos);
    // Writes the nine letters without a closing zero, so the length and every later offset stay as
    // they were.
    std::memcpy(&bytes[at], "Mysteryyy", 9);

    LogCapture log;
    std::unique_ptr<Container> fresh(NewRoot());
    EXPECT_FALSE(LoadFromBytes(*fresh, bytes)) << "the dropped child makes the load partial";
    // The test does not assume which child the patched bytes belong to. It takes the survivor and
    // expects the message to name the other: if "plain" is left, "odd" was skipped.
    const std::string first = fresh->GetChildCount() > 0 ? fresh->GetChild(0)->GetName().GetText() : "";
    const std::string skipped = first == "odd" ? "plain" : "odd";
    const std::string expected = "Cannot Create Mysteryyy : " + skipped + ". Check the engine version.";
    EXPECT_EQ(log.CountLines(expected), 1);
    EXPECT_EQ(log.CountAlerts(expected), 1);
    EXPECT_EQ(fresh->GetChildCount(), 1);
}

TEST_F(SceneFileTest, LoadReplacesComponentsAndAddsChildren) {
    std::unique_ptr<Container> scene = BuildScene();
    // Saved here because the source scene is reset before the comparison.
    const uint64_t savedWorldId = scene->GetComponentBySlot(1)->GetId();
    ASSERT_TRUE(scene->SaveToPath(FilePath("scene.fsf")));
    scene.reset();  // its ids are free: the file's objects keep them
    std::unique_ptr<Container> target(NewRoot());
    target->CreateComponent(ValueComponent::ClassName());
    target->CreateComponent(ValueComponent::ClassName());
    const uint64_t replacedWorldId = target->CreateComponent(InternString("World"))->GetId();
    AddNamedChild(target.get(), "existing");
    // Counts the target's three components. The load removes those and brings World,
    // ValueComponent and the ValueComponent in "inner", so the number comes out the same.
    const int live = LiveComponentCount;
    ASSERT_TRUE(target->LoadFromPath(FilePath("scene.fsf")));
    EXPECT_EQ(target->GetComponentCount(), 2);
    EXPECT_EQ(LiveComponentCount, live);  // three removed, two at the top and one in "inner" loaded
    // The world now is the file's: identified by id (a freed object's address may be reused).
    ASSERT_NE(target->GetComponentBySlot(1), nullptr);
    EXPECT_EQ(target->GetComponentBySlot(1)->GetId(), savedWorldId);
    EXPECT_NE(target->GetComponentBySlot(1)->GetId(), replacedWorldId);
    // The replaced World must also leave the id lookup, or a stored id would lead to a destroyed
    // object.
    EXPECT_EQ(FindComponentById(replacedWorldId), nullptr);
    // The one existing child stays and the file's three are added; components are replaced,
    // children are not.
    EXPECT_EQ(target->GetChildCount(), 4);
    EXPECT_NE(target->FindByPath(BasicType::NamePath("existing")), nullptr);
    EXPECT_NE(target->FindByPath(BasicType::NamePath("alpha/inner")), nullptr);
}

TEST_F(SceneFileTest, LoadFromPathReportsBatchesOnce) {
    std::unique_ptr<Container> scene = BuildScene();
    ASSERT_TRUE(scene->SaveToPath(FilePath("scene.fsf")));
    // Counted through the callbacks' own context, so that a run again starts from 0.
    int structure = 0, renamed = 0;
    // The address of the counter serves both as the context passed to the callback and as the key
    // for Remove. Both callbacks have to be removed before the counters go out of scope.
    StructureChangedCallbacks.Add(&structure, [](void* count, ComponentBase*) {
        ++*static_cast<int*>(count);
        return true;
    });
    ObjectRenamedCallbacks.Add(&renamed, [](void* count, ComponentBase*) {
        ++*static_cast<int*>(count);
        return true;
    });
    std::unique_ptr<Container> fresh(NewRoot());
    EXPECT_TRUE(fresh->LoadFromPath(FilePath("scene.fsf")));
    // A load of a missing file fails, yet it still closes its batch and reports once.
    EXPECT_FALSE(fresh->LoadFromPath(FilePath("missing.fsf")));
    StructureChangedCallbacks.Remove(&structure);
    ObjectRenamedCallbacks.Remove(&renamed);
    // Two loads with one report each, although the first one brought in several containers.
    EXPECT_EQ(structure, 2);
    EXPECT_EQ(renamed, 2);
    // Both depth counters must be back at 0 after the failed load as well; a leftover level would
    // carry over into later tests.
    EXPECT_EQ(LoadBatchDepth, 0);
    EXPECT_EQ(SelectionBatchDepth, 0);
}

TEST_F(SceneFileTest, PendingNewEmptiesChildrenAndKeepsTheWorld) {
    std::unique_ptr<Container> root = BuildScene();
    ContainerComponent* world = root->GetComponentBySlot(1);
    FileIO::Path request;
    // A request text instead of a file path: it asks for an empty scene, so no file is needed.
    request.SetText("<new>");
    root->SetPendingLoad(request);
    EXPECT_TRUE(root->ProcessPendingLoad());
    EXPECT_EQ(root->GetChildCount(), 0);
    // Compares the pointer, so the World must be the same object and not a new one of the same
    // class.
    EXPECT_EQ(root->GetComponentBySlot(1), world);
    // The first call used up the request, so the second has nothing to do and answers false.
    EXPECT_FALSE(root->ProcessPendingLoad());
}

TEST_F(SceneFileTest, PendingLoadReadsTheFileOnce) {
    std::unique_ptr<Container> scene = BuildScene();
    ASSERT_TRUE(scene->SaveToPath(FilePath("scene.fsf")));
    std::unique_ptr<Container> root(NewRoot());
    root->SetPendingLoad(FilePath("scene.fsf"));
    // Setting the request only stores it; the tree changes when it is processed.
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_TRUE(root->ProcessPendingLoad());
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_FALSE(root->ProcessPendingLoad());
    // A load adds children to those present, so a second read of the file would have given 6.
    EXPECT_EQ(root->GetChildCount(), 3);
}

TEST_F(SceneFileTest, PrefabLoadsWithFreshIdsAndFailureLeavesNoChild) {
    std::unique_ptr<Container> scene = BuildScene();
    ASSERT_TRUE(scene->SaveToPath(FilePath("prefab.fsf")));
    std::unique_ptr<Container> root(NewRoot());
    // The source scene is still alive and holds the saved ids, so the prefab has to be given
    // others.
    Container* prefab = root->LoadChildFromFile(FilePath("prefab.fsf"));
    ASSERT_NE(prefab, nullptr);
    EXPECT_NE(prefab->id, scene->id);
    EXPECT_EQ(prefab->GetChildCount(), 3);
    auto* values = static_cast<ValueComponent*>(prefab->GetComponent(1));
    ASSERT_FALSE(values->afterLoadOffsets.empty());
    // The offset passed to AfterLoad is non-zero when ids were shifted, the counterpart of the 0
    // seen after a plain load.
    EXPECT_NE(values->afterLoadOffsets.back(), 0u);
    EXPECT_EQ(root->LoadChildFromFile(FilePath("absent.fsf")), nullptr);
    EXPECT_EQ(root->LoadChildFromFile(FileIO::Path()), nullptr);
    // One successful prefab and two failures: a child made for a failed load must not stay behind.
    EXPECT_EQ(root->GetChildCount(), 1);
}

TEST_F(SceneFileTest, CopiesGetFreshIds) {
    std::unique_ptr<Container> scene = BuildScene();
    std::unique_ptr<Container> root(NewRoot());
    Container* copy = root->InstantiateFrom(scene.get());
    ASSERT_NE(copy, nullptr);
    // Holds the ids of containers and components together, so a copy's id may not match either
    // kind in the source.
    std::set<uint64_t> sourceIds;
    // An explicit stack walks the whole tree. The visiting order does not matter, as ids are only
    // collected here and looked up below.
    std::vector<Container*> stack = {scene.get()};
    while (!stack.empty()) {
        Container* node = stack.back();
        stack.pop_back();
        sourceIds.insert(node->id);
        for (int i = 0; i < node->GetComponentCount(); ++i)
            sourceIds.insert(node->GetComponent(i)->id);
        for (int i = 0; i < node->GetChildCount(); ++i)
            stack.push_back(node->GetChild(i));
    }
    stack = {copy};
    int copied = 0;
    while (!stack.empty()) {
        Container* node = stack.back();
        stack.pop_back();
        EXPECT_EQ(sourceIds.count(node->id), 0u);
        ++copied;
        for (int i = 0; i < node->GetComponentCount(); ++i)
            EXPECT_EQ(sourceIds.count(node->GetComponent(i)->id), 0u);
        for (int i = 0; i < node->GetChildCount(); ++i)
            stack.push_back(node->GetChild(i));
    }
    // The copy itself, "delta", "alpha", "mid" and "inner"; the source's "EGuiDrawCall" is not
    // copied.
    EXPECT_EQ(copied, 5);
    // The root link is that of the tree the copy was put into, not the copy itself.
    EXPECT_EQ(copy->FindByPath(BasicType::NamePath("alpha/inner"))->GetRootContainer(), root.get());
    EXPECT_EQ(root->InstantiateFrom(nullptr), nullptr);
}

TEST_F(SceneFileTest, MergeAddsTheFilesChildrenOnlyOnce) {
    std::unique_ptr<Container> scene = BuildScene();
    ASSERT_TRUE(scene->SaveToPath(FilePath("part.fsf")));
    std::unique_ptr<Container> root(NewRoot());
    ContainerComponent* world = root->CreateComponent(InternString("World"));
    AddNamedChild(root.get(), "existing");
    ASSERT_TRUE(root->MergeFromFile(FilePath("part.fsf")));
    // The container's own components stay: only a temporary container read the file.
    ASSERT_EQ(root->GetComponentCount(), 1);
    // The file holds a World too, so the same pointer shows that the merge did not swap in the
    // file's one.
    EXPECT_EQ(root->GetComponent(0), world);
    // One existing child plus the file's three.
    ASSERT_EQ(root->GetChildCount(), 4);
    // After the container's own, in the file's order.
    const char* names[] = {"existing", "delta", "alpha", "mid"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(root->GetChild(i)->GetName().GetText(), names[i]) << i;
    Container* inner = root->FindByPath(BasicType::NamePath("alpha/inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetRootContainer(), root.get());
    // From "inner" up through "alpha" to the new root: the moved children hang on the root
    // directly, with no temporary container left between.
    EXPECT_EQ(inner->GetParentContainer()->GetParentContainer(), root.get());
    EXPECT_FALSE(root->MergeFromFile(FilePath("absent.fsf")));
    EXPECT_EQ(root->GetChildCount(), 4);
    EXPECT_EQ(LoadBatchDepth, 0);
    EXPECT_EQ(SelectionBatchDepth, 0);
}

// One frame as the frame driver runs it: the script step (deletion deferred) asks for a scene by
// the World's id and removes a container; the pending load follows the script step, and the
// removed container ends before the load replaces the scene it was removed from.
TEST_F(SceneFileTest, ScriptRequestsRunInFrameOrder) {
    std::unique_ptr<Container> scene = BuildScene();
    ASSERT_TRUE(scene->SaveToPath(FilePath("next.fsf")));
    std::unique_ptr<Container> root(NewRoot());
    ContainerComponent* world = root->CreateComponent(InternString("World"));
    Container* old = AddNamedChild(root.get(), "old");
    // The root's child count when old was destroyed; -1 while it stands.
    struct Watch {
        Container* root;
        int childrenThen = -1;
    } watch{root.get()};
    // The context points to a local that is destroyed before root, so "old" has to end while the
    // test is still running, which the pending load brings about.
    old->destroyedCallbacks.Add(&watch, [](void* context, Container*) {
        Watch* seen = static_cast<Watch*>(context);
        seen->childrenThen = seen->root->GetChildCount();
        return true;
    });

    // While this is false, a removed container is detached but its destruction is put off. It is
    // set back to true right after the removal, as the flag outlives this test.
    DataCollection::ImmediateDelete = false;  // the script step
    auto* found = static_cast<ContainerComponent*>(FindComponentById(world->id));
    ASSERT_EQ(found, world);
    // The owner of the World is the root, so the request lands on the container that is processed
    // below.
    found->owner->SetPendingLoad(FilePath("next.fsf"));  // what the World's LoadScene does
    root->RemoveChildAt(root->IndexOfChild(old));
    DataCollection::ImmediateDelete = true;

    EXPECT_EQ(root->GetChildCount(), 0);
    // Detached at once, as the count of 0 shows, but not yet destroyed: the callback has not run.
    EXPECT_EQ(watch.childrenThen, -1);
    EXPECT_TRUE(root->ProcessPendingLoad());
    EXPECT_EQ(root->GetChildCount(), 3);
    // Deleted during the frame, it ended in the scene it was deleted from, before the next one loaded.
    EXPECT_EQ(watch.childrenThen, 0);
    // The list of put-off removals must be empty, so that nothing is destroyed a second time.
    EXPECT_EQ(RemovedContainers().GetCount(), 0);
}

// The World's AppendScene, and the container lookups the script bindings make by id.
TEST_F(SceneFileTest, ScriptFacingContainerOperations) {
    std::unique_ptr<Container> scene = BuildScene();
    ASSERT_TRUE(scene->SaveToPath(FilePath("part.fsf")));
    std::unique_ptr<Container> root(NewRoot());
    ContainerComponent* world = root->CreateComponent(InternString("World"));
    // The lookup returns the common base type; the cast is valid because the id was taken from a
    // known World.
    auto* worldById = static_cast<ContainerComponent*>(FindComponentById(world->id));
    ASSERT_TRUE(worldById->owner->MergeFromFile(FilePath("part.fsf")));
    EXPECT_EQ(root->GetComponentBySlot(1), world);
    auto* container = static_cast<Container*>(FindComponentById(root->id));
    ASSERT_EQ(container, root.get());
    // FindContainer takes the script's text as it stands, without normalising it.
    EXPECT_NE(container->FindByPath(BasicType::NamePath(BasicType::String("alpha/inner"))), nullptr);
    // The same path with a backslash finds nothing, so callers have to pass forward slashes.
    EXPECT_EQ(container->FindByPath(BasicType::NamePath(BasicType::String("alpha\\inner"))), nullptr);
    // "inner" lies below "alpha", so the search has to go deeper than the direct children.
    EXPECT_NE(container->FindDescendantByName("inner", false), nullptr);
    Container* prefab = container->LoadChildFromFile(FilePath("part.fsf"));
    ASSERT_NE(prefab, nullptr);
    // The new ids must be known to the lookup straight away, since scripts reach containers
    // through it.
    EXPECT_EQ(FindComponentById(prefab->id), prefab);
    // The source is itself a child of the container that receives the copy, so the source and its
    // copy end up side by side.
    Container* copy = container->InstantiateFrom(prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(FindComponentById(copy->id), copy);
}
