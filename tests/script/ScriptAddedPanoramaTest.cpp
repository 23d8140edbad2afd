// A panorama that a Python script adds with AddNewComponent is set up as a loaded one: it joins the
// World's updates, so its time runs and its hotspots follow it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptTestSupport.h"
#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Object/Hotspot/Hotspot.h"
#include "Object/Panorama/Panorama.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/TransformGroup.h"
#include "foundation/RuntimeContext.h"
#include "foundation/SystemTime.h"
#include "script/PythonGlue.h"

namespace ScriptAddedPanoramaTestParts {

using namespace Tovra;
using Component::Container;

class ScriptAddedPanoramaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptTest::EnsurePython();
        RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            Scene::Panorama::ClassName(), &Scene::Panorama::Create, &Scene::Panorama::IsKindOfClass,
            BasicType::InternString("VR360"));
        scene.reset(new WorldTest::WorldScene);
        scene->world->editMode = false;
    }
    void TearDown() override {
        // What a script call's set-up dropped is parked until the frame's end, while the World lives.
        Container::FlushDeferredDeletes();
        scene.reset();
        Container::FlushDeferredDeletes();
    }
    std::unique_ptr<WorldTest::WorldScene> scene;
};

}  // namespace ScriptAddedPanoramaTestParts

namespace ScriptAddedPanoramaTestParts {

// Milliseconds that move only when the test says so: the panorama's clock reads them.
class PanoramaStepCounter : public Time::SystemCounter {
public:
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    int64_t counter = 10000;
};

// A panorama that a Python script adds to a container it made and gives its XML, as the guide's
// set-up script would: it joins the World's updates, its time runs from the first frame, and a
// hotspot whose keyframes start at 2 s shows from then until its last key.
TEST_F(ScriptAddedPanoramaTest, APanoramaAddedFromPythonRunsItsTimeAndShowsALaterHotspot) {
    PanoramaStepCounter counter;
    Time::SystemTime::SetCounter(&counter);
    const std::string code =
        "import EngineContainer, EngineComponentBase\n"
        "vl_holder = EngineContainer.AddNewChild(" +
        std::to_string(scene->root->GetId()) +
        ")\n"
        "EngineContainer.AddNewComponent(vl_holder, 'TransformGroup')\n"
        "vl_panorama = EngineContainer.AddNewComponent(vl_holder, 'Panorama')\n"
        "vl_set = EngineComponentBase.SetProperty(vl_panorama, 'Panorama', -1, 'PanoramaXML', 0, "
        "'<PanoramaObjects><Hotspot Name=\"Late\"><PanoramaObjectKeyframe time=\"2\" U=\"0.25\" V=\"0.5\"/>"
        "<PanoramaObjectKeyframe time=\"4\" U=\"0.75\" V=\"0.5\"/></Hotspot></PanoramaObjects>')\n";
    testing::internal::CaptureStderr();
    {
        // As a script's call runs it: the panorama is set up when the call returns.
        Scene::ScriptCallScope call;
        ASSERT_TRUE(Script::PythonGlue::RunCode(code.c_str()));
    }
    EXPECT_EQ(ScriptTest::PyText("vl_set"), "1");
    auto* panorama = dynamic_cast<Scene::Panorama*>(
        Component::FindComponentById(std::stoull(ScriptTest::PyText("vl_panorama"))));
    ASSERT_NE(panorama, nullptr);
    Container* late = panorama->owner->FindDescendantByName("Late", false);
    ASSERT_NE(late, nullptr);
    auto* lateGroup = static_cast<Scene::TransformGroup*>(late->GetComponentBySlot(0));
    ASSERT_NE(lateGroup, nullptr);
    struct Step {
        double seconds;  // on the clock before the frame
        float time;      // the panorama's time after it
        bool shown;      // the later hotspot
    } steps[] = {
        {0.5, 0.0f, false}, {1.0, 1.0f, false}, {1.5, 2.5f, true}, {1.0, 3.5f, true}, {1.0, 4.5f, false}};
    for (const Step& step : steps) {
        counter.counter += static_cast<int64_t>(step.seconds * 1000.0 + 0.5);
        scene->world->Update();
        EXPECT_NEAR(panorama->panoramaProperty.panoramaTime.value, step.time, 1e-4f) << step.time;
        EXPECT_EQ(lateGroup->transform.show.value, step.shown) << step.time;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Panorama::Init()!!"), std::string::npos);
    Time::SystemTime::SetCounter(nullptr);
}

}  // namespace ScriptAddedPanoramaTestParts
