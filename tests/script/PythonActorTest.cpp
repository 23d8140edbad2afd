// Python actors in a scene: the fields a script exports, the calls of the frame step and of
// events, the delete-immediately bracket around each call, and the failures that deactivate.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Component/Property.h"
#include "ScriptTestSupport.h"
#include "foundation/Debugger.h"
#include "foundation/InstanceArray.h"
#include "foundation/RuntimeContext.h"
#include "script/ActorPropertyData.h"
#include "script/ScriptInterfaceActorPython.h"

using namespace Tovra;
using namespace ScriptTest;
using Script::ScriptComponent;
using Script::ScriptInterfaceActor;

namespace {

// What the delete-immediately switch was at each probe() call from a script.
std::vector<bool> probedSwitch;

// Records the switch at the moment of the call, from inside the running script. Looking at it
// after a frame would only show the value restored once the call is over.
PyObject* Probe(PyObject*, PyObject*) {
    probedSwitch.push_back(DataCollection::ImmediateDelete);
    Py_RETURN_NONE;
}

// Needs static storage: PyCFunction_New keeps a pointer to this struct instead of copying it, and
// the function stays in the main module after the test.
PyMethodDef probeMethod = {"probe", &Probe, METH_NOARGS, nullptr};

void InstallProbe() {
    PyObject* main = Script::PythonGlue::MainModule();
    // The interpreter and its main module are shared by the tests, so from the second test on the
    // function is already there.
    if (PyObject_HasAttrString(main, "probe")) {
        return;
    }
    PyObject* function = PyCFunction_New(&probeMethod, nullptr);
    PyObject_SetAttrString(main, "probe", function);
    // PyObject_SetAttrString takes a reference of its own, so the one from PyCFunction_New is
    // given back.
    Py_DECREF(function);
}

// A script that writes down each call it gets in the global mover_calls, which the tests read back
// as text. FieldCheck offers a float, a name with a leading underscore and a list of two
// Containers, to show which of them become fields. OnCreate, Update and OnMessage also call
// probe(), so InstallProbe must have run before any of them does.
const char kMover[] =
    "class Container:\n"
    "    def __init__(self):\n"
    "        self.UID = 0\n"
    "mover_calls = []\n"
    "class Mover:\n"
    "    def __init__(self):\n"
    "        self.speed = 1.0\n"
    "    def FieldCheck(self):\n"
    "        return {'speed': 1.5, '_hidden': 3, 'targets': [Container(), Container()]}\n"
    "    def OnCreate(self, id):\n"
    "        probe()\n"
    "        mover_calls.append('OnCreate %d %s' % (id, type(id).__name__))\n"
    "    def Update(self):\n"
    "        probe()\n"
    "        mover_calls.append('Update')\n"
    "    def OnEnable(self):\n"
    "        mover_calls.append('OnEnable')\n"
    "    def OnDisable(self):\n"
    "        mover_calls.append('OnDisable')\n"
    "    def OnDestroy(self):\n"
    "        mover_calls.append('OnDestroy')\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        probe()\n"
    "        mover_calls.append('OnMessage %s %d %s %s %s' % (name, value, type(a).__name__, a, b))\n";

class PythonActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Python has to be running before InstallProbe can reach the main module.
        EnsurePython();
        InstallProbe();
        RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            ScriptComponent::ClassName(), &ScriptComponent::Create, &ScriptComponent::IsKindOfClass,
            BasicType::InternString("Script"));
        // The switch record and mover_calls both outlive a test, one as a C++ global and the other
        // in the interpreter, so both start empty here.
        probedSwitch.clear();
        Script::PythonGlue::RunCode("mover_calls = []\n");
    }
    // Writes the script's file name into the component and then loads it. The file must be in the
    // scratch project beforehand. The actor belongs to the component, so it is valid only while
    // the scene is.
    ScriptInterfaceActor* Load(ScriptScene& scene, const char* file) {
        ScriptScene::SetScript(scene.component, file);
        scene.component->OnLoaded();
        return scene.component->GetScriptActor();
    }
    ScratchProject project;
};

std::vector<std::string> FieldNames(ScriptInterfaceActor* actor) {
    std::vector<std::string> out;
    for (const BasicType::String& name : actor->fieldData->fieldNames) {
        out.push_back(name.GetText());
    }
    return out;
}

}  // namespace

TEST_F(PythonActorTest, MoverExportsItsFieldsAndGetsTheStoredValuesWritten) {
    project.Write("Mover.py", kMover);
    ScriptScene scene;
    ScriptInterfaceActor* actor = Load(scene, "Mover.py");
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsActive());
    // The list becomes one field per element, named by its index, and the name with the underscore
    // is left out. That makes three fields from a dictionary of three entries.
    EXPECT_EQ(FieldNames(actor), (std::vector<std::string>{"speed", "targets[0]", "targets[1]"}));
    EXPECT_EQ(actor->fieldData->typeNames[1], BasicType::String("Container"));
    EXPECT_EQ(actor->fieldData->group.FindProperty("_hidden"), nullptr);
    EXPECT_STREQ(actor->fieldData->group.name.GetText(), "Mover");

    // These calls change only the engine's stored copy. The Python object keeps its own value
    // until WriteFields.
    actor->fieldData->group.FindProperty("speed")->value->FromString("2.5");
    actor->fieldData->group.FindProperty("targets[0]")->value->FromString("77");
    actor->WriteFields();
    auto* object = static_cast<PyObject*>(actor->ScriptInstance());
    // Returns a new reference, which is given up below once the number has been read.
    PyObject* speed = PyObject_GetAttrString(object, "speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(PyFloat_AsDouble(speed), 2.5);
    Py_DECREF(speed);
    // The object has no attributes named after the elements: the link fields are skipped.
    EXPECT_FALSE(PyObject_HasAttrString(object, "targets[0]"));
    EXPECT_FALSE(PyObject_HasAttrString(object, "targets[1]"));
}

TEST_F(PythonActorTest, FirstFrameCallsOnCreateWithTheOwnerIdThenUpdateLaterFramesUpdateOnly) {
    project.Write("Mover.py", kMover);
    ScriptScene scene;
    ASSERT_NE(Load(scene, "Mover.py"), nullptr);
    ASSERT_TRUE(scene.InScriptList(scene.component));
    // The first step makes both calls, OnCreate and then Update, in the same frame. The id arrives
    // as a Python int, which the script confirms by adding its type name.
    scene.world->StepScripts();
    const std::string created = "OnCreate " + std::to_string(scene.holder->GetId()) + " int";
    EXPECT_EQ(PyText("mover_calls"), "['" + created + "', 'Update']");
    scene.world->StepScripts();
    EXPECT_EQ(PyText("mover_calls"), "['" + created + "', 'Update', 'Update']");
    // Off inside each call, on again after it.
    EXPECT_EQ(probedSwitch, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(DataCollection::ImmediateDelete);
}

TEST_F(PythonActorTest, OnlyTheEventBlockReachesOnMessageAsNameValueAndTwoVectors) {
    project.Write("Mover.py", kMover);
    ScriptScene scene;
    ASSERT_NE(Load(scene, "Mover.py"), nullptr);
    // The layout is one 32-bit integer and two groups of four floats: 4 + 16 + 16 = 36 bytes
    // without padding.
    struct {
        int32_t value;
        float a[4];
        float b[4];
    } block = {7, {1.0f, 2.0f, 3.0f, 4.0f}, {0.5f, -1.0f, 0.0f, 8.0f}};
    static_assert(sizeof block == 36, "the engine's event block");
    // Neither a block of another size nor a null pointer with the right size reaches the script.
    // The return value is 0 for the good call as well, so only mover_calls shows whether a message
    // got through.
    EXPECT_EQ(scene.component->OnMessage("Hit", reinterpret_cast<const uint8_t*>(&block), 12), 0);
    EXPECT_EQ(scene.component->OnMessage("Hit", nullptr, 36), 0);
    EXPECT_EQ(PyText("mover_calls"), "[]");
    EXPECT_EQ(scene.component->OnMessage("Hit", reinterpret_cast<const uint8_t*>(&block), 36), 0);
    // The script had not stepped yet: the message ran its OnCreate first.
    const std::string created = "OnCreate " + std::to_string(scene.holder->GetId()) + " int";
    EXPECT_EQ(PyText("mover_calls"),
              "['" + created + "', 'OnMessage Hit 7 Vector4 1.0,2.0,3.0,4.0 0.5,-1.0,0.0,8.0']");
    // Two entries, one from the OnCreate that was still due and one from OnMessage itself. The
    // switch is off in both.
    EXPECT_EQ(probedSwitch, (std::vector<bool>{false, false}));
    EXPECT_TRUE(DataCollection::ImmediateDelete);
}

// Once the script has had its OnCreate; before it, none of them.
TEST_F(PythonActorTest, EnableDisableAndRemovalReachAStartedScriptOnly) {
    project.Write("Mover.py", kMover);
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "started" : "not started");
        // SetUp runs once per test and not per round, so the second round has to empty the list
        // itself.
        Script::PythonGlue::RunCode("mover_calls = []\n");
        ScriptScene scene;
        ASSERT_NE(Load(scene, "Mover.py"), nullptr);
        if (started)
            scene.world->StepScripts();
        // Off comes before on, so that a started script sees both changes, OnDisable and then
        // OnEnable.
        scene.component->SetActive(false);
        scene.component->SetActive(true);
        // Calls the removal step directly while the scene still exists, so its effect can be read
        // from the list below.
        scene.component->OnRemoved();
        // The calls of the one frame that ran. The text ends with a comma because the three later
        // calls are joined to it.
        const std::string created =
            "'OnCreate " + std::to_string(scene.holder->GetId()) + " int', 'Update', ";
        EXPECT_EQ(PyText("mover_calls"),
                  started ? "[" + created + "'OnDisable', 'OnEnable', 'OnDestroy']" : "[]");
    }
}

// Each script fails in its own way; the table says what the actor is left with.
TEST_F(PythonActorTest, FailuresDeactivateOrLeaveNoFields) {
    // activeAfterLoad and activeAfterFrame are separate because a script can load well and fail
    // only in its first step, as Lazy does. calls is the list as Python prints it.
    struct Case {
        const char* file;
        const char* source;
        bool activeAfterLoad;
        int fields;
        bool activeAfterFrame;
        const char* calls;
    };
    const Case cases[] = {
        // Named unlike its file: never active, never called.
        {"Named.py",
         "class Other:\n"
         "    def FieldCheck(self):\n"
         "        return {'speed': 1.0}\n"
         "    def Update(self):\n"
         "        mover_calls.append('Update')\n",
         false, 0, false, "[]"},
        // No OnCreate: the first step prints its error and no Update follows.
        {"Lazy.py",
         "class Lazy:\n"
         "    def FieldCheck(self):\n"
         "        return {}\n"
         "    def Update(self):\n"
         "        mover_calls.append('Update')\n",
         true, 0, false, "[]"},
        // FieldCheck raising: no fields, still active.
        {"Raising.py",
         "class Raising:\n"
         "    def FieldCheck(self):\n"
         "        raise ValueError('no fields')\n"
         "    def OnEnable(self):\n"
         "        pass\n"
         "    def OnCreate(self, id):\n"
         "        pass\n"
         "    def Update(self):\n"
         "        mover_calls.append('Update')\n",
         true, 0, true, "['Update']"},
        // No FieldCheck at all: inactive.
        {"Bare.py",
         "class Bare:\n"
         "    def Update(self):\n"
         "        mover_calls.append('Update')\n",
         false, 0, false, "[]"},
    };
    for (const Case& c : cases) {
        Script::PythonGlue::RunCode("mover_calls = []\n");
        project.Write(c.file, c.source);
        // A new scene per row, so a deactivated actor does not carry over to the next script.
        ScriptScene scene;
        ScriptInterfaceActor* actor = Load(scene, c.file);
        ASSERT_NE(actor, nullptr) << c.file;
        EXPECT_EQ(actor->IsActive(), c.activeAfterLoad) << c.file;
        EXPECT_EQ(actor->fieldData->GetFieldCount(), c.fields) << c.file;
        // Asks for the component to be active before the step. An actor that failed to load stays
        // inactive all the same, which the check after the step shows.
        scene.component->SetActive(true);
        scene.world->StepScripts();
        EXPECT_EQ(actor->IsActive(), c.activeAfterFrame) << c.file;
        EXPECT_EQ(PyText("mover_calls"), c.calls) << c.file;
    }
}

TEST_F(PythonActorTest, ScriptRaisingWhileItRunsKeepsThePreviousState) {
    project.Write("Mover.py", kMover);
    ScriptScene scene;
    ScriptInterfaceActor* actor = Load(scene, "Mover.py");
    ASSERT_TRUE(actor->IsActive());
    // Kept as a bare address to show later that the very same field data is still in place, not an
    // equal one built again.
    Script::ActorPropertyData* fields = actor->fieldData.get();
    // The text compiles and then raises when it runs, so the failure comes after the file was read
    // and before there is a new Mover class.
    project.Write("Mover.py", "raise RuntimeError('broken')\n");
    testing::internal::CaptureStdout();
    // The load reports true although the script raised. The printed text, not the return value,
    // tells of the failure.
    EXPECT_TRUE(scene.component->script.script.LoadScript());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("run fail----------\n"), std::string::npos);
    EXPECT_TRUE(actor->IsActive());
    EXPECT_EQ(actor->fieldData.get(), fields);
    // The three are speed and the two elements of targets from the first, good load.
    EXPECT_EQ(actor->fieldData->GetFieldCount(), 3);
    // The old object goes on working: its Update is still called in the next frame.
    scene.world->StepScripts();
    EXPECT_NE(PyText("mover_calls").find("Update"), std::string::npos);
}

TEST_F(PythonActorTest, ReloadKeepsStoredValuesWhileNameTypeAndSizeMatch) {
    struct Case {
        const char* first;
        const char* stored;
        const char* second;
        const char* expected;
    };
    const Case cases[] = {
        {"2.0", "2.5", "3.0", "2.5"},        // float stays float: the stored value wins
        {"2.0", "2.5", "7", "7"},            // float becomes int: the script's value
        {"'abc'", "xyz", "'def'", "xyz"},    // text of the same length survives
        {"'abc'", "xyz", "'defg'", "defg"},  // a longer default replaces it
    };
    for (const Case& c : cases) {
        // The default is spliced in as Python source, so '2.0' gives a float field, '7' an int and
        // a quoted text a string. Only the default differs between the two versions of the script.
        const std::string head = "class Tuned:\n    def FieldCheck(self):\n        return {'speed': ";
        project.Write("Tuned.py", head + c.first + "}\n");
        ScriptScene scene;
        ScriptInterfaceActor* actor = Load(scene, "Tuned.py");
        ASSERT_EQ(actor->fieldData->GetFieldCount(), 1);
        // Stands for a value edited by the user. It has to be set before the reload, since the
        // reload decides between it and the script's new default.
        actor->fieldData->group.FindProperty("speed")->value->FromString(c.stored);
        project.Write("Tuned.py", head + c.second + "}\n");
        // Reloads within the same component, so the actor stays the same while its fields are
        // worked out again. The field is looked up by name once more afterwards.
        ASSERT_TRUE(scene.component->script.script.LoadScript());
        ASSERT_EQ(actor->fieldData->GetFieldCount(), 1);
        BasicType::String text;
        // Reading the value as text lets one comparison serve the float, int and string rows.
        actor->fieldData->group.FindProperty("speed")->value->ToString(text);
        EXPECT_STREQ(text.GetText(), c.expected) << c.first << " -> " << c.second;
    }
}

namespace python_script_error_test {

// The engine log lines written while it lives.
class PythonScriptLog : public Tovra::Debugger::LoggerHandler {
public:
    // The debugger is given the bare address of this object, so the destructor has to take it off
    // again. Copying the object would leave the copy unregistered.
    PythonScriptLog() { Tovra::Debugger::Debugger::Instance()->AddLoggerHandler(this); }
    ~PythonScriptLog() override { Tovra::Debugger::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    // Counts the lines that contain both texts, in any order. Each comparison gives a bool, which
    // adds 0 or 1.
    int Count(const std::string& a, const std::string& b) const {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // The search goes on one character after the last hit, so overlapping hits count as well: "aa"
    // is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace python_script_error_test

// A syntax error prints one traceback that names the script's file, not "<string>".
TEST_F(PythonActorTest, SyntaxErrorPrintsOneTracebackNamingTheScriptFile) {
    // The colon after Update(self) is missing, which puts the error on the second line of the
    // file.
    project.Write("Spin.py", "class Spin:\n    def Update(self)\n        pass\n");
    ScriptScene scene;
    // Capturing starts just before the load and ends right after it, so the counts below concern
    // this script's output only.
    testing::internal::CaptureStderr();
    ScriptInterfaceActor* actor = Load(scene, "Spin.py");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(actor->IsActive());
    EXPECT_EQ(python_script_error_test::Occurrences(err, "SyntaxError"), 1) << err;
    // Python's traceback writes the file name in quotes followed by the line, so this text matches
    // only if the script was compiled under its own file name.
    EXPECT_EQ(python_script_error_test::Occurrences(err, "Spin.py\", line 2"), 1) << err;
    EXPECT_EQ(err.find("<string>"), std::string::npos) << err;
}

// A script file that is not there, and one that does not define the class its name promises,
// each log one load-error line naming the file and the class.
TEST_F(PythonActorTest, MissingFileAndMissingClassEachLogTheirLine) {
    // Absent.py is deliberately never written. Named.py exists but defines Other, so it gets as
    // far as the search for the class.
    project.Write("Named.py", "class Other:\n    def FieldCheck(self):\n        return {}\n");
    const struct {
        const char* file;
        const char* what;
    } cases[] = {{"Absent.py", "cannot be read"}, {"Named.py", "defines no class"}};
    for (const auto& c : cases) {
        // A new log for each row, so each count covers one load.
        python_script_error_test::PythonScriptLog log;
        ScriptScene scene;
        ScriptInterfaceActor* actor = Load(scene, c.file);
        // No actor at all and an inactive actor are both accepted; the log line is what has to be
        // there.
        if (actor != nullptr) {
            EXPECT_FALSE(actor->IsActive()) << c.file;
        }
        // Cuts the three characters of ".py", so "Absent.py" gives the class name "Absent".
        const std::string className = std::string(c.file).substr(0, std::strlen(c.file) - 3);
        EXPECT_EQ(log.Count(c.file, c.what), 1) << c.file;
        EXPECT_EQ(log.Count(c.what, className), 1) << c.file;
    }
}

// The frame step calls what the object answers to "Update" at that moment: a script replacing the
// method (on itself, its class, a class it inherits from, or by changing its class) gets the new
// one from the next frame on. The first Update makes the change once; the table lists the calls of
// three frames.
TEST_F(PythonActorTest, AReplacedUpdateIsTheOneCalledFromTheNextFrame) {
    // swap_done makes sure the change happens in the first Update only, even where the old method
    // is called again later. SwapBase supplies the Update that is left once Swapper's own is
    // deleted, and swap itself is defined by the test for each row.
    const char kSwapper[] =
        "class SwapBase:\n"
        "    def Update(self):\n"
        "        swap_calls.append('base')\n"
        "class SwapOther:\n"
        "    def Update(self):\n"
        "        swap_calls.append('other')\n"
        "class Swapper(SwapBase):\n"
        "    def FieldCheck(self):\n"
        "        return {}\n"
        "    def OnCreate(self, id):\n"
        "        pass\n"
        "    def Update(self):\n"
        "        swap_calls.append('class')\n"
        "        global swap_done\n"
        "        if not swap_done:\n"
        "            swap_done = True\n"
        "            swap(self)\n";
    struct Case {
        const char* change;  // the body of swap(self)
        const char* calls;
    };
    // Functions put on the object itself, and static methods, are called without an argument, so
    // those lambdas take none; the ones set on a class get the object as s. The "once" row deletes
    // itself while running, so the third frame finds the class's method again. A change of several
    // lines carries its own four-space indent to stay within swap.
    const Case cases[] = {
        {"self.Update = lambda: swap_calls.append('own')", "['class', 'own', 'own']"},
        {"type(self).Update = lambda s: swap_calls.append('new class')",
         "['class', 'new class', 'new class']"},
        {"del type(self).Update", "['class', 'base', 'base']"},
        {"del Swapper.Update\n    SwapBase.Update = lambda s: swap_calls.append('new base')",
         "['class', 'new base', 'new base']"},
        {"self.__class__ = SwapOther", "['class', 'other', 'other']"},
        {"type(self).Update = staticmethod(lambda: swap_calls.append('static'))",
         "['class', 'static', 'static']"},
        {"def once():\n        swap_calls.append('own once')\n        del self.Update\n    self.Update = "
         "once",
         "['class', 'own once', 'class']"},
        {"type(self).__getattr__ = lambda s, n: None\n"
         "    type(self).Update = lambda s: swap_calls.append('hooked')",
         "['class', 'hooked', 'hooked']"},
        {"type(self).__getattribute__ = lambda s, n: (lambda: swap_calls.append('asked')) if n == 'Update' "
         "else object.__getattribute__(s, n)",
         "['class', 'asked', 'asked']"},
    };
    for (const Case& c : cases) {
        // Loading runs this source again and so makes new classes. Methods replaced or deleted in
        // the row before do not leak into this one.
        project.Write("Swapper.py", kSwapper);
        // Defines swap and resets both globals before the script is loaded, since the first Update
        // already uses all three.
        ASSERT_TRUE(Script::PythonGlue::RunCode(
            (std::string("swap_calls = []\nswap_done = False\ndef swap(self):\n    ") + c.change + "\n")
                .c_str()))
            << c.change;
        ScriptScene scene;
        ScriptInterfaceActor* actor = Load(scene, "Swapper.py");
        ASSERT_NE(actor, nullptr) << c.change;
        scene.world->StepScripts();  // OnCreate, then the first Update
        scene.world->StepScripts();
        scene.world->StepScripts();
        EXPECT_EQ(PyText("swap_calls"), c.calls) << c.change;
        EXPECT_TRUE(actor->IsActive()) << c.change;
    }
}
