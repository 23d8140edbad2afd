// The program with Python scripts in its scene: the scene's first script starts the interpreter,
// scripts run their first frame, and a handler that replaces the scene ends the event delivery.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "foundation/WideString.h"
#include "platform/win/InputInjection.h"
#include "platform/win/MessageLoop.h"
#include "script/PythonGlue.h"
#include "script/ScriptComponent.h"

using namespace Tovra;
using Tool::ToolCenter;

namespace {

// The parent folders are created first because an output stream does not create them. The
// temporary stream closes at the end of the statement, so the file is complete on return, and
// binary mode keeps the line ends as written.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Saves the running program's scene with one child per script into project/Scenes/name; the
// scripts are named relative to the project.
void SaveSceneWithScripts(const std::string& project, const char* name,
                          const std::vector<const char*>& scripts) {
    Component::Container* root = ToolCenter::Instance().GetWorldRenderer(0)->GetRoot();
    std::vector<Component::Container*> added;
    for (const char* script : scripts) {
        Component::Container* child = root->CreateChild(BasicType::InternString("Container"));
        auto* component = new Script::ScriptComponent;
        child->AddComponent(component);
        component->script.script.value.SetAliased(BasicType::InternString("project"), script);
        added.push_back(child);
    }
    std::filesystem::create_directories(project + "/Scenes");
    FileIO::Path path;
    path.SetAbsolute((project + "/Scenes/" + name).c_str());
    ASSERT_TRUE(root->SaveToPath(path));
    // The children are taken out again so the running scene is left as it was found. Without this,
    // a second save from the same program, such as Empty.fsf after Two.fsf, would still contain
    // the earlier scripts.
    for (Component::Container* child : added) {
        // The index is looked up for each child, since every removal can shift the ones behind it.
        root->RemoveChildAt(root->FindChildIndex(child));
    }
}

std::u16string Wide(const std::string& text) {
    return BasicType::WideString(text.c_str()).GetText();
}

// Pumps until a round reports nothing handled, but at most ten rounds, so messages that keep
// causing new ones cannot hang the test.
void Pump() {
    for (int i = 0; i < 10 && Win::PumpPending() > 0; ++i) {
    }
}

// The doubled backslash leaves an escape for Python to read, so each call logs one line ending in
// a newline.
const char kHello[] =
    "class Hello:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        Debugger.Log('Hello OnCreate\\n')\n"
    "    def Update(self):\n"
    "        Debugger.Log('Hello Update\\n')\n";

}  // namespace

TEST(ScriptProgramTest, TheScenesScriptStartsTheInterpreterAndRuns) {
    AppTest::ProgramRun run;
    const std::string project = run.Folder() / "project";
    WriteFile(project + "/Scripts/Hello.py", kHello);
    {
        // This first program only serves to write the scene file. Its scope ends before run is
        // started, so the two programs are not started side by side.
        AppTest::ProgramRun prepare;
        ASSERT_TRUE(prepare.Start({}));
        SaveSceneWithScripts(project, "Hello.fsf", {"Scripts/Hello.py"});
    }
    // Capture begins before the start, so script output is caught whether it comes during loading
    // or in the tick.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(run.Start({Wide(project), u"Scenes/Hello.fsf"}));
    run.Tick();
    const std::string out = testing::internal::GetCapturedStdout();
    // The start itself leaves the interpreter to the first script (whether this test process
    // already runs one is up to the tests before; a new process is checked in the program tests).
    const auto& steps = run.Steps();
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "start-interpreter"), steps.end());
    ASSERT_NE(std::find(steps.begin(), steps.end(), "load-scene"), steps.end());
    EXPECT_TRUE(Script::PythonGlue::IsRunning());
    const size_t created = out.find("Hello OnCreate\n");
    ASSERT_NE(created, std::string::npos) << out;
    EXPECT_NE(out.find("Hello Update\n", created), std::string::npos);
    // The first update must follow directly on the creation line. That line is 15 characters long,
    // so if it begins at offset 100, the update has to begin at 115.
    EXPECT_EQ(out.find("Hello Update\n"), out.find("Hello OnCreate\n") + std::strlen("Hello OnCreate\n"));
}

namespace {

// Called from Python inside a message handler, so the scene is replaced while the event is still
// being delivered to its scripts.
PyObject* ReplaceScene(PyObject*, PyObject*) {
    ToolCenter::Instance().LoadScene("Scenes/Empty.fsf");
    Py_RETURN_NONE;
}

// The function object keeps a pointer to this definition, so it has to outlive the function and
// cannot be a local of the test.
PyMethodDef replaceMethod = {"replace_scene", &ReplaceScene, METH_NOARGS, nullptr};

// The event is noted before the scene is replaced, so the record exists even though the
// replacement happens within the same call.
const char kReplacer[] =
    "replacer_events = []\n"
    "class Replacer:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        pass\n"
    "    def Update(self):\n"
    "        pass\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        if name == 'LButtonDown':\n"
    "            replacer_events.append(name)\n"
    "            replace_scene()\n";

}  // namespace

TEST(ScriptProgramTest, AHandlerThatReplacesTheSceneEndsTheDelivery) {
    AppTest::ProgramRun run;
    const std::string project = run.Folder() / "project";
    WriteFile(project + "/Scripts/Replacer.py", kReplacer);
    {
        AppTest::ProgramRun prepare;
        ASSERT_TRUE(prepare.Start({}));
        // Two scripts with the same handler make the outcome countable: the first one replaces the
        // scene, and the second would add another entry if delivery went on.
        SaveSceneWithScripts(project, "Two.fsf", {"Scripts/Replacer.py", "Scripts/Replacer.py"});
        SaveSceneWithScripts(project, "Empty.fsf", {});
    }
    ASSERT_TRUE(run.Start({Wide(project), u"Scenes/Two.fsf"}));
    PyObject* function = PyCFunction_New(&replaceMethod, nullptr);
    PyObject_SetAttrString(Script::PythonGlue::MainModule(), "replace_scene", function);
    // Setting the attribute takes its own reference, so the one from creation is given up here.
    Py_DECREF(function);
    // Starts the count from an empty list. The handler looks the name up when it runs, so it
    // appends to whichever list is bound then.
    Script::PythonGlue::RunCode("replacer_events = []\n");

    auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    view->SetFocus();
    Pump();
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    Win::InjectMouseButton(h, Win::MouseButton::Left, true, 12, 34, 1);
    Pump();
    Win::InjectMouseButton(h, Win::MouseButton::Left, false, 12, 34, 1);
    Pump();
    run.Tick();
    PyObject* events = PyObject_GetAttrString(Script::PythonGlue::MainModule(), "replacer_events");
    ASSERT_NE(events, nullptr);
    // One entry means the first handler ran and the delivery stopped there. Zero would mean the
    // press never arrived, and two that the second script of the replaced scene was still called.
    EXPECT_EQ(PyList_Size(events), 1);
    Py_DECREF(events);
}
