// Property animation started by scripts: from Python through the "EngineComponentBase" module and the
// ComponentBase class, and from the compiled script library, on a World's animator with a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Component/ComponentTestSupport.h"
#include "Component/Property.h"
#include "Component/TypeValueAnimator.h"
#include "Component/TypeVector.h"
#include "LibraryTestSupport.h"
#include "Scene/PropertyTransform.h"
#include "foundation/RuntimeContext.h"
#include "Component/TypeComponent.h"
#include "script/ActorPropertyData.h"
#include "script/CoreLibraryApi.h"
#include "script/CoreModules.h"
#include "script/QXInterface.h"
#include "script/ScriptInterfaceActorQX.h"

namespace {

// A container with a four-channel property of its own.
class AnimatedTintContainer : public Tovra::Component::Container {
public:
    AnimatedTintContainer() {
        tintGroup.name = Tovra::BasicType::InternString("PropertyTint");
        tintGroup.AddProperty(new Tovra::Component::Property("Tint", "", "", &tint, 0, 0, ""));
        AddPropertyGroup(&tintGroup);
    }
    // tint is declared after tintGroup and so is destroyed first. Removing the properties here
    // means the group no longer holds one that points at tint by then.
    ~AnimatedTintContainer() override { tintGroup.RemoveAllProperties(); }
    Tovra::Component::PropertyGroup tintGroup;
    Tovra::Component::TypeVector4 tint;
};

std::vector<float> AnimatedChannels(const Tovra::Math3D::Vector3& v) {
    return {v.x, v.y, v.z};
}

class PropertyAnimationTest : public ::testing::Test {
protected:
    // Runs once for the suite, since the Python class stays defined in the interpreter. What the
    // definition prints is captured and dropped.
    static void SetUpTestSuite() {
        ScriptTest::EnsurePython();
        testing::internal::CaptureStdout();
        Tovra::Script::CoreModules::DefineComponentBaseClass();
        testing::internal::GetCapturedStdout();
    }
    void SetUp() override {
        // Replaces the World's animator with one that reads the fake clock, so time passes only
        // when At sets it and the expected positions can be exact.
        scene.world->valueAnimator.reset(new Tovra::Component::TypeValueAnimator(&clock));
        holder = scene.Child();
        transform = WorldTest::GroupOf(holder);
    }
    // Runs the animator at that clock time.
    void At(double seconds) {
        // The clock is set before Update, which works from the time it finds there. Nothing moves
        // between two calls of At.
        clock.now = seconds;
        scene.world->valueAnimator->Update();
    }
    // Calls a method on a ComponentBase built from the transform's id and returns the result as
    // text, which is why the tests compare with "1" and "0" and not with numbers.
    std::string Python(const std::string& call) {
        return ScriptTest::PyText(
            ("ComponentBase(" + std::to_string(transform->GetId()) + ")." + call).c_str());
    }
    Tovra::Math3D::Vector3& Position() { return transform->transform.position.value; }
    Tovra::Math3D::Quaternion& Rotation() { return transform->transform.rotation.value; }

    ComponentTest::FakeClock clock;
    WorldTest::WorldScene scene;
    Tovra::Component::Container* holder = nullptr;
    Tovra::Scene::TransformGroup* transform = nullptr;
};

}  // namespace

TEST_F(PropertyAnimationTest, MaskFiveMovesXAndZOnly) {
    Position() = Tovra::Math3D::Vector3(1, 1, 1);
    // The mask is the last argument and has one bit per channel: 5 is 1 + 4, which picks x and z.
    // The 9 given for y is ignored.
    EXPECT_EQ(Python("AnimatePropertyVector4Mask('Position', '5,9,7,0', 1.0, 0, 5)"), "1");
    At(0.5);
    // Halfway through the second, x is 1 + (5 - 1) / 2 = 3 and z is 1 + (7 - 1) / 2 = 4, while y
    // keeps its 1.
    EXPECT_EQ(AnimatedChannels(Position()), (std::vector<float>{3, 1, 4}));
    At(1.0);
    EXPECT_EQ(AnimatedChannels(Position()), (std::vector<float>{5, 1, 7}));
    // A target that has run its time ends.
    At(1.25);
    EXPECT_EQ(transform->transform.position.GetAnimationTargetCount(), 0);
}

TEST_F(PropertyAnimationTest, LoopRunsOnUntilRemoveAllStopsItWhereItIs) {
    EXPECT_EQ(Python("AnimatePropertyVector4Loop('Position', '2,0,0,0', 1.0, 0)"), "1");
    // One and a half times the duration. An animation without the loop would be at its end here,
    // but this one still has its target and stands between the ends.
    At(1.5);
    EXPECT_EQ(transform->transform.position.GetAnimationTargetCount(), 1);
    const float reached = Position().x;
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 2.0f);
    // Removing the targets neither finishes the movement nor takes it back: the value stays where
    // the last Update put it.
    EXPECT_EQ(Python("AnimatePropertyRemoveAll('Position')"), "1");
    EXPECT_EQ(transform->transform.position.GetAnimationTargetCount(), 0);
    At(1.8);
    EXPECT_EQ(Position().x, reached);
    // An unknown property name is answered with 0 and not with a Python error.
    EXPECT_EQ(Python("AnimatePropertyRemoveAll('Nothing')"), "0");
}

TEST_F(PropertyAnimationTest, DelayWaitsThenMovesFromTheValueAtTheCall) {
    Position() = Tovra::Math3D::Vector3(1, 1, 1);
    // The exported function takes the channels as four floats and the name as UTF-16 text. The
    // delay of 2 comes before the duration of 1, so the movement runs from second 2 to second 3.
    EXPECT_EQ(ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay(
                  static_cast<uint32_t>(transform->GetId()), static_cast<uint32_t>(transform->GetId() >> 32),
                  u"Position", 3, 3, 3, 0, 2.0f, 1.0f, 0),
              1);
    At(1.0);
    EXPECT_EQ(AnimatedChannels(Position()), (std::vector<float>{1, 1, 1}));
    At(2.0);
    EXPECT_EQ(AnimatedChannels(Position()), (std::vector<float>{1, 1, 1}));
    At(2.5);
    // Half of the one-second movement is done: 1 + (3 - 1) / 2 = 2. With delay and duration
    // swapped this value would already be reached at second 2.
    EXPECT_EQ(AnimatedChannels(Position()), (std::vector<float>{2, 2, 2}));
    At(3.0);
    EXPECT_EQ(AnimatedChannels(Position()), (std::vector<float>{3, 3, 3}));
}

TEST_F(PropertyAnimationTest, QuaternionVariantsMoveAllFourChannels) {
    Rotation() = Tovra::Math3D::Quaternion(0, 0, 0, 1);
    // The target is a quarter turn about z. Halfway is 45 degrees, so z is sin(22.5°) = 0.38268
    // and w is cos(22.5°) = 0.92388. Plain interpolation of the channels would give 0.35355 and
    // 0.85355, no longer a unit quaternion.
    EXPECT_EQ(Python("AnimatePropertyQuaternion('Rotation', '0,0,0.70710678,0.70710678', 1.0, 0)"), "1");
    At(0.5);
    EXPECT_NEAR(Rotation().z, 0.3826834f, 1e-4f);
    EXPECT_NEAR(Rotation().w, 0.9238795f, 1e-4f);
    EXPECT_NEAR(Rotation().x, 0.0f, 1e-6f);
}

TEST_F(PropertyAnimationTest, ContainerAnimatesItsOwnProperties) {
    auto* tinted = new AnimatedTintContainer;
    scene.root->AppendChild(tinted);
    // ComponentBase is given a container's id here instead of a component's, and the property is
    // found in the group the container added itself.
    const std::string call = "ComponentBase(" + std::to_string(tinted->GetId()) +
                             ").AnimatePropertyVector4('Tint', '1,0.5,0.25,1', 1.0, 0)";
    EXPECT_EQ(ScriptTest::PyText(call.c_str()), "1");
    At(1.0);
    EXPECT_EQ(tinted->tint.value, Tovra::Math3D::Vector4(1, 0.5f, 0.25f, 1));
}

TEST_F(PropertyAnimationTest, NothingStartsWithoutAWorldOrAComponent) {
    Tovra::Component::Container lonely;
    // The container is its own root and no World is above it, so there is no animator to take the
    // animation, although the id and the property are both good.
    lonely.SetRootContainer(&lonely);
    auto* group = lonely.CreateComponent(Tovra::EngineNames::TransformGroup);
    ASSERT_NE(group, nullptr);
    const uint64_t id = group->GetId();
    EXPECT_EQ(
        ENG_CAPI_ComponentBase_AnimatePropertyVector4(
            static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), u"Position", 1, 1, 1, 1, 1.0f, 0),
        0);
    EXPECT_EQ(ENG_CAPI_ComponentBase_AnimatePropertyVector4(0, 0, u"Position", 1, 1, 1, 1, 1.0f, 0), 0);
    // The last of the three refusals: the component and its World exist, but the property does
    // not.
    EXPECT_EQ(Python("AnimatePropertyVector4('Nothing', '1,1,1,1', 1.0, 0)"), "0");
    testing::internal::CaptureStdout();
    // The module function takes the id as its first argument, and here the mask at the end is left
    // out. That makes it a call error with a printed message, unlike the refusals above, which
    // answer 0.
    const std::string shortCall = "EngineComponentBase.AnimatePropertyVector4Mask(" + std::to_string(id) +
                                  ", 'Position', '1,1,1,1', 1.0, 0)";
    EXPECT_EQ(ScriptTest::PyText(shortCall.c_str()), "<error>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Invalid Python call parameter to PythonExtend_ComponentBase_AnimatePropertyVector4Mask");
}

TEST_F(PropertyAnimationTest, LibraryActorAnimatesThroughItsBoundVariable) {
    ScriptLibraryTest::LibraryProject library("full");
    Tovra::Script::QXInterface::RegisterCoreEntries();
    // Must come before CreateComponent below, which makes the script component from its registered
    // class name.
    Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Tovra::Script::ScriptComponent::ClassName(), &Tovra::Script::ScriptComponent::Create,
        &Tovra::Script::ScriptComponent::IsKindOfClass, Tovra::BasicType::InternString("Script"));
    auto* component = dynamic_cast<Tovra::Script::ScriptComponent*>(
        holder->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")));
    ASSERT_NE(component, nullptr);
    Tovra::Script::LibraryFieldScanOnly = true;
    ScriptTest::ScriptScene::SetScript(component, "Mover.cs");
    component->OnLoaded();
    auto* actor = dynamic_cast<Tovra::Script::ScriptInterfaceActorQX*>(component->GetScriptActor());
    ASSERT_TRUE(actor != nullptr && actor->IsActive());
    // The field gets the transform's id in the engine's copy first. WriteFields then passes it to
    // the script object, so it has to run before the message is delivered.
    static_cast<Tovra::Component::TypeComponentBase*>(actor->fieldData->group.FindProperty("anchor")->value)
        ->id = transform->GetId();
    actor->WriteFields();

    Position() = Tovra::Math3D::Vector3(1, 1, 1);
    // The 5 in the message acts as the mask again: y stays at 1 although end holds a 9 for it. The
    // first timing value is the duration, so the end is reached at second 1.
    const float end[4] = {5, 9, 7, 0};
    const float timing[4] = {1, 0, 0, 0};
    component->script.script.DeliverMessage("Animate", 5, end, timing);
    At(1.0);
    EXPECT_EQ(AnimatedChannels(Position()), (std::vector<float>{5, 1, 7}));
    EXPECT_EQ(library.JournalOf("Animate"), (std::vector<std::string>{"Animate 1"}));
    // Gone with the holder before the library unloads.
    scene.root->RemoveAllChildren();
}
