// The GUI object's lifecycle inside the World's update: attach steps, Start once, then Update and
// LateUpdate per object in membership order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Scene/WorldTestSupport.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "foundation/EngineNames.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiBaseObject;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// Records every lifecycle call as "name.Call" into a shared log.
class RecordingGuiObject : public EGuiBaseObject {
public:
    RecordingGuiObject(const char* objectName, std::vector<std::string>* sharedLog)
        : label(objectName), log(sharedLog) {}
    void Awake() override { Record("Awake"); }
    void Start() override { Record("Start"); }
    void GuiUpdate() override {
        Record("Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }

    void Record(const char* call) { log->push_back(label + "." + call); }

    std::string label;
    std::vector<std::string>* log;
    // Run inside GuiUpdate: it may destroy this object or another one.
    std::function<void()> onUpdate;
};

class GuiBaseObjectTest : public ::testing::Test {
protected:
    void SetUp() override { Globals::Reset(); }
    void TearDown() override {
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }

    RecordingGuiObject* Attach(Container* c, const char* name) {
        auto* object = new RecordingGuiObject(name, &log);
        EXPECT_TRUE(c->AddComponent(object));
        return object;
    }

    WorldTest::WorldScene scene;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(GuiBaseObjectTest, TwoObjectsRunStartUpdateLateUpdateEachInMembershipOrder) {
    RecordingGuiObject* a = Attach(scene.Child(), "A");
    RecordingGuiObject* b = Attach(scene.Child(), "B");
    // The update membership keeps the order the objects were made in: A first; each runs its three
    // steps before the next object starts.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::string first = "A";
    const std::string second = "B";
    log.clear();
    scene.world->Update();
    EXPECT_EQ(log, (std::vector<std::string>{first + ".Start", first + ".Update", first + ".LateUpdate",
                                             second + ".Start", second + ".Update", second + ".LateUpdate"}));
    log.clear();
    scene.world->Update();
    EXPECT_EQ(log, (std::vector<std::string>{first + ".Update", first + ".LateUpdate", second + ".Update",
                                             second + ".LateUpdate"}));
}

TEST_F(GuiBaseObjectTest, DisabledContainerGetsAwakeAtAttachAndStartOnlyAfterEnabling) {
    Container* c = scene.Child();
    c->GetInstance().enabled.value = false;
    Attach(c, "A");
    EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    log.clear();
    scene.world->Update();
    EXPECT_TRUE(log.empty());
    // Switched on through the object's switch, as a script's SetProperty does: it reaches the widget.
    c->SetEnabledValue(true);
    scene.world->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(GuiBaseObjectTest, OwnFlagOffSkipsTheObjectButKeepsItsPlace) {
    RecordingGuiObject* a = Attach(scene.Child(), "A");
    a->SetEnabled(false);
    log.clear();
    scene.world->Update();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(a->IsStartPending());
    a->SetEnabled(true);
    scene.world->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(GuiBaseObjectTest, SetEnabledCallsOnlyOnAChange) {
    RecordingGuiObject* a = Attach(scene.Child(), "A");
    log.clear();
    a->SetEnabled(true);
    EXPECT_TRUE(log.empty());
    a->SetEnabled(false);
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A.OnDisable", "A.OnEnable"}));
}

TEST_F(GuiBaseObjectTest, AttachPutsTheContainerOnTheGuiLayerWithCullingOff) {
    Container* c = scene.Child();
    c->GetInstance().layer.value = 0x21;
    WorldTest::GroupOf(c)->transform.cullType.value = 1;
    Attach(c, "A");
    EXPECT_EQ(c->GetInstance().layer.value, 8);
    EXPECT_EQ(WorldTest::GroupOf(c)->transform.cullType.value, 0);
}

TEST_F(GuiBaseObjectTest, AttachingUnderAnotherRootSwitchesTheGuiWorldToIt) {
    WorldTest::WorldScene other;
    Globals::SetWorld(other.world);
    Attach(scene.Child(), "A");
    EXPECT_EQ(Globals::GetWorld(), scene.world);
    other.root->RemoveAllChildren();
}

TEST_F(GuiBaseObjectTest, RootWithoutWorldJoinsTheGuiWorld) {
    Globals::SetWorld(scene.world);
    Container loose;
    loose.SetRootContainer(&loose);
    loose.CreateComponent(EngineNames::TransformGroup);
    RecordingGuiObject* a = Attach(&loose, "A");
    log.clear();
    scene.world->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}));
    (void)a;
    // Removing deletes it: it leaves the World's list.
    loose.RemoveComponentAt(1);
    log.clear();
    scene.world->Update();
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiBaseObjectTest, ContainerWithoutComponentsRefusesAndIsNeverUpdated) {
    Container* bare = new Container;
    scene.root->AppendChild(bare);
    auto* a = new RecordingGuiObject("A", &log);
    // A stand-in for a container whose component list starts empty: the object is added by hand.
    a->owner = bare;
    EXPECT_FALSE(a->OnAttached());
    EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    log.clear();
    scene.world->Update();
    EXPECT_TRUE(log.empty());
    delete a;
}

TEST_F(GuiBaseObjectTest, NoWorldAnywhereAttachesWithoutUpdates) {
    Container loose;
    loose.SetRootContainer(&loose);
    loose.CreateComponent(EngineNames::TransformGroup);
    RecordingGuiObject* a = Attach(&loose, "A");
    EXPECT_EQ(a->updateMember.membership, nullptr);
    EXPECT_EQ(Globals::GetWorld(), nullptr);
}

TEST_F(GuiBaseObjectTest, DestroyedObjectLeavesTheUpdateList) {
    Container* c = scene.Child();
    Attach(c, "A");
    const int members = scene.world->updateMembers.members.GetCount();
    c->RemoveComponentAt(c->GetComponentCount() - 1);
    EXPECT_EQ(scene.world->updateMembers.members.GetCount(), members - 1);
    log.clear();
    scene.world->Update();
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiBaseObjectTest, KindChainNameAndClass) {
    Container* c = scene.Child();
    c->Rename("Ok%sButton");
    RecordingGuiObject* a = Attach(c, "A");
    EXPECT_EQ(a->GetName(), "Ok%sButton");
    EXPECT_STREQ(a->GetClassName().GetText(), "EGuiBaseObject");
    for (const char* kind : {"EGuiBaseObject", "RigidMesh", "DrawableComponent", "AnimatableComponent",
                             "ContainerComponent", "ComponentBase"}) {
        EXPECT_TRUE(a->IsKindOf(BasicType::InternString(kind))) << kind;
        EXPECT_TRUE(EGuiBaseObject::IsKindOfClass(BasicType::InternString(kind))) << kind;
    }
    EXPECT_FALSE(a->IsKindOf(BasicType::InternString("Camera")));
    EXPECT_TRUE(a->shown);
}

void RemoveFromParent(Container* c) {
    Container* parent = c->GetParentContainer();
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        if (parent->GetChild(i) == c) {
            parent->RemoveChildAt(i);
            return;
        }
    }
}

// GuiUpdate may destroy its own object, or one whose update is running around it: a destroyed
// object gets no LateUpdate, the one around or inside it still does.
TEST_F(GuiBaseObjectTest, AnObjectDestroyedInsideAnUpdateGetsNoLateUpdate) {
    // Each removal is logged as "<name>.Destroyed".
    const auto removeObject = [this](Container* c, const char* name) {
        log.push_back(std::string(name) + ".Destroyed");
        c->RemoveComponentAt(c->GetComponentCount() - 1);
    };
    const struct {
        const char* name;
        // What A's first update does, given A's and B's containers and B.
        std::function<void(Container* a, Container* b, RecordingGuiObject* bObject)> aUpdate;
        // What B's update does when A runs it.
        std::function<void(Container* a, Container* b)> bUpdate;
        const char* destroyed;
        const char* survivor;  // whose LateUpdate still follows its update; null for none
    } cases[] = {
        {"A removes itself", [&](Container* a, Container*, RecordingGuiObject*) { removeObject(a, "A"); },
         nullptr, "A", nullptr},
        {"A removes its container",
         [this](Container* a, Container*, RecordingGuiObject*) {
             log.push_back("A.Destroyed");
             RemoveFromParent(a);
         },
         nullptr, "A", nullptr},
        {"A runs B, which removes A", [](Container*, Container*, RecordingGuiObject* b) { b->Animate(); },
         [&](Container* a, Container*) { removeObject(a, "A"); }, "A", "B"},
        {"A runs B, which removes itself",
         [](Container*, Container*, RecordingGuiObject* b) { b->Animate(); },
         [&](Container*, Container* b) { removeObject(b, "B"); }, "B", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Container* a = scene.Child();
        Container* b = scene.Child();
        RecordingGuiObject* aObject = Attach(a, "A");
        RecordingGuiObject* bObject = Attach(b, "B");
        scene.world->Update();
        log.clear();
        // Nothing of a closure is read once it ran its case: it may be destroyed with its object.
        bool aRan = false, insideA = false;
        aObject->onUpdate = [&c, &aRan, &insideA, a, b, bObject] {
            if (!aRan) {
                aRan = insideA = true;
                c.aUpdate(a, b, bObject);
            }
        };
        if (c.bUpdate) {
            bObject->onUpdate = [&c, &insideA, a, b] {
                if (insideA) {
                    insideA = false;
                    c.bUpdate(a, b);
                }
            };
        }
        scene.world->Update();
        // After the removal: no LateUpdate of the removed object, the other one's still comes.
        const auto removal = std::find(log.begin(), log.end(), std::string(c.destroyed) + ".Destroyed");
        ASSERT_NE(removal, log.end());
        EXPECT_EQ(std::find(removal, log.end(), std::string(c.destroyed) + ".LateUpdate"), log.end());
        if (c.survivor != nullptr) {
            EXPECT_NE(std::find(removal, log.end(), std::string(c.survivor) + ".LateUpdate"), log.end());
        }
        scene.root->RemoveAllChildren();
    }
}
