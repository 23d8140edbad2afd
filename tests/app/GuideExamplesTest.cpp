// The user guide's worked examples (docs/examples/), run as the guide tells a
// user to run them: each example file is read from docs/ by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "ProgramProcess.h"
#include "app/RegisterEngine.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace GuideExamples {

const std::string kExamples = VL_SOURCE_DIR "/docs/examples";

// Searches the component's property groups in order and changes only the first property of this
// name that has a value. A null component skips the loop and gives false, so a caller can pass the
// result of CreateComponent unchecked.
bool SetNamedValue(Component::ContainerComponent* component, const char* name, const char* text) {
    for (int g = 0; component && g < component->GetPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component->GetPropertyGroup(g);
        Component::Property* property = group ? group->FindProperty(name) : nullptr;
        if (property && property->value) {
            property->value->FromString(text);
            // Applied after the text is in the value, so that the group works from the new
            // setting.
            group->Apply();
            return true;
        }
    }
    return false;
}

// A scene as the guide describes it: a World, a camera and one object "Ball"
// with a sphere and a ScriptComponent running SCRIPT.
bool WriteScriptScene(const std::string& path, const char* script) {
    Tool::RegisterEngine();
    std::unique_ptr<Component::Container> root(new Component::Container());
    // The root container is its own root, set before any component or child is created under it.
    root->SetRootContainer(root.get());
    root->Rename("Guide");
    root->CreateComponent(BasicType::InternString("TransformGroup"));
    if (!root->CreateComponent(BasicType::InternString("World"))) {
        return false;
    }
    Component::Container* ball = root->CreateChild(BasicType::InternString("Container"));
    ball->Rename("Ball");
    ball->CreateComponent(BasicType::InternString("TransformGroup"));
    ball->CreateComponent(BasicType::InternString("Sphere"));
    // One check covers both failures: a component that was not created and one without a settable
    // "Script" property.
    if (!SetNamedValue(ball->CreateComponent(BasicType::InternString("ScriptComponent")), "Script", script)) {
        return false;
    }
    FileIO::Path file;
    file.SetAbsolute(path.c_str());
    // The test makes only the project's Scripts folder, so the scene's folder has to be created
    // before the save.
    file.GetFolder().CreateFolders();
    return root->SaveToPath(file);
}

class GuideExamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here also keeps the test body from running, so a missing program is not reported
        // as a failure.
        if (!std::filesystem::exists(AppTest::BuiltProgram())) {
            GTEST_SKIP() << AppTest::BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run/docs");
    }
    // GoogleTest builds a new fixture object for each test, so tests do not share this folder.
    TestSupport::ScratchFolder scratch;
};

TEST_F(GuideExamplesTest, ThePythonScriptMovesItsObjectLogsAndGetsItsMessage) {
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::filesystem::copy_file(kExamples + "/Hop.py", project + "/Scripts/Hop.py");
    // The scene stores the script under $project, so the copy above must sit at the same place in
    // the folder given to RunProgram.
    ASSERT_TRUE(WriteScriptScene(project + "/Scenes/hop.fsf", "$project/Scripts/Hop.py"));

    const AppTest::Outcome outcome = AppTest::RunProgram(AppTest::BuiltProgram(), scratch / "run", project,
                                                         "Scenes/hop.fsf", {"VISTALEAF_FRAMES=3"});
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("Hop: got Hello 7 1.0,2.0,3.0,4.0")) << outcome.log;
    // One step higher each frame: the object really moves.
    EXPECT_EQ(1, outcome.CountLines("Hop: Position 0.0,0.25,0.0")) << outcome.log;
    // The second step is 0.25 + 0.25 = 0.5. An object stuck at 0.25 would never log this line.
    EXPECT_EQ(1, outcome.CountLines("Hop: Position 0.0,0.5,0.0")) << outcome.log;
    // Python begins the report of an uncaught exception with this word, so a script error fails
    // the test even when the exit status is 0.
    EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
}

}  // namespace GuideExamples
