// A scene's own script whose OnMessage uses what its OnCreate set, in the program's window with the
// pointer over it: the pointer's first moves come through the window's events before any frame
// (as a window opened under the pointer gets them), or right after a LoadScene replaced the scene.
// The script's OnCreate comes first, its OnMessage works and its Updates run.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/InternString.h"
#include "foundation/WideString.h"
#include "platform/win/InputInjection.h"
#include "script/PythonGlue.h"
#include "support/ProgramScene.h"

using namespace Tovra;
using Tool::ToolCenter;

namespace {

// The class Look renamed to the script's name: it notes "<name> <event>" in look_events, and its
// OnMessage raises before its OnCreate ran. LOAD becomes the line that loads the next scene.
const char kLook[] =
    "class Look:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.moves = 0\n"
    "        self.updates = 0\n"
    "        look_events.append('Look OnCreate')\n"
    "    def Update(self):\n"
    "        self.updates += 1\n"
    "        look_events.append('Look Update')\n"
    "LOAD"
    "    def OnMessage(self, name, value, a, b):\n"
    "        if name == 'MouseMove':\n"
    "            self.moves += 1\n"
    "            look_events.append('Look MouseMove')\n"
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// In its second Update the script loads the scene given, if any.
std::string LookScript(const std::string& name, const std::string& loads) {
    std::string text = kLook;
    const std::string load =
        loads.empty() ? ""
                      : "        if self.updates == 2:\n"
                        "            GetWorldContainer().GetReservedComponent(COMPONENT_WORLD).LoadScene('" +
                            loads + "')\n";
    text.replace(text.find("LOAD"), 4, load);
    for (size_t at = text.find("Look"); at != std::string::npos; at = text.find("Look", at + name.size()))
        text.replace(at, 4, name);
    return text;
}

std::vector<std::string> LookEvents() {
    std::vector<std::string> events;
    PyObject* list = PyObject_GetAttrString(Script::PythonGlue::MainModule(), "look_events");
    for (Py_ssize_t i = 0; list && i < PyList_Size(list); ++i)
        events.push_back(PyUnicode_AsUTF8(PyList_GetItem(list, i)));
    Py_XDECREF(list);
    return events;
}

// The events of one script, in order.
std::vector<std::string> Of(const std::vector<std::string>& events, const std::string& name) {
    std::vector<std::string> own;
    for (const std::string& event : events) {
        if (event.rfind(name + " ", 0) == 0)
            own.push_back(event.substr(name.size() + 1));
    }
    return own;
}

class ScriptStartInWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = run.Folder() / "project";
        WriteScene("First", "$project/Scenes/Second.fsf");
        WriteScene("Second", "");
    }
    void WriteScene(const std::string& name, const std::string& loads) {
        std::filesystem::create_directories(project + "/Scripts");
        std::ofstream(project + "/Scripts/" + name + ".py", std::ios::binary) << LookScript(name, loads);
        ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/" + name + ".fsf", [&](auto* root, auto*) {
            Component::Container* looker = ProgramScene::AddObject(root, "Looker", "0,0,0");
            return ProgramScene::SetNamedValue(
                looker->CreateComponent(BasicType::InternString("ScriptComponent")), "Script",
                ("$project/Scripts/" + name + ".py").c_str());
        }));
    }
    bool Start() {
        if (!run.Start({BasicType::WideString(project.c_str()).GetText(), u"Scenes/First.fsf"}))
            return false;
        Script::PythonGlue::RunCode("look_events = []\n");
        view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
        if (!view)
            return false;
        // No messages are pumped here: the program's frame timer would run frames meanwhile.
        view->SetFocus();
        return true;
    }
    // The pointer moves over the window, through the window's events; the pump takes input before
    // the frame timer, so no frame runs before the moves.
    void MovePointer() {
        const Win::WindowHandle h = view->Win::Window::GetHandle();
        for (int step = 0; step < 3; ++step)
            ASSERT_TRUE(Win::InjectMouseMove(h, 40 + 10 * step, 30 + 5 * step));
        AppTest::PumpMessages();
    }
    // OnCreate, the three moves, then only Updates (the pump may have run frames after the moves).
    static void ExpectStartedThenMovedThenStepped(const std::vector<std::string>& events) {
        const std::vector<std::string> started = {"OnCreate", "MouseMove", "MouseMove", "MouseMove"};
        ASSERT_GT(events.size(), started.size()) << ::testing::PrintToString(events);
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + started.size()), started)
            << ::testing::PrintToString(events);
        for (size_t i = started.size(); i < events.size(); ++i)
            EXPECT_EQ(events[i], "Update") << ::testing::PrintToString(events);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            run.Tick();
    }

    AppTest::ProgramRun run;
    std::string project;
    Tool::ToolRenderWindow* view = nullptr;
};

TEST_F(ScriptStartInWindowTest, ThePointerOverTheWindowAtStartReachesTheScriptAfterItsOnCreate) {
    ASSERT_TRUE(Start());
    MovePointer();
    Ticks(1);
    ExpectStartedThenMovedThenStepped(Of(LookEvents(), "First"));
}

TEST_F(ScriptStartInWindowTest, ThePointerMovingAfterALoadSceneReachesTheNewScriptAfterItsOnCreate) {
    ASSERT_TRUE(Start());
    // The first scene's script asks for the load in its second Update; the frame loads it at its end.
    for (int frame = 0; frame < 10 && Of(LookEvents(), "First").size() < 3; ++frame)
        Ticks(1);
    ASSERT_EQ(Of(LookEvents(), "First"), (std::vector<std::string>{"OnCreate", "Update", "Update"}));
    ASSERT_TRUE(Of(LookEvents(), "Second").empty()) << "the new scene has not stepped yet";
    MovePointer();
    Ticks(2);
    ExpectStartedThenMovedThenStepped(Of(LookEvents(), "Second"));
}

}  // namespace
