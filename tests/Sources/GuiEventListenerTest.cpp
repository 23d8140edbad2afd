// The event listener: each pointer event reaches its callback with the listener's own container,
// empty callbacks do nothing, every listener of a container hears every event, and the record
// keeps the listener but none of its callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Scene/WorldTestSupport.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventListener.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "GuiRecordTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiEventListener;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// What a callback saw: the container and the argument as text.
struct Heard {
    // The recording callback writes its own fixed name here, so a callback reached by the wrong
    // event shows up under a name that differs from the row's.
    std::string event;
    Container* container;
    // Events that hand their callback nothing but the container leave this empty.
    std::string argument;
};

// One row per event: installs a recording callback and raises the event with a known argument.
struct EventRow {
    const char* event;
    // The installed callback keeps a reference to the vector, so the vector must stay alive for as
    // long as events may be raised on the listener.
    std::function<void(EGuiEventListener&, std::vector<Heard>&)> install;
    // The second parameter matters only to the drag-over, drag-out and drop rows; the others
    // ignore it.
    std::function<void(EGuiEventListener&, Container* dragged)> raise;
    std::string expectedArgument;  // "dragged" stands for the dragged container
};

// There are fourteen rows, one for each callback. ReservedEventA, OnMoveBy and ReservedEventD,
// which RaiseAll also calls, have no row because no callback is recorded for them.
std::vector<EventRow> EventRows() {
    using Vec2 = Math3D::Vector2;
    return {
        {"OnClick",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onClick = [&out](Container* c) { out.push_back({"OnClick", c, ""}); };
         },
         [](EGuiEventListener& l, Container*) { l.OnClick(); }, ""},
        {"OnDoubleClick",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onDoubleClick = [&out](Container* c) { out.push_back({"OnDoubleClick", c, ""}); };
         },
         [](EGuiEventListener& l, Container*) { l.OnDoubleClick(); }, ""},
        {"OnHover",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onHover = [&out](Container* c, bool b) {
                 out.push_back({"OnHover", c, b ? "true" : "false"});
             };
         },
         [](EGuiEventListener& l, Container*) { l.OnHover(true); }, "true"},
        {"OnPress",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             // The row raises this event with false where the hover and select rows use true, so a
             // flag that was fixed instead of passed on would be noticed.
             l.onPress = [&out](Container* c, bool b) {
                 out.push_back({"OnPress", c, b ? "true" : "false"});
             };
         },
         [](EGuiEventListener& l, Container*) { l.OnPress(false); }, "false"},
        {"OnSelect",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onSelect = [&out](Container* c, bool b) {
                 out.push_back({"OnSelect", c, b ? "true" : "false"});
             };
         },
         [](EGuiEventListener& l, Container*) { l.OnSelect(true); }, "true"},
        {"OnScroll",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onScroll = [&out](Container* c, float f) {
                 // Both the callback and the expected text use std::to_string, so -2.5 reads
                 // "-2.500000" on each side and the comparison does not depend on how floats are
                 // formatted.
                 out.push_back({"OnScroll", c, std::to_string(f)});
             };
         },
         [](EGuiEventListener& l, Container*) { l.OnScroll(-2.5f); }, std::to_string(-2.5f)},
        {"OnDragStart",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onDragStart = [&out](Container* c) { out.push_back({"OnDragStart", c, ""}); };
         },
         [](EGuiEventListener& l, Container*) { l.OnDragStart(); }, ""},
        {"OnDrag",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onDrag = [&out](Container* c, Vec2 v) {
                 // The movement 3, -4 becomes "3.000000,-4.000000"; the two parts differ, so
                 // swapped coordinates would not match.
                 out.push_back({"OnDrag", c, std::to_string(v.x) + "," + std::to_string(v.y)});
             };
         },
         [](EGuiEventListener& l, Container*) {
             // The event takes a pointer while the callback gets the vector by value, so a local
             // that lives through the call is enough.
             const Vec2 movement(3.0f, -4.0f);
             l.OnDrag(&movement);
         },
         std::to_string(3.0f) + "," + std::to_string(-4.0f)},
        {"OnDragOver",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             // The event is given the dragged container, but the callback has only one container
             // parameter, and the test expects the listener's own there.
             l.onDragOver = [&out](Container* c) { out.push_back({"OnDragOver", c, ""}); };
         },
         [](EGuiEventListener& l, Container* dragged) { l.OnDragOver(dragged); }, ""},
        {"OnDragOut",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onDragOut = [&out](Container* c) { out.push_back({"OnDragOut", c, ""}); };
         },
         [](EGuiEventListener& l, Container* dragged) { l.OnDragOut(dragged); }, ""},
        {"OnDragEnd",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onDragEnd = [&out](Container* c) { out.push_back({"OnDragEnd", c, ""}); };
         },
         [](EGuiEventListener& l, Container*) { l.OnDragEnd(); }, ""},
        {"OnDrop",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onDrop = [&out](Container* c, Container* d) {
                 // Any container that is not null is written as "dragged"; the first parameter is
                 // compared separately, with the listener's container.
                 out.push_back({"OnDrop", c, d != nullptr ? "dragged" : "none"});
             };
         },
         [](EGuiEventListener& l, Container* dragged) { l.OnDrop(dragged); }, "dragged"},
        {"ReservedEventB",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onReservedB = [&out](Container* c, int32_t v) {
                 // A negative number shows that the sign survives the way to the callback.
                 out.push_back({"ReservedEventB", c, std::to_string(v)});
             };
         },
         [](EGuiEventListener& l, Container*) { l.ReservedEventB(-7); }, "-7"},
        {"ReservedEventC",
         [](EGuiEventListener& l, std::vector<Heard>& out) {
             l.onReservedC = [&out](Container* c, bool b) {
                 out.push_back({"ReservedEventC", c, b ? "true" : "false"});
             };
         },
         [](EGuiEventListener& l, Container*) { l.ReservedEventC(true); }, "true"},
    };
}

// Every event, through the base object's operations, as the pointer processing calls them.
void RaiseAll(Gui::EGuiBaseObject& object, Container* dragged) {
    // One local vector serves both the drag and the move event; it has to live only until this
    // function returns.
    const Math3D::Vector2 movement(1.0f, 1.0f);
    object.OnClick();
    object.OnDoubleClick();
    // This operation has no callback on the listener, so calling it must add nothing to what the
    // tests record.
    object.ReservedEventA();
    object.OnHover(true);
    object.OnPress(true);
    object.OnSelect(true);
    object.OnScroll(1.0f);
    object.OnDragStart();
    object.OnDrag(&movement);
    object.OnDragOver(dragged);
    object.OnDragOut(dragged);
    object.OnDragEnd();
    object.OnDrop(dragged);
    object.ReservedEventB(1);
    object.ReservedEventC(true);
    object.OnMoveBy(&movement);
    object.ReservedEventD(1);
}

std::vector<uint8_t> SavedListener(EGuiEventListener& listener) {
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    // This is EXPECT rather than ASSERT because a fatal assertion can be used only in a function
    // returning void.
    EXPECT_TRUE(listener.Save(ar));
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    // Saving leaves the position at the end of the record, so without the rewind the read would
    // not start at its first byte.
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

class GuiEventListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are reset before the module is initialised, and again in TearDown, so each
        // test starts from the same state.
        Globals::Reset();
        Gui::EGuiModuleInit();
        holder = scene.Child();
        dragged = scene.Child();
    }
    void TearDown() override {
        // The containers leave the scene before the globals are reset. The scene itself is a
        // member and is destroyed only after TearDown.
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }
    EGuiEventListener* AddListener() {
        // The cast gives null when no component was made or it has another class, which is why the
        // tests assert the result before using it.
        return dynamic_cast<EGuiEventListener*>(holder->CreateComponent(EngineNames::EGuiEventListener));
    }

    WorldTest::WorldScene scene;
    // Both containers are children of the scene's root and are only pointed to here. The listeners
    // go on the holder, while the dragged one serves as the argument of drag events.
    Container* holder = nullptr;
    Container* dragged = nullptr;
};

}  // namespace

TEST_F(GuiEventListenerTest, EachEventReachesOnlyItsCallbackWithTheListenersContainer) {
    EGuiEventListener* listener = AddListener();
    ASSERT_NE(listener, nullptr);
    // Earlier rows' callbacks stay installed: a wrongly wired event shows up as a second entry.
    std::vector<Heard> heard;
    for (const EventRow& row : EventRows()) {
        SCOPED_TRACE(row.event);
        // The vector is emptied but the callbacks stay, and they refer to this same vector, so the
        // count below covers just the event raised in this round.
        heard.clear();
        row.install(*listener, heard);
        row.raise(*listener, dragged);
        // This has to be fatal, because the checks below read the first entry.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].event, row.event);
        EXPECT_EQ(heard[0].container, holder) << "the listener's own container, never the dragged one";
        EXPECT_EQ(heard[0].argument, row.expectedArgument);
    }
}

TEST_F(GuiEventListenerTest, EventsWithEmptyCallbacksDoNothing) {
    EGuiEventListener* listener = AddListener();
    ASSERT_NE(listener, nullptr);
    std::vector<Heard> heard;
    listener->onClick = [&heard](Container* c) { heard.push_back({"OnClick", c, ""}); };
    // RaiseAll makes seventeen calls and only the click has a callback, so exactly one entry may
    // appear and the other sixteen calls must return quietly.
    RaiseAll(*listener, dragged);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, "OnClick");
}

TEST_F(GuiEventListenerTest, TwoListenersOnOneContainerBothHearEveryEvent) {
    EGuiEventListener* first = AddListener();
    EGuiEventListener* second = AddListener();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Creating the component a second time must add another listener instead of handing back the
    // first; otherwise the counts below would prove nothing.
    ASSERT_NE(first, second);
    // Each listener records into its own vector, so an event that reached only one of them, or one
    // of them twice, shows in the counts.
    std::vector<Heard> firstHeard, secondHeard;
    for (const EventRow& row : EventRows()) {
        row.install(*first, firstHeard);
        row.install(*second, secondHeard);
    }
    // As the pointer processing sends an event: to every GUI object of the container in order.
    for (Gui::EGuiBaseObject* object : Gui::GetComponents<Gui::EGuiBaseObject>(holder)) {
        // The loop sees the listeners as base objects, so the calls reach them through the base
        // class's operations.
        RaiseAll(*object, dragged);
    }
    // Fourteen is the number of rows in EventRows: every callback is heard once, and the three
    // operations without a callback add nothing.
    EXPECT_EQ(firstHeard.size(), 14u);
    EXPECT_EQ(secondHeard.size(), 14u);
    // Lookups by other components find the first only.
    EXPECT_EQ(Gui::GetOrCreateEventListener(holder), first);
}

TEST_F(GuiEventListenerTest, LookupCreatesAListenerOnlyWhenTheContainerHasNone) {
    EGuiEventListener* made = Gui::GetOrCreateEventListener(holder);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->owner, holder);
    // A second lookup returns the listener made by the first, and the count below confirms that
    // the container still holds just one.
    EXPECT_EQ(Gui::GetOrCreateEventListener(holder), made);
    EXPECT_EQ(Gui::GetComponents<EGuiEventListener>(holder).size(), 1u);
    EXPECT_TRUE(made->IsKindOf(BasicType::InternString("EGuiBaseObject")));
    // Kinds reach beyond the direct base: the listener also counts as a RigidMesh, whose record
    // follows its own version when it is saved.
    EXPECT_TRUE(EGuiEventListener::IsKindOfClass(BasicType::InternString("RigidMesh")));
    EXPECT_EQ(made->GetClassName(), BasicType::InternString("EGuiEventListener"));
}

TEST_F(GuiEventListenerTest, ReloadedListenerKeepsItsRecordButNoCallbacks) {
    EGuiEventListener* listener = AddListener();
    ASSERT_NE(listener, nullptr);
    int clicks = 0;
    listener->onClick = [&clicks](Container*) { ++clicks; };
    // Both callbacks raise the same counter, so a single comparison with zero at the end covers
    // the click and the drop.
    listener->onDrop = [&clicks](Container*, Container*) { ++clicks; };
    // The record is taken while the callbacks are set, so their absence after loading shows that
    // they are not part of it.
    const std::vector<uint8_t> bytes = SavedListener(*listener);
    ASSERT_GE(bytes.size(), 4u);
    // Each version takes two bytes with the low one first: 1, 0 is version 1 and 2, 0 is version
    // 2.
    EXPECT_EQ(bytes[0], 1);  // the listener's own version first
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 2);  // then the rigid mesh's record
    EXPECT_EQ(bytes[3], 0);

    // This call comes after saving and before loading; the id it returns is the one the loaded
    // listener must end up with.
    const uint64_t storedId = TestSupport::FreeStoredId(*listener);
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    Container* other = scene.Child();
    auto* loaded = dynamic_cast<EGuiEventListener*>(other->CreateComponent(EngineNames::EGuiEventListener));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Load(ar));
    EXPECT_EQ(memory.Tell(), memory.GetSize()) << "the whole record is read";
    EXPECT_EQ(loaded->id, storedId);
    EXPECT_FALSE(loaded->onClick);
    EXPECT_FALSE(loaded->onDrop);
    // All events are raised on the loaded listener, the click and the drop among them, so a
    // callback that had come along would have moved the counter.
    RaiseAll(*loaded, dragged);
    EXPECT_EQ(clicks, 0);
}

TEST_F(GuiEventListenerTest, NewerRecordVersionFailsNamingItsSource) {
    // This listener belongs to no container; saving and loading its record do not need one.
    EGuiEventListener listener;
    std::vector<uint8_t> bytes = SavedListener(listener);
    ASSERT_GE(bytes.size(), 2u);
    // Only the low byte of the listener's own version changes, from 1 to 2; the rest of the record
    // stays as it was saved, so the version alone must make the load fail.
    bytes[0] = 2;
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    EGuiEventListener loaded;
    EXPECT_FALSE(loaded.Load(ar));
    const std::string error = ar.GetErrorText().GetText();
    // The error text is matched literally, line number included, so changing that message breaks
    // this test. The doubled backslash stands for a single one in the text.
    EXPECT_NE(error.find("Program Sources\\EGuiEventListener Line 75"), std::string::npos) << error;
}
