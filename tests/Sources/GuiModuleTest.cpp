// The GUI module's registration: its tables in order, once per process, the script-interface
// step between the classes and the creators, and the point-cloud class created by name.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/ComponentModule.h"
#include "Component/ContainerSetList.h"
#include "Sources/GuiModule.h"
#include "Sources/PointCloudRenderer.h"
#include "foundation/InternString.h"
#include "foundation/RuntimeContext.h"

using namespace Tovra;
using BasicType::InternString;
using RuntimeClass::RuntimeContext;

namespace {

// What the registry held when the script-interface step ran.
struct InterfaceStepRecord {
    // Counted rather than flagged, so a second run of the step would show as 2.
    int calls = 0;
    // Written on each run of the step, and still false if the step never ran.
    bool classesBefore = false;
};

// The record is built on first use and lives as long as the process. No test resets it, so a count
// read in one test includes whatever registration earlier tests set off.
InterfaceStepRecord& StepRecord() {
    static InterfaceStepRecord record;
    return record;
}

// Asks the registry afresh on each call, so the answer turns from false to true as registration
// goes on.
bool IsRegistered(const char* name) {
    return RuntimeContext::Instance()->GetTable()->Find(name) != nullptr;
}

// Probes two names from the class table: EGuiBaseObject, which has its last row near the end, and
// EPointCloudRenderer, the very last row. If both are found, the class step had reached its end
// before this step ran.
void RecordInterfaceStep() {
    ++StepRecord().calls;
    StepRecord().classesBefore = IsRegistered("EGuiBaseObject") && IsRegistered("EPointCloudRenderer");
}

// Installed before any test runs, as the script layer installs its step before the program's
// first module registration.
class InterfaceStepEnvironment : public ::testing::Environment {
public:
    // This only stores the hook. googletest sets up its environments before the first test, so the
    // hook is in place whichever test registers the module first.
    void SetUp() override { Gui::SetScriptInterfaceHook(&RecordInterfaceStep); }
};
// The initializer runs before main, which is early enough for googletest to take the environment
// in. googletest then owns the object, so it must not be deleted here.
const ::testing::Environment* const kInterfaceStepEnvironment =
    ::testing::AddGlobalTestEnvironment(new InterfaceStepEnvironment);

}  // namespace

// Reads the static tables only and registers nothing, so it holds in whatever order the tests run.
// EGuiBaseObject stands twice in the list on purpose: the table has 39 rows but 38 different
// names.
TEST(GuiModuleTest, RuntimeClassTableKeepsTheRegistrationOrderAndGroups) {
    const char* const order[] = {
        "EGuiRoot",
        "EGuiCamera",
        "EGuiPanel",
        "EGuiTexture",
        "EGuiCollider",
        "EGuiEventListener",
        "EGuiSprite",
        "EGuiSpriteAnimation",
        "EGuiButton",
        "EGuiImageButton",
        "EGuiToggle",
        "EGuiGrid",
        "EGuiTable",
        "EGuiProgressBar",
        "EGuiScrollBar",
        "EGuiScrollView",
        "EGuiSlider",
        "EGuiSpringPanel",
        "EGuiSpringPosition",
        "EGuiTweenAlpha",
        "EGuiTweenColor",
        "EGuiBaseObject",
        "EGuiTweenFill",
        "EGuiTweenFOV",
        "EGuiTweenHeight",
        "EGuiTweenOrthoSize",
        "EGuiTweenPosition",
        "EGuiTweenRotation",
        "EGuiTweenScale",
        "EGuiTweenTransform",
        "EGuiTweenVolume",
        "EGuiTweenWidth",
        "EGuiDragScrollView",
        "EGuiBaseObject",
        "EGuiFont",
        "EGuiLabel",
        "EFxParticleSystem",
        "EFxBillboardParticleRenderer",
        "EPointCloudRenderer",
    };
    // An assertion, not an expectation: with another count the loop below could read past the
    // table or the list of names.
    ASSERT_EQ(Gui::GetGuiRuntimeClassCount(), 39);
    for (int i = 0; i < 39; ++i) {
        const Gui::GuiRuntimeClassEntry& entry = Gui::GetGuiRuntimeClass(i);
        EXPECT_STREQ(entry.className, order[i]) << i;
        const std::string name = entry.className;
        // Two names are matched whole, then rfind with position 0 tests for a prefix:
        // EFxParticleSystem begins with EFx and gives EFParticle, while EGuiLabel falls through to
        // EGuiGroup.
        const char* group = name == "EGuiEventListener" || name == "EPointCloudRenderer" ? "etc"
                            : name.rfind("EFx", 0) == 0                                  ? "EFParticle"
                                                                                         : "EGuiGroup";
        EXPECT_STREQ(entry.group, group) << name;
        // The two function pointers come as a pair, both set or both null. With the next check,
        // both are set in every row.
        EXPECT_EQ(entry.factory == nullptr, entry.isKindOf == nullptr) << name;
        EXPECT_NE(entry.factory, nullptr) << name;
    }
    const char* const creators[] = {"EGuiTexture", "EGuiButton", "EGuiLabel", "EGuiSlider",
                                    "EFxParticleSystem"};
    ASSERT_EQ(Gui::GetGuiCreatorCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(Gui::GetGuiCreator(i).name, creators[i]);
    }
}

// Works with differences and not with fixed totals, because another test may have registered the
// module already. In that case no name is new and the count must simply stay as it was.
TEST(GuiModuleTest, RegistersOnceWithTheInterfaceStepBetweenClassesAndCreators) {
    // The core module first, so that its records can be seen to stay the ones it made.
    Component::RegisterComponentModule();
    RuntimeContext* registry = RuntimeContext::Instance();
    const RuntimeClass::RuntimeContructorRecord* container = registry->GetTable()->Find("Container");
    ASSERT_NE(container, nullptr);
    // A set, so that the two EGuiBaseObject rows count once: if none of the names is registered
    // yet, 39 rows give 38 new records. This has to be gathered before the init call, which makes
    // the names known.
    std::set<std::string> newNames;
    for (int i = 0; i < Gui::GetGuiRuntimeClassCount(); ++i) {
        const Gui::GuiRuntimeClassEntry& entry = Gui::GetGuiRuntimeClass(i);
        if (entry.factory != nullptr && !IsRegistered(entry.className)) {
            newNames.insert(entry.className);
        }
    }
    const int before = registry->GetTable()->GetCount();

    Gui::EGuiModuleInit();
    const int after = registry->GetTable()->GetCount();
    EXPECT_EQ(after, before + static_cast<int>(newNames.size()));
    // Compares the record's address: the GUI registration must leave the existing record in place
    // and not put an equal one in its stead.
    EXPECT_EQ(registry->GetTable()->Find("Container"), container);
    // One run for the whole process, even if an earlier test made the first init call.
    EXPECT_EQ(StepRecord().calls, 1);
    EXPECT_TRUE(StepRecord().classesBefore);

    // Both ways into the registration are tried again, and neither may add a record or run the
    // hook a second time.
    Gui::EGuiModuleInit();
    Gui::RegisterGuiModule();
    EXPECT_EQ(registry->GetTable()->GetCount(), after);
    EXPECT_EQ(StepRecord().calls, 1);

    // The class with two rows still has a single record to find, under the group its rows name.
    const RuntimeClass::RuntimeContructorRecord* base = registry->GetTable()->Find("EGuiBaseObject");
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->category.GetText(), "EGuiGroup");
    const RuntimeClass::RuntimeContructorRecord* cloud = registry->GetTable()->Find("EPointCloudRenderer");
    ASSERT_NE(cloud, nullptr);
    EXPECT_STREQ(cloud->category.GetText(), "etc");
}

TEST(GuiModuleTest, PointCloudIsCreatedByNameAsARigidMesh) {
    Gui::EGuiModuleInit();
    // CreateObject returns a plain pointer, so the unique_ptr takes it over and frees it when the
    // test ends.
    std::unique_ptr<Component::ComponentBase> made(
        RuntimeContext::Instance()->CreateObject(InternString("EPointCloudRenderer")));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName().GetText(), "EPointCloudRenderer");
    EXPECT_TRUE(made->IsKindOf(InternString("RigidMesh")));
    EXPECT_TRUE(made->IsKindOf(InternString("DrawableComponent")));
    EXPECT_FALSE(made->IsKindOf(InternString("EGuiBaseObject")));
    EXPECT_TRUE(Gui::EPointCloudRenderer::IsKindOfClass(InternString("RigidMesh")));
    auto* cloud = dynamic_cast<Gui::EPointCloudRenderer*>(made.get());
    ASSERT_NE(cloud, nullptr);
    Geometry::BoundingBox box;
    // The box is given a point first, so that a GetLocalBox which left its argument alone would be
    // noticed. A cloud without geometry has to hand back an invalid box.
    box.AddPoint(Math3D::Vector3(1.0f, 1.0f, 1.0f));
    cloud->GetLocalBox(box);
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(cloud->cloudGeometry, nullptr);
    EXPECT_EQ(cloud->listCount, 0);
}

// Checks the registry against the whole table, row by row, by creating an object of each class,
// and then looks for the five creators in their group.
TEST(GuiModuleTest, RegistryAndCreatorListHoldTheWholeTable) {
    Gui::EGuiModuleInit();
    RuntimeContext* registry = RuntimeContext::Instance();
    std::set<std::string> distinct;
    for (int i = 0; i < Gui::GetGuiRuntimeClassCount(); ++i) {
        const Gui::GuiRuntimeClassEntry& entry = Gui::GetGuiRuntimeClass(i);
        distinct.insert(entry.className);
        const RuntimeClass::RuntimeContructorRecord* record = registry->GetTable()->Find(entry.className);
        // Stops here on a missing record, since the next line reads through the pointer.
        ASSERT_NE(record, nullptr) << entry.className;
        EXPECT_STREQ(record->category.GetText(), entry.group) << entry.className;
        std::unique_ptr<Component::ComponentBase> made(registry->CreateObject(InternString(entry.className)));
        ASSERT_NE(made, nullptr) << entry.className;
        EXPECT_STREQ(made->GetClassName().GetText(), entry.className);
        EXPECT_TRUE(made->IsKindOf(InternString(entry.className)));
    }
    // 39 rows less the repeated EGuiBaseObject.
    EXPECT_EQ(distinct.size(), 38u);
    const char* const groups[][2] = {
        {"EGuiEventListener", "etc"},        {"EPointCloudRenderer", "etc"},
        {"EFxParticleSystem", "EFParticle"}, {"EFxBillboardParticleRenderer", "EFParticle"},
        {"EGuiGrid", "EGuiGroup"},           {"EGuiTable", "EGuiGroup"}};
    for (const auto& pair : groups) {
        const RuntimeClass::RuntimeContructorRecord* record = registry->GetTable()->Find(pair[0]);
        ASSERT_NE(record, nullptr) << pair[0];
        EXPECT_STREQ(record->category.GetText(), pair[1]) << pair[0];
    }

    // The list sorts its creators by name, so only membership of group "etc" can be checked.
    std::set<std::string> etc;
    // The list has two levels: groups, each holding its own creators. Groups other than "etc" are
    // passed over, and every creator found in "etc" must have a function to call, whoever added
    // it.
    Component::ContainerSetGroupTable* table = Component::ContainerSetList::Instance().GetGroups();
    for (int g = 0; g < table->GetCount(); ++g) {
        Component::ContainerSetGroupRecord* group = (*table)[g];
        if (std::string(group->groupName.GetText()) != "etc") {
            continue;
        }
        for (int c = 0; c < group->creators->GetCount(); ++c) {
            etc.insert((*group->creators)[c]->displayName.GetText());
            EXPECT_NE((*group->creators)[c]->creator, nullptr);
        }
    }
    // The group may hold other entries as well; only the presence of these five is asked for.
    for (const char* name : {"EGuiTexture", "EGuiButton", "EGuiLabel", "EGuiSlider", "EFxParticleSystem"}) {
        EXPECT_EQ(etc.count(name), 1u) << name;
    }
}
