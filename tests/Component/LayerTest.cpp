/*
 * Checks the property groups PropertyInstance and PropertyContainerComponent, the bit set
 * TypeLayer, and the callbacks that a ComponentArchivable sets off through its instance group.
 * What a group declares is compared with what reaches its saved record, which WrittenProperties
 * parses back into a list of names. The callback test registers Observe in two global lists and
 * reads the variables it fills, so it has to reset the count and take its entries out again.
 */
#include <gtest/gtest.h>

#include <string>

#include "Component/ComponentGlobals.h"
#include "Component/Property.h"
#include "Component/PropertyInstance.h"
#include "SceneTestSupport.h"

using namespace SceneTest;

namespace {

// The names of the properties a group writes, read back from its record.
std::vector<std::string> WrittenProperties(PropertyGroup& group) {
    // The fields are read in the order they lie in the record: version, flag and count, then for
    // every property a dynamic byte, name, key, type id, size and value. A read left out or
    // swapped would shift everything after it.
    const std::vector<uint8_t> bytes = SaveToBytes(group);
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    uint16_t version = 0;
    uint8_t flag = 0;
    int32_t count = 0;
    ArchiveFields::ReadU16(ar, version);
    ArchiveFields::ReadU8(ar, flag);
    ArchiveFields::ReadI32(ar, count);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t dynamic = 0;
        BasicType::String name;
        int32_t key = 0, typeId = 0, size = 0;
        ArchiveFields::ReadU8(ar, dynamic);
        ar.ReadString(name);
        ArchiveFields::ReadI32(ar, key);
        ArchiveFields::ReadI32(ar, typeId);
        ArchiveFields::ReadI32(ar, size);
        // The size lets the value be passed over without knowing its type and leaves the archive
        // at the next property's dynamic byte.
        ArchiveFields::Skip(ar, size);
        names.push_back(name.GetText());
    }
    return names;
}

// Observe is a plain function without captures, so it leaves its results here. They live on
// between tests: a test that counts must first set observed to 0.
int observed = 0;
ComponentBase* observedObject = nullptr;
bool Observe(void*, ComponentBase* object) {
    ++observed;
    observedObject = object;
    return true;
}

}  // namespace

TEST(LayerTest, InstanceGroupDeclaresItsPropertiesInOrder) {
    PropertyInstance group;
    EXPECT_STREQ(group.name.GetText(), "Instance");
    const char* expected[] = {"Name", "Enabled", "Show", "Locked", "Expanded", "Selected", "Layer"};
    const int flags[] = {0, 0, 0, 0, 1, 1, 0};
    ASSERT_EQ(group.GetPropertyCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(group.GetProperty(i)->name.GetText(), expected[i]);
        EXPECT_EQ(group.GetProperty(i)->attributeFlag, flags[i]) << expected[i];
        EXPECT_EQ(group.GetProperty(i)->key, 0);
    }
    EXPECT_STREQ(group.GetProperty(0)->description, "개체의 이름");
    EXPECT_STREQ(group.GetProperty(6)->description, "개체에 부여한 Layer 번호");
    EXPECT_STREQ(group.nameValue.value.GetText(), "instance");
    EXPECT_TRUE(group.enabled.value);
    EXPECT_TRUE(group.show.value);
    EXPECT_FALSE(group.locked.value || group.expanded.value || group.selected.value);
    EXPECT_EQ(group.layer.value, 1);
    EXPECT_EQ(group.defaults, &PropertyInstance::Defaults());
}

TEST(LayerTest, FreshInstanceGroupWritesOnlyTheLayer) {
    PropertyInstance group;
    EXPECT_EQ(WrittenProperties(group), std::vector<std::string>{"Layer"});
    group.locked.value = true;
    // The record keeps the declaration order: Locked has index 3 and Layer index 6, so the changed
    // value comes first.
    EXPECT_EQ(WrittenProperties(group), (std::vector<std::string>{"Locked", "Layer"}));
}

TEST(LayerTest, ContainerComponentGroupHasOneEnabledSwitch) {
    PropertyContainerComponent group;
    EXPECT_STREQ(group.name.GetText(), "ContainerComponent");
    ASSERT_EQ(group.GetPropertyCount(), 1);
    EXPECT_STREQ(group.GetProperty(0)->name.GetText(), "Enabled");
    EXPECT_TRUE(group.enabled.value);
    EXPECT_TRUE(WrittenProperties(group).empty());
}

TEST(LayerTest, LayerTypeNamesAndText) {
    TypeLayer layer;
    EXPECT_EQ(layer.typeId, 27);
    EXPECT_TRUE(layer.IsKindOf(26));
    EXPECT_STREQ(layer.bitSetName.GetText(), "Layer");
    const auto& names = layer.GetBitNames();
    ASSERT_EQ(names.size(), 32u);
    EXPECT_STREQ(names[0].GetText(), "Layer 0 (Default)");
    EXPECT_STREQ(names[1].GetText(), "Layer 1");
    EXPECT_STREQ(names[3].GetText(), "Layer 3 (UI)");
    EXPECT_STREQ(names[31].GetText(), "Layer 31");
    layer.value = 1;
    BasicType::String text;
    layer.ToString(text);
    // Bit 31 is printed first and bit 0 last, so the value 1 gives 31 zeros and then a 1.
    EXPECT_EQ(std::string(text.GetText()), std::string(31, '0') + "1");
}

TEST(LayerTest, SelectionObserverJoinsOnlyWhenTheGlobalListHasEntries) {
    int marker = 0;
    observed = 0;
    PropertyInstance early;  // built while nobody listens: never reports
    SelectionChangedCallbacks.Add(&marker, &Observe);
    ObjectRenamedCallbacks.Add(&marker, &Observe);
    // Made only after both lists have an entry, so its group reports; early stays silent although
    // the lists are filled by now.
    ComponentArchivable owner;
    PropertyInstance& group = owner.GetInstance();
    early.selected.changed.Invoke(&early.selected);
    EXPECT_EQ(observed, 0);

    // A selection change is not passed on while the batch depth is above zero. The count of 1
    // after the batch shows that the held-back change is not delivered on top of the new one.
    BeginSelectionBatch();
    group.selected.changed.Invoke(&group.selected);
    EXPECT_EQ(observed, 0);
    SelectionBatchDepth--;
    group.selected.changed.Invoke(&group.selected);
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(observedObject, &owner);

    observed = 0;
    group.nameValue.changed.Invoke(&group.nameValue);
    EXPECT_EQ(observed, 1);
    // The address of the local marker is the key of both entries, and the global lists would keep
    // it after the test returns.
    SelectionChangedCallbacks.Remove(&marker);
    ObjectRenamedCallbacks.Remove(&marker);
}

TEST(LayerTest, NameChangeIsLogged) {
    LogCapture log;
    ComponentArchivable object;
    object.GetInstance().nameValue.changed.Invoke(&object.GetInstance().nameValue);
    EXPECT_EQ(log.CountLines("Name Property Changed."), 1);
}
