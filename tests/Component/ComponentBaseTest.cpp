/*
 * Checks how components store and load their records, find their property groups, name their
 * classes and announce construction, destruction and selection. The record tests save a live
 * object or build the bytes by hand, load them into another object and compare values and id. In a
 * version 2 record the id follows the groups, so a group skipped by the wrong length would spoil
 * the id as well. Callback lists and the live count outlast a single test, so tests take their
 * callbacks off again and compare the count with a starting value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ComponentArchivable.h"
#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/LinkableManager.h"
#include "SceneTestSupport.h"

using namespace SceneTest;

namespace {

// Writes record bytes by hand, as older or newer engines left them.
struct ComponentRecordBytes {
    std::vector<uint8_t> data;
    ComponentRecordBytes& U8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    ComponentRecordBytes& U16(uint16_t v) { return Raw(&v, 2); }
    ComponentRecordBytes& I32(int32_t v) { return Raw(&v, 4); }
    ComponentRecordBytes& U64(uint64_t v) { return Raw(&v, 8); }
    // The length leaves out the closing zero, though that byte is written: "Number" gives the
    // length 6 and then 7 bytes.
    ComponentRecordBytes& Text(const char* text) {
        I32(static_cast<int32_t>(std::strlen(text)));
        return Raw(text, std::strlen(text) + 1);
    }
    ComponentRecordBytes& Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    // A group record (version 4) holding one int value.
    ComponentRecordBytes& IntGroup(const char* property, int32_t value) {
        // The group's head, then one property. For "Number" that is 7 + 28 = 35 bytes, which a
        // reader has to pass exactly to reach what follows.
        U16(4).U8(1).I32(1);
        U8(0).Text(property).I32(0).I32(1).I32(4).I32(value);
        return *this;
    }
};

class Hidden : public PropertyGroup {
public:
    explicit Hidden(const char* groupName, bool isHidden) {
        name = InternString(groupName);
        hidden = isHidden;
    }
};

class WithDynamicGroups : public ContainerComponent {
public:
    WithDynamicGroups()
        : hiddenOwn("HiddenOwn", true), dynamicA("DynamicA", false), dynamicB("DynamicB", true) {
        AddPropertyGroup(&hiddenOwn);
    }
    // DynamicB, the hidden one, goes in first, so that the visible index and the full index of
    // DynamicA differ: 1 against 3.
    bool CollectDynamicPropertyGroups(PropertyGroupArray& groups) override {
        groups.Add(&dynamicB);
        groups.Add(&dynamicA);
        return true;
    }
    Hidden hiddenOwn, dynamicA, dynamicB;
};

// A group named "Other", then three groups of one name, as a skeleton component holds its bodies.
class RepeatedGroups : public ContainerComponent {
public:
    RepeatedGroups() {
        // Without a name of its own this group would share that of the three below and, being
        // added first, take the first stored TestValues record.
        other.name = InternString("Other");
        AddPropertyGroup(&other);
        for (ValueGroup& group : groups) {
            group.owner = this;
            AddPropertyGroup(&group);
        }
    }
    ValueGroup other;
    ValueGroup groups[3];
};

int selectionCalls = 0;
ComponentBase* lastSelected = nullptr;
bool CountSelection(void*, ComponentBase* object) {
    ++selectionCalls;
    lastSelected = object;
    return true;
}

}  // namespace

TEST(ComponentBaseTest, RecordRoundTripKeepsValuesAndId) {
    RegisterTestClasses();
    auto source = std::make_unique<ValueComponent>();
    source->values.number.value = 42;
    source->values.label.value.AssignText("changed");
    const std::vector<uint8_t> bytes = SaveToBytes(*source);
    uint16_t version = 0;
    std::memcpy(&version, bytes.data(), 2);
    EXPECT_EQ(version, 2);
    const uint64_t sourceId = source->id;
    source.reset();  // the stored id is free: the load keeps it

    ValueComponent target;
    ASSERT_TRUE(LoadFromBytes(target, bytes));
    EXPECT_EQ(target.values.number.value, 42);
    EXPECT_STREQ(target.values.label.value.GetText(), "changed");
    EXPECT_EQ(target.id, sourceId);
}

// Number is set to 3, which differs from its default of 7, so an unwanted reset to the default
// would be noticed as well.
TEST(ComponentBaseTest, VersionZeroRecordLoadsNothing) {
    ValueComponent target;
    target.values.number.value = 3;
    const uint64_t id = target.id;
    EXPECT_TRUE(LoadFromBytes(target, ComponentRecordBytes().U16(0).data));
    EXPECT_EQ(target.values.number.value, 3);
    EXPECT_EQ(target.id, id);
}

// A version 1 record ends after its groups with no id, so the target has to keep the one its
// constructor gave it.
TEST(ComponentBaseTest, VersionOneRecordLoadsGroupsAndKeepsConstructorId) {
    ValueComponent target;
    const uint64_t id = target.id;
    ComponentRecordBytes record;
    record.U16(1).I32(1).Text("TestValues").IntGroup("Number", 99);
    EXPECT_TRUE(LoadFromBytes(target, record.data));
    EXPECT_EQ(target.values.number.value, 99);
    EXPECT_EQ(target.id, id);
}

// Version 3 is one above the current 2. The empty group list and the id make the record otherwise
// complete, so the version is the reason it fails.
TEST(ComponentBaseTest, NewerRecordFailsNamingSourceAndLine) {
    ValueComponent target;
    FileIO::MemFile memory;
    ComponentRecordBytes record;
    record.U16(3).I32(0).U64(5);
    memory.Write(record.data.data(), static_cast<int32_t>(record.data.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    EXPECT_FALSE(target.Load(ar));
    const std::string error = ar.GetErrorText().GetText();
    EXPECT_NE(error.find("Get Latest Engine for Read Object Version 3(current 2)"), std::string::npos)
        << error;
    EXPECT_NE(error.find("Program Component\\ComponentBase Line 289"), std::string::npos) << error;
}

// The file is empty, so version 7 has to be refused before anything is read. The line number
// differs from the one Load reports, which tells the two checks apart.
TEST(ComponentBaseTest, LoadAfterVersionReportsItsOwnLine) {
    ValueComponent target;
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    EXPECT_FALSE(target.LoadAfterVersion(7, ar));
    EXPECT_NE(std::string(ar.GetErrorText().GetText()).find("Line 350"), std::string::npos);
}

TEST(ComponentBaseTest, ArchivableRecordVersionIsCheckedFirst) {
    ComponentArchivable target;
    FileIO::MemFile memory;
    ComponentRecordBytes record;
    // The two version bytes are the whole record, so an error naming ComponentArchivable shows
    // that its own version is checked before more is read.
    record.U16(2);
    memory.Write(record.data.data(), 2);
    memory.Rewind();
    FileIO::Archive ar(&memory);
    EXPECT_FALSE(target.Load(ar));
    EXPECT_NE(
        std::string(ar.GetErrorText().GetText()).find("Program Component\\ComponentArchivable Line 133"),
        std::string::npos);
    ComponentArchivable empty;
    EXPECT_TRUE(LoadFromBytes(empty, ComponentRecordBytes().U16(0).data));
}

// The object has one TestValues group. The first stored value, 1, is kept, the second group is
// passed over, and the id 0x1234 behind it is still read from the right place.
TEST(ComponentBaseTest, ASecondGroupOfANameTheObjectLacksIsSkipped) {
    ValueComponent target;
    ComponentRecordBytes record;
    record.U16(2).I32(2).Text("TestValues").IntGroup("Number", 1).Text("TestValues").IntGroup("Number", 2);
    record.U64(0x1234);
    EXPECT_TRUE(LoadFromBytes(target, record.data));
    EXPECT_EQ(target.values.number.value, 1);
    EXPECT_EQ(target.id, 0x1234u);
}

// The n-th stored group of a name fills the n-th own group of that name; a record with fewer fills
// the first ones, one with more skips the rest, and a group of another name between them is its own.
TEST(ComponentBaseTest, EachStoredGroupOfANameLoadsIntoItsOwnGroupOfThatName) {
    struct Case {
        std::vector<int32_t> stored;
        std::vector<int32_t> loaded;  // the three groups' numbers afterwards (7 is the default)
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{1, 2}, {1, 2, 7}},
        {{5}, {5, 7, 7}},
        {{1, 2, 3, 4}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Each case needs a new target, as groups without a stored counterpart must still show the
        // default: {5} has to give {5, 7, 7}.
        RepeatedGroups target;
        ComponentRecordBytes record;
        record.U16(2).I32(static_cast<int32_t>(c.stored.size()) + 1);
        record.Text("Other").IntGroup("Number", 40);
        for (int32_t value : c.stored) {
            record.Text("TestValues").IntGroup("Number", value);
        }
        record.U64(0x5678);
        ASSERT_TRUE(LoadFromBytes(target, record.data)) << c.stored.size();
        EXPECT_EQ(std::vector<int32_t>({target.groups[0].number.value, target.groups[1].number.value,
                                        target.groups[2].number.value}),
                  c.loaded)
            << c.stored.size() << " stored";
        EXPECT_EQ(target.other.number.value, 40);
    }
}

TEST(ComponentBaseTest, RepeatedGroupsKeepTheirValuesThroughSaveAndReload) {
    RepeatedGroups source;
    for (int g = 0; g < 3; ++g) {
        source.groups[g].number.value = 11 + g;
        source.groups[g].label.value.AssignText(("body " + std::to_string(g)).c_str());
    }
    source.other.ratio.value = 0.25f;
    const std::vector<uint8_t> bytes = SaveToBytes(source);
    const uint64_t sourceId = source.id;
    // Another object holding the stored id takes it over; the load then keeps it.
    auto& registry = LinkableManager<ComponentBase>::Instance();
    // Moving source to a new id frees the saved one while source stays alive. sourceId is fetched
    // before this step, since source.id changes here.
    registry.SetId(&source, registry.NewId());
    RepeatedGroups target;
    ASSERT_TRUE(LoadFromBytes(target, bytes));
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(target.groups[g].number.value, 11 + g) << g;
        EXPECT_EQ(std::string(target.groups[g].label.value.GetText()), "body " + std::to_string(g));
    }
    EXPECT_EQ(target.other.ratio.value, 0.25f);
    EXPECT_EQ(target.id, sourceId);
}

// The unknown group comes first, so its 35 bytes must be skipped without an own group to match
// them before the 5 and the id can be read.
TEST(ComponentBaseTest, UnknownGroupIsSkippedAndTheRestLoads) {
    ValueComponent target;
    ComponentRecordBytes record;
    record.U16(2).I32(2).Text("NoSuchGroup").IntGroup("Number", 1).Text("TestValues").IntGroup("Number", 5);
    record.U64(0x4321);
    EXPECT_TRUE(LoadFromBytes(target, record.data));
    EXPECT_EQ(target.values.number.value, 5);
    EXPECT_EQ(target.id, 0x4321u);
}

// Container counts as a ComponentArchivable and a ComponentBase, while ContainerComponent is a
// ComponentBase but no ComponentArchivable. Kind tests must fail across these two branches.
TEST(ComponentBaseTest, ClassNamesAndKindTests) {
    RegisterTestClasses();
    Container container;
    ContainerComponent component;
    ComponentArchivable archivable;
    EXPECT_EQ(container.GetClassName(), Names::Container);
    EXPECT_TRUE(container.IsKindOf(Names::ComponentArchivable));
    EXPECT_TRUE(container.IsKindOf(Names::ComponentBase));
    EXPECT_FALSE(container.IsKindOf(Names::ContainerComponent));
    EXPECT_TRUE(component.IsKindOf(Names::ComponentBase));
    EXPECT_FALSE(component.IsKindOf(Names::ComponentArchivable));
    EXPECT_EQ(archivable.GetClassName(), Names::ComponentArchivable);
    // The registry answers with the same kind tests and builds each class.
    auto* table = RuntimeClass::RuntimeContext::Instance()->GetTable();
    for (const char* name : {"ComponentBase", "ComponentArchivable", "Container", "ContainerComponent"}) {
        RuntimeClass::RuntimeContructorRecord* record = table->Find(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_STREQ(record->category.GetText(), "etc");
        EXPECT_TRUE(record->isKindOf(InternString(name)));
        std::unique_ptr<ComponentBase> made(
            RuntimeClass::RuntimeContext::Instance()->CreateObject(InternString(name)));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassName(), InternString(name));
    }
    EXPECT_EQ(RuntimeClass::RuntimeContext::Instance()->CreateObject(InternString("NoSuchClass")), nullptr);
}

TEST(ComponentBaseTest, ConstructionAndDestructionAreAnnouncedAndCounted) {
    // Counted through the callbacks' own context, so that a run again starts from 0.
    int constructed = 0, destroyed = 0;
    const auto count = [](void* calls, ComponentBase*) {
        ++*static_cast<int*>(calls);
        return true;
    };
    ComponentConstructedCallbacks.Add(&constructed, count);
    ComponentDestroyedCallbacks.Add(&destroyed, count);
    // Other components may be alive already, so the count is compared with this value and not with
    // 0.
    const int live = LiveComponentCount;
    {
        ContainerComponent component;
        EXPECT_EQ(LiveComponentCount, live + 1);
        EXPECT_NE(component.id, 0u);
        EXPECT_EQ(component.slotIndex, -1);
        EXPECT_TRUE(component.allowMultiple);
        EXPECT_TRUE(component.IsEnabled());
        EXPECT_EQ(component.GetOwnPropertyGroupCount(), 1);
        EXPECT_EQ(component.FindPropertyGroup(Names::ContainerComponent, -1), &component.containerGroup);
    }
    EXPECT_EQ(LiveComponentCount, live);
    // Removed by context before the counters go out of scope; a later construction would otherwise
    // write through a dangling pointer.
    ComponentConstructedCallbacks.Remove(&constructed);
    ComponentDestroyedCallbacks.Remove(&destroyed);
    EXPECT_EQ(constructed, 1);
    EXPECT_EQ(destroyed, 1);
}

// Inside a batch the destruction of a selected object stays silent and EndSelectionBatch makes the
// one call; outside, the destruction itself reports. The count of 0 within the batch also shows
// that SetSelected(true) alone does not report.
TEST(ComponentBaseTest, DestroyingSelectedObjectReportsOnlyOutsideABatch) {
    int marker = 0;
    SelectionChangedCallbacks.Add(&marker, &CountSelection);
    selectionCalls = 0;
    {
        ComponentArchivable inBatch;
        inBatch.SetSelected(true);
        BeginSelectionBatch();
        {
            ComponentArchivable dying;
            dying.SetSelected(true);
        }
        EXPECT_EQ(selectionCalls, 0);
        EndSelectionBatch(&inBatch);
        EXPECT_EQ(selectionCalls, 1);
        inBatch.SetSelected(false);
    }
    selectionCalls = 0;
    ComponentArchivable* outside = new ComponentArchivable;
    outside->SetSelected(true);
    delete outside;
    EXPECT_EQ(selectionCalls, 1);
    // lastSelected is compared as an address only, as the object is already gone.
    EXPECT_EQ(lastSelected, outside);
    SelectionChangedCallbacks.Remove(&marker);
}

// In full order the groups are ContainerComponent, HiddenOwn, DynamicB and DynamicA. The visible
// index counts only the first and the last, so visible 1 is full 3, and an index equal to the
// count gives null.
TEST(ComponentBaseTest, VisibleGroupsSkipHiddenOnesAndContinueIntoDynamicGroups) {
    WithDynamicGroups object;
    // Own: ContainerComponent (visible), HiddenOwn (hidden); dynamic: DynamicB (hidden), DynamicA.
    EXPECT_EQ(object.GetPropertyGroupCount(), 4);
    EXPECT_EQ(object.GetVisiblePropertyGroupCount(), 2);
    EXPECT_EQ(object.GetVisiblePropertyGroup(0), &object.containerGroup);
    EXPECT_EQ(object.GetVisiblePropertyGroup(1), &object.dynamicA);
    EXPECT_EQ(object.GetVisiblePropertyGroup(2), nullptr);
    EXPECT_EQ(object.GetPropertyGroup(3), &object.dynamicA);
    EXPECT_EQ(object.GetPropertyGroup(4), nullptr);
    EXPECT_EQ(object.FindPropertyGroup(InternString("DynamicA"), -1), &object.dynamicA);
}

TEST(ComponentBaseTest, CopyPropertiesToFillsMatchingGroups) {
    ValueComponent source, target;
    source.values.number.value = 11;
    source.values.ratio.value = 2.5f;
    // Enabled is the default, so only a disabled source can show that the copy reaches this state
    // too and not just the test group.
    source.SetEnabled(false);
    source.CopyPropertiesTo(target);
    EXPECT_EQ(target.values.number.value, 11);
    EXPECT_FLOAT_EQ(target.values.ratio.value, 2.5f);
    EXPECT_FALSE(target.IsEnabled());
}

TEST(ComponentBaseTest, ComponentDelegatesSelectionAndLockToItsOwner) {
    RegisterTestClasses();
    ContainerComponent loose;
    EXPECT_FALSE(loose.IsSelected());
    loose.SetSelected(true);
    EXPECT_FALSE(loose.IsLocked());
    Container owner;
    ContainerComponent* component = owner.CreateComponent(ValueComponent::ClassName());
    ASSERT_NE(component, nullptr);
    component->SetSelected(true);
    component->SetLocked(true);
    // The qualified call skips virtual dispatch and asks ComponentArchivable's own method about
    // the owner.
    EXPECT_TRUE(owner.ComponentArchivable::IsSelected());
    EXPECT_TRUE(owner.IsLocked());
    // Destroying an object that is still selected calls the selection callbacks, so the selection
    // is dropped first.
    owner.SetSelected(false);
}

TEST(ComponentBaseTest, NameTextOfArchivableObjectsOnly) {
    Container named;
    named.Rename("Lamp");
    ContainerComponent component;
    BasicType::String text;
    ComponentNameText(named, text);
    EXPECT_STREQ(text.GetText(), "Lamp");
    // text still holds "Lamp" from the call before, so an empty result proves that the function
    // clears it for an object that is not archivable.
    ComponentNameText(component, text);
    EXPECT_STREQ(text.GetText(), "");
}
