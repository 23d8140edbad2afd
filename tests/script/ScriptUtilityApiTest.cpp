// The log, message box, mouse cursor, script-component and project-path functions of the compiled
// script library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "ScriptTestSupport.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Debugger.h"
#include "foundation/RuntimeContext.h"
#include "foundation/WideString.h"
#include "platform/win/MouseCursor.h"
#include "script/QXInterface.h"
#include "script/QXInterfaceApi.h"
#include "script/ScriptFlags.h"
#include "script/ScriptInterfaceActorQX.h"

namespace {

using ScriptLibraryTest::LibraryLog;

// Turns the library's UTF-16 answers into UTF-8 so they compare with plain literals. GetText may
// answer null, and a std::string must not be built from null, so that case becomes an empty text.
// An empty result therefore does not prove that the library answered a real buffer; tests that
// care check the pointer first.
std::string UtilityText(const char16_t* text) {
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(text);
    return utf8.GetText() != nullptr ? utf8.GetText() : "";
}

// Answers 6 and keeps what it was shown.
class RecordingAlert : public Tovra::Debugger::AlertHandler {
public:
    // Installs itself for its own lifetime. The destructor sets the handler to null rather than to
    // an earlier one, so it belongs only where none was installed before.
    RecordingAlert() { Tovra::Debugger::Debugger::Instance()->SetAlertHandler(this); }
    ~RecordingAlert() override { Tovra::Debugger::Debugger::Instance()->SetAlertHandler(nullptr); }
    // Joins text and flags with a space so that one comparison covers both: "Quit %s?" with flags
    // 4 is kept as "Quit %s? 4". The answer 6 differs from the 0 given without a handler, which
    // shows that it travelled back from here.
    int32_t HandleAlert(Tovra::Debugger::Debugger*, const char* message, int32_t flags) override {
        shown.push_back(std::string(message) + " " + std::to_string(flags));
        return 6;
    }
    std::vector<std::string> shown;
};

}  // namespace

TEST(ScriptUtilityApiTest, LogWritesTheActorLineAndAnswersZero) {
    LibraryLog log;
    EXPECT_EQ(ENG_CAPI_Debugger_Log(u"tick", 3, 0.5f), 0);
    // Null text leaves the place before the comma empty, and the line is still written. Both
    // floats are exact in binary, so their six decimals carry no rounding.
    EXPECT_EQ(ENG_CAPI_Debugger_Log(nullptr, -1, 2.25f), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[Quorix Actor] tick, 3, 0.500000",
                                                   "[Quorix Actor] , -1, 2.250000"}));
}

TEST(ScriptUtilityApiTest, MessageBoxAnswersTheAlertHandlerAndZeroWithoutOne) {
    // A handler left over from elsewhere would answer the first call, and the RecordingAlert below
    // would then clear it. The test stops here instead.
    ASSERT_EQ(Tovra::Debugger::Debugger::Instance()->GetAlertHandler(), nullptr);
    EXPECT_EQ(ENG_CAPI_Debugger_MsgBox(u"Quit?", 4), 0);
    RecordingAlert alert;
    // A percent sign in the text is shown, not formatted.
    EXPECT_EQ(ENG_CAPI_Debugger_MsgBox(u"Quit %s?", 4), 6);
    // One entry only: the first message box was called before the handler existed.
    EXPECT_EQ(alert.shown, std::vector<std::string>{"Quit %s? 4"});
}

TEST(ScriptUtilityApiTest, TheCursorRoundTripsThroughTheStandInAndCountsShowCalls) {
    // The show count outlives a test, so it is put back first. From 0 the four calls below lead to
    // -1, 0, 1 and 0.
    Tovra::Win::ResetCursorStandIn();
    LibraryLog log;
    EXPECT_NE(ENG_CAPI_Control_SetMouseCursorPosition(12, 34), 0);
    const QXMousePosition position = ENG_CAPI_Control_GetMouseCursorPosition();
    EXPECT_EQ(position.x, 12);
    EXPECT_EQ(position.y, 34);
    EXPECT_TRUE(log.lines.empty());
    // Only the lowest byte counts: 256 hides.
    EXPECT_EQ(ENG_CAPI_Control_ShowMouseCursor(256), -1);
    // 257 is 0x101, whose lowest byte is 1, so it shows the cursor and lifts the count from -1 to
    // 0.
    EXPECT_EQ(ENG_CAPI_Control_ShowMouseCursor(257), 0);
    EXPECT_EQ(ENG_CAPI_Control_ShowMouseCursor(1), 1);
    EXPECT_EQ(ENG_CAPI_Control_ShowMouseCursor(0), 0);
    Tovra::Win::ResetCursorStandIn();
}

TEST(ScriptUtilityApiTest, ScriptComponentQueriesOnACameraAndOnAScriptComponent) {
    // Has to come before the scene, whose constructor already creates a script component by its
    // class name.
    Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Tovra::Script::ScriptComponent::ClassName(), &Tovra::Script::ScriptComponent::Create,
        &Tovra::Script::ScriptComponent::IsKindOfClass, Tovra::BasicType::InternString("Script"));
    ScriptTest::ScriptScene scene;
    ASSERT_NE(scene.component, nullptr);
    Tovra::Scene::Camera* camera = scene.AddCamera(scene.holder);
    // The library takes a 64-bit id as two 32-bit halves, low half first: 0x0000000500000007 would
    // be passed as 7 and 5.
    const uint32_t lo = static_cast<uint32_t>(camera->GetId());
    const uint32_t hi = static_cast<uint32_t>(camera->GetId() >> 32);
    LibraryLog log;
    // An id of another class gets null from these two without a log line, while the script getter
    // below answers an empty, non-null text and logs.
    EXPECT_EQ(ENG_CAPI_ScriptComponent_GetActorName(lo, hi), nullptr);
    EXPECT_EQ(ENG_CAPI_ScriptComponent_GetActor(lo, hi), nullptr);
    EXPECT_TRUE(log.lines.empty());
    const char16_t* script = ENG_CAPI_ScriptComponentPropertyScript_GetScript(lo, hi);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(UtilityText(script), "");
    // Compared letter for letter, so this text has to follow the library's message exactly. The
    // single entry also shows that the lookup was logged once.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Script Lookup Errror COMPONENT_CLASSNAME (" +
                                                  std::to_string(camera->GetId()) +
                                                  ") in Engine_PropertyScript_GetScript"});

    // A script component without an actor: an empty name, no handle.
    const uint32_t slo = static_cast<uint32_t>(scene.component->GetId());
    const uint32_t shi = static_cast<uint32_t>(scene.component->GetId() >> 32);
    const char16_t* name = ENG_CAPI_ScriptComponent_GetActorName(slo, shi);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(UtilityText(name), "");
    EXPECT_EQ(ENG_CAPI_ScriptComponent_GetActor(slo, shi), nullptr);
    // The script value crosses in its text form both ways.
    ENG_CAPI_ScriptComponentPropertyScript_SetScript(slo, shi, u"$project/Scripts/None.txt");
    EXPECT_EQ(UtilityText(ENG_CAPI_ScriptComponentPropertyScript_GetScript(slo, shi)),
              "$project/Scripts/None.txt");
}

TEST(ScriptUtilityApiTest, ProjectPathIsEmptyWhileTheProjectFolderIs) {
    Tovra::FileIO::Path& project =
        Tovra::FileIO::DefaultFolders::Instance().GetPath(Tovra::FileIO::DefaultFolders::Project);
    // GetPath hands out a reference to the shared folder, so a real copy is needed to restore it.
    Tovra::FileIO::Path saved(project);
    project.Assign(Tovra::FileIO::Path());
    EXPECT_EQ(UtilityText(ENG_CAPI_QXInterface_GetProjectPath()), "");
    // Restored before the scratch project is made, because that one saves whatever it finds and
    // puts it back when its block ends.
    project.Assign(saved);
    {
        ScriptTest::ScratchProject scratch;
        EXPECT_EQ(UtilityText(ENG_CAPI_QXInterface_GetProjectPath()), scratch.Folder());
    }
}

// A project folder typed relative on the command line is told as its full path from the working folder.
TEST(ScriptUtilityApiTest, ProjectPathIsTheFullPathOfARelativeProjectFolder) {
    Tovra::FileIO::Path& project =
        Tovra::FileIO::DefaultFolders::Instance().GetPath(Tovra::FileIO::DefaultFolders::Project);
    Tovra::FileIO::Path saved(project);
    char working[4096];
    // Checked before the shared folder is touched, so an early exit leaves nothing to restore.
    ASSERT_NE(getcwd(working, sizeof(working)), nullptr);
    const std::string here = working;
    // A trailing slash is dropped, a leading "./" vanishes and ".." takes away the folder before
    // it: "./proj/assets/.." ends as "/proj" under the working folder. An absolute path gets no
    // prefix.
    const struct {
        const char* typed;
        std::string expected;
    } cases[] = {
        {"proj", here + "/proj"},
        {"proj/", here + "/proj"},
        {"./proj/assets/..", here + "/proj"},
        {"/srv/projects/demo/", "/srv/projects/demo"},
    };
    // Uses EXPECT, so a failing case does not skip the others or the restore after the loop.
    for (const auto& c : cases) {
        project.SetAbsolute(c.typed);
        EXPECT_EQ(UtilityText(ENG_CAPI_QXInterface_GetProjectPath()), c.expected) << c.typed;
    }
    project.Assign(saved);
}

TEST(ScriptUtilityApiTest, GetActorAnswersTheLibrarysHandleOfTheActor) {
    Tovra::Script::QXInterface::RegisterCoreEntries();
    Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Tovra::Script::ScriptComponent::ClassName(), &Tovra::Script::ScriptComponent::Create,
        &Tovra::Script::ScriptComponent::IsKindOfClass, Tovra::BasicType::InternString("Script"));
    ScriptLibraryTest::LibraryProject library("full");
    // Held by pointer so that it can be destroyed by hand at the end. As it is declared after the
    // library project, it also goes first when an ASSERT leaves the test early.
    std::unique_ptr<ScriptTest::ScriptScene> scene(new ScriptTest::ScriptScene);
    // Set before the script is assigned, since SetScript runs the property's reactions at once.
    Tovra::Script::LibraryFieldScanOnly = true;
    ScriptTest::ScriptScene::SetScript(scene->component, "Mover.cs");
    scene->component->OnLoaded();
    // The cast gives null both for a missing actor and for one of another kind, so the next check
    // covers both.
    auto* actor = dynamic_cast<Tovra::Script::ScriptInterfaceActorQX*>(scene->component->GetScriptActor());
    ASSERT_NE(actor, nullptr);
    // GetActor answers null when it has no actor to tell of, so without this check two nulls would
    // pass as equal handles below.
    ASSERT_NE(actor->libraryObject, nullptr);
    const uint32_t lo = static_cast<uint32_t>(scene->component->GetId());
    const uint32_t hi = static_cast<uint32_t>(scene->component->GetId() >> 32);
    EXPECT_EQ(ENG_CAPI_ScriptComponent_GetActor(lo, hi), actor->libraryObject);
    EXPECT_EQ(UtilityText(ENG_CAPI_ScriptComponent_GetActorName(lo, hi)), actor->ScriptName().GetText());
    // Rules out that the comparison above held only because both names were empty.
    EXPECT_NE(UtilityText(ENG_CAPI_ScriptComponent_GetActorName(lo, hi)), "");
    // The scene's script component still calls its actor while it goes.
    scene.reset();
}
