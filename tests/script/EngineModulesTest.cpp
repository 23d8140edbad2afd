// The engine classes' extension modules called from Python as scripts call them: the conversions
// of ids, vector texts, texts and results, the invalid-call line, and the failure values.
#include "../Object/TaskYardComponent/TaskYardTestSupport.h"
#include "LibraryTestSupport.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Component/LinkableManager.h"
#include "Object/TaskYardComponent/TaskYardComponent.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "app/PythonHooks.h"
#include "foundation/Quaternion.h"
#include "foundation/RuntimeContext.h"
#include "foundation/SystemTime.h"
#include "foundation/Vector3.h"
#include "script/CoreModules.h"
#include "script/EngineModules.h"
#include "script/PythonMethodEntry.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXApiPythonConvert.h"
#include "script/QXInterface.h"
#include "script/ScriptInterfaceActorPython.h"
#include "script/ScriptInterfaceActorQX.h"

using namespace Tovra;
using ScriptTest::PyText;

namespace {

// Result and output are kept apart because a refused call does two separate things: it raises, and
// for many functions it also prints a line.
struct ModuleCall {
    std::string result;  // str() of the value, "<error>" when it raised
    std::string printed;
};

// Takes a whole expression, so a test can combine calls or ask for a type. Only str() of the value
// comes back: an int 0 and a text '0' look the same here, and where the difference matters the
// test asks for type(...).__name__.
ModuleCall ModuleCallOf(const std::string& expression) {
    testing::internal::CaptureStdout();
    ModuleCall out;
    out.result = PyText(expression.c_str());
    out.printed = testing::internal::GetCapturedStdout();
    return out;
}

// The name of the exception the statement raised, "" when none, "<no exception>" for a null
// result without one (the interpreter's SystemError).
std::string RaisedBy(const std::string& statement) {
    // The lambda delays the statement until _vl_raised calls it inside its try block. Without it
    // the exception would come up while the argument was being evaluated, outside the helper.
    return PyText(("_vl_raised(lambda: " + statement + ")").c_str());
}

}  // namespace

// The recording rows: C functions that keep what the generic shape gave them.
namespace EngineModulesTestRows {
using namespace Tovra::Script::PyRows;

// What the recording rows below were given.
struct Recorded {
    // One shared record that each recorder overwrites in part and nothing clears between tests, so
    // a test reads it right after its own call. The flag starts at -1, a value that neither a true
    // nor a false flag would leave.
    std::u16string text;
    int32_t flag = -1;
    uint32_t low = 0;
    uint32_t high = 0;
    float pieces[3] = {};
} recorded;

// The two leading numbers are the halves of the object id that each Python call passes first; the
// recorders ignore them, so the tests pass 0. The text is copied, so it can still be compared
// after the call has returned, whatever happens to the argument's buffer.
void RecordText(uint32_t, uint32_t, const char16_t* text) {
    recorded.text = text;
}
// Returns the flag as it arrived, so the Python result shows the value after conversion and not
// the one the script wrote.
int32_t RecordFlag(uint32_t, uint32_t, const char16_t* text, int32_t flag) {
    recorded.text = text;
    recorded.flag = flag;
    return flag;
}
// The id under test comes after the ignored object id and is recorded as two separate halves, so
// swapped halves would be noticed.
int32_t RecordId(uint32_t, uint32_t, uint32_t low, uint32_t high) {
    recorded.low = low;
    recorded.high = high;
    return 1;
}
// Answers the start point as the hit with a fixed distance, so the tuple a script gets can be
// foretold from its own first vector.
int32_t RecordHit(uint32_t, uint32_t, QXVector3 start, QXVector3, QXVector3* hit, float* distance) {
    *hit = start;
    *distance = 0.5f;
    return 1;
}
// The id has its top bit set and a low half of 1. Read as signed it would come out negative, and
// cut to 32 bits it would be 1; only a full unsigned conversion gives 18446744069414584321.
uint64_t RecordHitId(uint32_t, uint32_t, QXVector3 start, QXVector3, QXVector3* hit, float* distance) {
    *hit = start;
    *distance = 2.0f;
    return 0xFFFFFFFF00000001ull;
}
// Returns a one-byte truth value, the case where a script must receive a plain int and not a
// Python bool.
uint8_t RecordTrue(uint32_t, uint32_t) {
    return 1;
}
// Takes the vector as three separate floats. Dividing x by 3 gives a result with no short decimal
// form, which exercises the number of digits written.
QXVector3 RecordPieces(uint32_t, uint32_t, float x, float y, float z) {
    recorded.pieces[0] = x;
    recorded.pieces[1] = y;
    recorded.pieces[2] = z;
    return QXVector3{x / 3.0f, y, z};
}

// clang-format off
#define VL_RECORDER_ROWS                                                                                  \
    QX_PYTHON(Recorder, Text, PyConvert, RecordText, ClassAct, ToZero, FromText)                          \
    QX_PYTHON(Recorder, Flag, PyConvert, RecordFlag, ClassReturn, ToInt, FromText, FromFlag)              \
    QX_PYTHON(Recorder, Id, PyConvert, RecordId, ClassReturn, ToInt, FromId)                              \
    QX_PYTHON(Recorder, One, PyConvert, RecordTrue, ClassReturn, ToInt)                                   \
    QX_PYTHON(Recorder, Hit, PyConvert, RecordHit, ClassNone, ToHitFlag, FromVector3Text, FromVector3Text) \
    QX_PYTHON(Recorder, HitId, PyConvert, RecordHitId, ClassNone, ToHitId, FromVector3Text, FromVector3Text) \
    QX_PYTHON(Recorder, Pieces, PyConvert, RecordPieces, ClassVector3, ToVector3Text, FromVector3Pieces)
// clang-format on
#include "script/QXApiPythonRowForms.h"
// The row list is expanded twice: here with the row forms, and again inside recorderTable with the
// table forms. QX_PYTHON must be undefined in between so that it can take its second meaning.
// Keeping one list means functions and table entries cannot drift apart.
VL_RECORDER_ROWS
#undef QX_PYTHON

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_Recorder(...) __VA_ARGS__
PyMethodDef recorderTable[] = {VL_RECORDER_ROWS{nullptr, nullptr, 0, nullptr}};
#undef QX_PYTHON_IN_Recorder
#undef QX_PYTHON
#undef VL_RECORDER_ROWS
// The -1 tells Python that the module keeps its state in globals, as these rows do with recorded.
// Python goes on using the definition and its method table after creation, so both have static
// lifetime. The null entry closing the table marks its end.
PyModuleDef recorderModule = {
    PyModuleDef_HEAD_INIT, "EngineRecorder", nullptr, -1, recorderTable, nullptr, nullptr, nullptr, nullptr};

}  // namespace EngineModulesTestRows

namespace {
using EngineModulesTestRows::recorded;

// Makes the module reachable both by import and as a bare name in the main module's globals. The
// module table takes its own reference, so the creation reference is dropped; from then on the
// table keeps the module alive, and the last step reads it back from there. That lookup lends a
// reference, so there is nothing more to release.
void InstallModule(const char* name, PyObject* module) {
    PyDict_SetItemString(PyImport_GetModuleDict(), name, module);
    Py_XDECREF(module);
    PyObject* globals = PyModule_GetDict(Script::PythonGlue::MainModule());
    PyDict_SetItemString(globals, name, PyDict_GetItemString(PyImport_GetModuleDict(), name));
}

class EngineModulesTest : public ::testing::Test {
protected:
    // Builds the modules once for the suite, after the interpreter is up. Everything printed
    // meanwhile is captured and dropped at the end, so the registration lines do not clutter the
    // test output.
    static void SetUpTestSuite() {
        ScriptTest::EnsurePython();
        // The engine's module table belongs to the application, which this program does not run.
        testing::internal::CaptureStdout();
        using namespace Script::EngineModules;
        InstallModule("EngineTransformGroup", InitEngineTransformGroup());
        InstallModule("EngineCamera", InitEngineCamera());
        InstallModule("EngineWorld", InitEngineWorld());
        InstallModule("EngineScriptComponent", InitEngineScriptComponent());
        InstallModule("EngineAnimation", InitEngineAnimation());
        InstallModule("EngineFbx", InitEngineFbx());
        InstallModule("EngineSound", InitEngineSound());
        InstallModule("EngineTaskYardComponent", InitEngineTaskYardComponent());
        InstallModule("EngineContainer", Script::CoreModules::InitEngineContainer());
        InstallModule("EngineRecorder",
                      Script::EngineModules::Create(&EngineModulesTestRows::recorderModule));
        // The interpreter raises SystemError by itself when a C function returns null without
        // setting an error, and that case gets its own answer. SystemError is caught first because
        // the Exception clause would also match it.
        Script::PythonGlue::RunCode(
            "def _vl_raised(f):\n"
            "    try:\n"
            "        f()\n"
            "    except SystemError as e:\n"
            "        return '<no exception>' if 'without setting an exception' in str(e) else 'SystemError'\n"
            "    except Exception as e:\n"
            "        return type(e).__name__\n"
            "    return ''\n");
        testing::internal::GetCapturedStdout();
    }

    // The id as decimal text, ready to be pasted into a Python expression.
    std::string GroupId() { return std::to_string(group->GetId()); }

    // Each test gets a new scene. The members are initialised in the order they are declared, so
    // scene must stay before child and child before group. The cast relies on slot 0 of a new
    // child holding its transform group.
    WorldTest::WorldScene scene;
    Component::Container* child = scene.Child();
    Scene::TransformGroup* group = static_cast<Scene::TransformGroup*>(child->GetComponentBySlot(0));
};

}  // namespace

TEST_F(EngineModulesTest, ConversionTableThroughTheTransformGroup) {
    // Id 0 names no transform group, so the failure values come back. For a rotation that is four
    // zeros, not the identity with w = 1.
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetPosition(0)").result, "0.0,0.0,0.0");
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetRotation(0)").result, "0.0,0.0,0.0,0.0");
    struct Case {
        const char* text;
        Math3D::Vector3 expected;
    } cases[] = {
        {"1,2", {1, 2, 0}},
        {"a,b,c", {0, 0, 0}},
        {"1,2,3,4", {1, 2, 3}},
        {"2.5,3,-0.125", {2.5f, 3, -0.125f}},
    };
    for (const Case& c : cases) {
        // Starting from 9,9,9 shows which parts were written: '1,2' must give z = 0 and not leave
        // the 9, and text that is no number must give 0 as well.
        group->SetPosition(Math3D::Vector3(9, 9, 9));
        const std::string call = "EngineTransformGroup.SetPosition(" + GroupId() + ", '" + c.text + "')";
        // The call stands twice in the tuple, once for its value and once for its type, so the
        // setter runs twice. That is harmless because both runs write the same position.
        EXPECT_EQ(ModuleCallOf("(" + call + ", type(" + call + ").__name__)").result, "(0, 'int')") << c.text;
        EXPECT_EQ(group->GetPosition(), c.expected) << c.text;
    }
    // Reads back the position left by the last case, so the order of the cases matters here.
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetPosition(" + GroupId() + ")").result, "2.5,3.0,-0.125");
    // A negative id is the same id modulo 2^64.
    const std::string negative = "(" + GroupId() + " - 2**64)";
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.SetPosition(" + negative + ", '4,5,6')").result, "0");
    EXPECT_EQ(group->GetPosition(), Math3D::Vector3(4, 5, 6));
    // Bools are ints: equal to True for 1, never a Python bool.
    EXPECT_EQ(ModuleCallOf("EngineRecorder.One(0) == True").result, "True");
    EXPECT_EQ(ModuleCallOf("type(EngineRecorder.One(0)).__name__").result, "int");
}

// A process locale whose decimal mark is a comma (a compiled LC_NUMERIC of the fixtures) for the
// object's lifetime; Active() is false where the C library cannot load it.
class CommaLocale {
public:
    // LOCPATH is where the C library looks for compiled locales, so it has to be set before
    // setlocale. The old value is copied first because setenv may invalidate the pointer from
    // getenv. A successful setlocale is not enough: the printed number must really show a comma
    // before the locale counts as active.
    CommaLocale() {
        const char* path = std::getenv("LOCPATH");
        savedPath = path != nullptr ? path : "";
        hadPath = path != nullptr;
        setenv("LOCPATH", VL_TEST_DATA_DIR "/locale", 1);
        active = setlocale(LC_NUMERIC, "comma") != nullptr && Printed() == "1,5";
    }
    // Puts LC_NUMERIC back to C, the locale a C program starts in, and restores the variable. A
    // variable that was set but empty differs from one that was not set, which is why hadPath is
    // kept beside the text.
    ~CommaLocale() {
        setlocale(LC_NUMERIC, "C");
        if (hadPath) {
            setenv("LOCPATH", savedPath.c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }
    // snprintf follows LC_NUMERIC, so 1.5 comes out as "1.5" or "1,5" and tells which decimal mark
    // is in force.
    static std::string Printed() {
        char text[16];
        std::snprintf(text, sizeof(text), "%.1f", 1.5);
        return text;
    }
    bool Active() const { return active; }

private:
    std::string savedPath;
    bool hadPath = false;
    bool active = false;
};

TEST_F(EngineModulesTest, NumbersCrossInTheCLocaleWhateverTheProcessLocale) {
    // Commas also separate the numbers of a vector text, so the locale could break both
    // directions. A reader that followed it would stop at the dot in 2.5, and a writer would turn
    // 2.5,0.25,-1.0 into 2,5,0,25,-1,0, which reads as six numbers.
    CommaLocale comma;
    if (!comma.Active()) {
        GTEST_SKIP() << "the C library does not load the comma locale of the fixtures";
    }
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.SetPosition(" + GroupId() + ", '2.5,0.25,-1')").result, "0");
    EXPECT_EQ(group->GetPosition(), Math3D::Vector3(2.5f, 0.25f, -1.0f));
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetPosition(" + GroupId() + ")").result, "2.5,0.25,-1.0");
    // The process keeps its own locale.
    EXPECT_EQ(CommaLocale::Printed(), "1,5");
}

TEST_F(EngineModulesTest, RecordResultsAndTheNumberTexts) {
    group->SetRotation(Math3D::Quaternion(0, 0, 0, 1));
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetRotation(" + GroupId() + ")").result, "0.0,0.0,0.0,1.0");
    // Three numbers give w = 0.
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.SetRotation(" + GroupId() + ", '1,0,0')").result, "0");
    // The rotation is kept as given: neither the identity set above nor a normalising step
    // supplies a w.
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetRotation(" + GroupId() + ")").result, "1.0,0.0,0.0,0.0");
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetRotation(12345678)").result, "0.0,0.0,0.0,0.0");
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.GetLocalBox(0)").result, "0.0,0.0,0.0,0.0,0.0,0.0");
    // The child has not been moved, so its local and world positions are the same.
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.LocalToWorldPosition(" + GroupId() + ", '1,2,3')").result,
              "1.0,2.0,3.0");
    // One third is written with eight decimals.
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Pieces(0, '1,2,3,4')").result, "0.33333334,2.0,3.0");
    // The text had four numbers for three pieces; the fourth is dropped and does not shift the
    // others.
    EXPECT_EQ(std::vector<float>(recorded.pieces, recorded.pieces + 3), (std::vector<float>{1, 2, 3}));
    const std::string matrix = ModuleCallOf("EngineCamera.GetViewMatrix(0)").result;
    // A missing camera gives the identity matrix, unlike the vector, rotation and box getters,
    // whose failure value is all zeros.
    EXPECT_EQ(matrix, "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0");
}

// A miss is a normal answer and not an error: the tuple keeps its shape, so a script can unpack it
// and look at the last entry. The segment lies near 100,100,100, far from the scene's objects.
TEST_F(EngineModulesTest, AMissedSegmentGivesAHitTupleOfZeros) {
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.FindNearestCollision(" + GroupId() +
                           ", '100,100,100', '101,100,100')")
                  .result,
              "('0.0,0.0,0.0', 0.0, 0)");
    EXPECT_EQ(ModuleCallOf("EngineTransformGroup.FindNearCollision(" + GroupId() +
                           ", '100,100,100', '101,100,100')")
                  .result,
              "('0.0,0.0,0.0', 0.0, 0)");
}

TEST_F(EngineModulesTest, PickingFromTheSceneRootWithTheContainerIdZero) {
    Scene::Camera* camera = scene.AddCamera(scene.Child());
    // The view size fixes what the pixel coordinates mean: in 1280 by 720 the point 640, 360 is
    // the centre, so the ray runs straight along the camera's axis.
    camera->SetupView(1280, 720);
    Component::Container* target = scene.Child();
    // The unit box reaches half a unit each way from its centre, so a box at z = 20.5 has its near
    // face at z = 20. That is the hit position expected below.
    WorldTest::Place(target, 0, 0, 20.5f);
    scene.AddCamera(target);  // a camera's unit box is what a pick hits
    // Recomputed after the target was placed, so that the root's box takes in the target before a
    // pick starts from the root.
    scene.rootGroup->UpdateSumBox();
    const std::string id = std::to_string(camera->GetId());
    EXPECT_EQ(ModuleCallOf("EngineCamera.GetPickedObject(" + id + ", 0, 640, 360, 0, 0)").result, "1");
    // The last object and position belong to the latest pick, so they are read before the next
    // call, which misses.
    EXPECT_EQ(ModuleCallOf("EngineCamera.GetLastPickingObject(" + id + ")").result,
              std::to_string(target->GetId()));
    EXPECT_EQ(ModuleCallOf("EngineCamera.GetLastPickingPosition(" + id + ")").result, "0.0,0.0,20.0");
    EXPECT_EQ(ModuleCallOf("EngineCamera.GetPickedObject(" + id + ", 0, 0, 0, 0, 0)").result, "0");
    // Only the flag comes back of the ray.
    EXPECT_EQ(ModuleCallOf("EngineCamera.GetPickRay(" + id + ", 640, 360, 1280, 720, 5.0, '7,7,7', '7,7,7')")
                  .result,
              "1");
}

TEST_F(EngineModulesTest, HitTuplesCarryThePositionTextTheDistanceAndTheFlagOrId) {
    // The recorder returns its start vector, so the first entry is the first argument after a
    // round trip through text, vector and text again. The last entry is a flag for Hit and the
    // full unsigned id for HitId.
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Hit(0, '1,2,3', '4,5,6')").result, "('1.0,2.0,3.0', 0.5, 1)");
    EXPECT_EQ(ModuleCallOf("EngineRecorder.HitId(0, '0.5,0,0', '4,5,6')").result,
              "('0.5,0.0,0.0', 2.0, 18446744069414584321)");
}

// StartServer answers as the C function does: 0 once listening, the port in use when already
// running on its Port, -1 when it cannot listen (a port another socket holds at 127.0.0.1), and
// then the port in use reads -1 too. SetProperty of the Port answers 1 for a port taken and 0 for
// a refused one, as for any value refused.
TEST_F(EngineModulesTest, StartServerAndThePortAnswerWhatTheServerDid) {
    testing::internal::CaptureStdout();
    // Provides EngineComponentBase, whose SetProperty is used by setPort below; it is not among
    // the modules installed by the fixture. Its output is dropped.
    Script::CoreModules::DefineComponentBaseClass();
    testing::internal::GetCapturedStdout();
    // A component on its own, outside the fixture's scene; the calls reach it through its id
    // alone.
    Script::TaskYardComponent server;
    const std::string id = std::to_string(server.GetId());
    // The text in more follows the id directly, so it has to bring its own leading comma.
    const auto call = [&](const std::string& method, const std::string& more = "") {
        return ModuleCallOf("EngineTaskYardComponent." + method + "(" + id + more + ")").result;
    };
    const auto setPort = [&](int port) {
        return ModuleCallOf("EngineComponentBase.SetProperty(" + id +
                            ", 'PropertyTaskYard', -1, 'Port', 0, " + std::to_string(port) + ")");
    };
    const int free = TaskYardTest::FreePort();
    // Holds its port until the end of the test, so each attempt to listen there must fail. The
    // assertion that follows makes sure of that first, as the -1 answers would prove nothing
    // otherwise.
    const TaskYardTest::HeldPort taken;
    ASSERT_TRUE(taken.IsHeld());
    EXPECT_EQ(call("GetTaskYardPort"), "-1") << "never started";

    EXPECT_EQ(setPort(free).result, "1");
    EXPECT_EQ(call("StartServer"), "0");
    EXPECT_EQ(call("GetTaskYardPort"), std::to_string(free));
    // A second start answers the port and not 0, so 0 stands for a server that began listening in
    // this very call.
    EXPECT_EQ(call("StartServer"), std::to_string(free)) << "already running on its Port";
    // 70000 is above 65535, the highest port number. The refusal leaves both the stored property
    // and the running server as they were.
    const ModuleCall refused = setPort(70000);
    EXPECT_EQ(refused.result, "0");
    EXPECT_EQ(server.properties.port.value, free);
    EXPECT_EQ(call("GetTaskYardPort"), std::to_string(free)) << "the server stays";
    EXPECT_EQ(setPort(free).result, "1") << "the same port again is taken";

    EXPECT_EQ(call("CloseServer"), "0");
    // With the server closed, the property accepts a port that another socket holds; only
    // StartServer finds out that it cannot listen there.
    EXPECT_EQ(setPort(taken.Port()).result, "1");
    EXPECT_EQ(call("StartServer"), "-1");
    EXPECT_EQ(call("GetTaskYardPort"), "-1");
    EXPECT_FALSE(server.IsRunning());

    // Picked only now, while the first port is no longer in use by the closed server.
    // SetTaskYardPort answers 0 here and also below, where the move fails.
    const int moved = TaskYardTest::FreePort();
    EXPECT_EQ(call("SetTaskYardPort", ", " + std::to_string(moved)), "0");
    EXPECT_EQ(call("StartServer"), "0");
    EXPECT_EQ(call("GetTaskYardPort"), std::to_string(moved));
    // On a running server the change acts at once: it leaves its old port and cannot listen on the
    // new one, so it ends up stopped. The 0 does not show this; the script has to ask for the
    // port.
    EXPECT_EQ(call("SetTaskYardPort", ", " + std::to_string(taken.Port())), "0");
    EXPECT_EQ(call("GetTaskYardPort"), "-1") << "moved onto the taken port";
    EXPECT_FALSE(server.IsRunning());
}

TEST_F(EngineModulesTest, BadArgumentsPrintTheFunctionAndRaiseTheParsersError) {
    const ModuleCall call = ModuleCallOf("_vl_raised(lambda: EngineTransformGroup.GetPosition(1.5))");
    EXPECT_EQ(call.result, "TypeError");
    // The line ends without a line break, so it is compared as it stands.
    EXPECT_EQ(call.printed, "Invalid Python call parameter to PythonExtend_TransformGroup_GetPosition");
    struct Case {
        const char* statement;
        const char* error;
        // An empty text demands that nothing was printed, as for the collision functions and
        // GetActor. Null means that the output is not compared.
        const char* printed;
    } cases[] = {
        {"EngineTransformGroup.SetPosition(1, 'a\\0b')", "ValueError",
         "Invalid Python call parameter to PythonExtend_TransformGroup_SetPosition"},
        {"EngineWorld.LoadScene(1, 'x\\0.scene')", "ValueError",
         "Invalid Python call parameter to PythonExtend_World_LoadScene"},
        {"EngineContainer.FindByName(1, 'a\\0b')", "ValueError", nullptr},
        {"EngineFbx.GetAnimationLength(1)", "TypeError",
         "Invalid Python call parameter to PythonExtend_Fbx_GetAnimationLength"},
        {"EngineTaskYardComponent.StartServer('x')", "TypeError",
         "Invalid Python call parameter to PythonExtend_TaskYardComponent_StartServer"},
        {"EngineCamera.SetupView(1, 2**40, 1)", "OverflowError",
         "Invalid Python call parameter to PythonExtend_Camera_SetupView"},
        {"EngineTransformGroup.FindNearCollision(1.5, '0,0,0', '1,1,1')", "TypeError", ""},
        {"EngineTransformGroup.FindNearestCollision(1, '0,0,0')", "TypeError", ""},
        {"EngineScriptComponent.GetActor('x')", "TypeError", ""},
    };
    for (const Case& c : cases) {
        const ModuleCall out = ModuleCallOf(std::string("_vl_raised(lambda: ") + c.statement + ")");
        EXPECT_EQ(out.result, c.error) << c.statement;
        if (c.printed != nullptr) {
            EXPECT_EQ(out.printed, c.printed) << c.statement;
        }
    }
}

TEST_F(EngineModulesTest, TextsReachTheCApiAsTheSameUtf16) {
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Text(0, 'Grüße 🌍 ∑')").result, "0");
    // The globe lies outside the basic plane and takes two UTF-16 units, while the other letters
    // take one each. Comparing the whole text therefore also checks the surrogate pair and the
    // length.
    EXPECT_EQ(recorded.text, u"Grüße 🌍 ∑");
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Text(0, '')").result, "0");
    // The record still held the longer text from before, so an empty one here shows that the empty
    // argument really arrived.
    EXPECT_EQ(recorded.text, u"");
    // A non-zero flag reaches the C API as 1.
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Flag(0, 'a.wav', 2)").result, "1");
    EXPECT_EQ(recorded.flag, 1);
    // 256 has a zero low byte, so narrowing the flag to a byte before testing it would make it
    // false. The answer 1 shows that the whole number is tested against zero.
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Flag(0, 'a.wav', 256)").result, "1");
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Flag(0, 'a.wav', 0)").result, "0");
    // An id argument goes as its two halves, low first.
    EXPECT_EQ(ModuleCallOf("EngineRecorder.Id(0, 0x1234567800000009)").result, "1");
    // 0x1234567800000009 splits into the low half 0x00000009 and the high half 0x12345678.
    EXPECT_EQ(recorded.low, 9u);
    EXPECT_EQ(recorded.high, 0x12345678u);
}

TEST_F(EngineModulesTest, UnknownIdsAndOtherClassesGiveTheFailureValues) {
    // The world's id belongs to a real object of the wrong class, while 7 stands for no object;
    // both must lead to the failure value of the function called. StartServer answers 0 for an
    // unknown id, the same number as for a successful start.
    const std::string world = std::to_string(scene.world->GetId());
    struct Case {
        std::string expression;
        const char* expected;
    } cases[] = {
        {"EngineTransformGroup.GetPosition(" + world + ")", "0.0,0.0,0.0"},
        {"EngineWorld.GetDefaultCamera(" + GroupId() + ")", "0"},
        {"EngineWorld.GetTime(" + GroupId() + ")", "0.0"},
        {"EngineCamera.GetLastPickingObject(" + world + ")", "0"},
        {"EngineCamera.GetPickRay(0, 1, 2, 3, 4, 5.0, '1,2,3', '4,5,6')", "0"},
        {"EngineAnimation.GetActiveAnimation(7)", ""},
        {"type(EngineAnimation.IsPlaying(7)).__name__", "int"},
        {"EngineAnimation.Play(7)", "0"},
        {"EngineFbx.GetAnimationLength(7, 0)", "0.0"},
        {"EngineTaskYardComponent.GetTaskYardPort(7)", "-1"},
        {"EngineTaskYardComponent.StartServer(7)", "0"},
        {"EngineSound.Play(7)", "0"},
        {"EngineSound.GetProgress(7)", "0.0"},
        {"EngineSound.LoadSoundFile(7, 'a.wav', 2)", "0"},
    };
    for (const Case& c : cases) {
        const ModuleCall out = ModuleCallOf(c.expression);
        EXPECT_EQ(out.result, c.expected) << c.expression;
        // A wrong id is not a malformed call: the arguments parse, so no invalid-call line
        // appears.
        EXPECT_EQ(out.printed, "") << c.expression;
    }
    // GetActor of anything but a script component with a Python actor answers None, raising nothing.
    const std::string camera = std::to_string(scene.AddCamera(scene.Child())->GetId());
    for (const std::string& id : {world, camera, std::string("7"), std::string("0")}) {
        // The exception is checked apart from the value, since a null result without an error set
        // would otherwise only show as a failed comparison with None.
        EXPECT_EQ(RaisedBy("EngineScriptComponent.GetActor(" + id + ")"), "") << id;
        EXPECT_EQ(ModuleCallOf("EngineScriptComponent.GetActor(" + id + ") is None").result, "True") << id;
    }
}

// Milliseconds that move only when the test says so.
class EngineModulesStepCounter : public Time::SystemCounter {
public:
    // 1000 ticks a second make one tick a millisecond, so adding 2000 to the counter lets two
    // seconds pass.
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    // Starts well above zero, so a clock that took the raw counter for its time would read about
    // 50 seconds too much.
    int64_t counter = 50000;
};

// A speed that is no number or infinite, given from Python, stops the World's clock at the time it
// reached; back at speed 1 the clock runs on from there with finite frame times.
TEST_F(EngineModulesTest, ANonFiniteClockSpeedFromPythonStopsTheClockAndSpeedOneRestartsIt) {
    EngineModulesStepCounter counter;
    // Must come before the scenes in the loop are made, so that their clocks start from this
    // counter.
    Time::SystemTime::SetCounter(&counter);
    for (const char* speed : {"float('nan')", "float('inf')", "-float('inf')"}) {
        // A new scene for each speed, so each clock starts at zero although the counter keeps
        // growing through the loop.
        WorldTest::WorldScene clocked;
        const std::string world = std::to_string(clocked.world->GetId());
        const std::string time = "EngineWorld.GetTime(" + world + ")";
        const std::string frame = "EngineWorld.GetFrameElapseTime(" + world + ")";
        counter.counter += 2000;
        clocked.world->Update();
        EXPECT_EQ(ModuleCallOf(time).result, "2.0") << speed;
        EXPECT_EQ(ModuleCallOf("EngineWorld.TimerSetSpeed(" + world + ", " + speed + ")").result, "0")
            << speed;
        // A full second passes while the clock is stopped. The time must hold at 2.0 and the frame
        // time must be 0.0, not a value that is no number.
        counter.counter += 1000;
        clocked.world->Update();
        EXPECT_EQ(ModuleCallOf(time).result, "2.0") << speed;
        EXPECT_EQ(ModuleCallOf(frame).result, "0.0") << speed;
        EXPECT_EQ(ModuleCallOf("EngineWorld.TimerSetSpeed(" + world + ", 1.0)").result, "0") << speed;
        // Only these 500 milliseconds count after the restart: 2.0 + 0.5 = 2.5. The second that
        // passed while the clock stood still is not made up.
        counter.counter += 500;
        clocked.world->Update();
        EXPECT_EQ(ModuleCallOf(time).result, "2.5") << speed;
        EXPECT_EQ(ModuleCallOf(frame).result, "0.5") << speed;
    }
    // The counter is a local object, so it must be taken out of use before the test returns.
    Time::SystemTime::SetCounter(nullptr);
}

TEST_F(EngineModulesTest, GetActorAnswersThePythonActorsObjectOnly) {
    ScriptTest::ScratchProject project;
    // Registers how a script component is made from its class name, before the script scene below
    // creates one.
    RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Script::ScriptComponent::ClassName(), &Script::ScriptComponent::Create,
        &Script::ScriptComponent::IsKindOfClass, BasicType::InternString("Script"));
    project.Write("Seeker.py", "class Seeker:\n    def __init__(self):\n        self.tag = 'seeker'\n");
    ScriptTest::ScriptScene scripted;
    ScriptTest::ScriptScene::SetScript(scripted.component, "Seeker.py");
    scripted.component->OnLoaded();
    // The cast proves that the script ran as a Python actor; the checks below would mean little
    // with any other kind.
    auto* actor = dynamic_cast<Script::ScriptInterfaceActorPython*>(scripted.component->GetScriptActor());
    ASSERT_NE(actor, nullptr);
    const std::string id = std::to_string(scripted.component->GetId());
    EXPECT_EQ(ModuleCallOf("EngineScriptComponent.GetActor(" + id + ").tag").result, "seeker");
    // The count is taken before and after a call whose result is dropped at once. A lent reference
    // returned without an increase would lower it, and one never released would raise it, so it
    // must come back to the same number.
    const Py_ssize_t before = Py_REFCNT(static_cast<PyObject*>(actor->ScriptInstance()));
    EXPECT_EQ(ModuleCallOf("type(EngineScriptComponent.GetActor(" + id + ")).__name__").result, "Seeker");
    EXPECT_EQ(Py_REFCNT(static_cast<PyObject*>(actor->ScriptInstance())), before);
}

TEST_F(EngineModulesTest, GetActorOfACompiledLibraryActorAnswersNone) {
    ScriptLibraryTest::LibraryProject library("full");
    Script::QXInterface::RegisterCoreEntries();
    RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Script::ScriptComponent::ClassName(), &Script::ScriptComponent::Create,
        &Script::ScriptComponent::IsKindOfClass, BasicType::InternString("Script"));
    // Held by pointer so that the scene can be destroyed at a chosen point, while the library
    // project still exists.
    auto scripted = std::make_unique<ScriptTest::ScriptScene>();
    Script::LibraryFieldScanOnly = true;
    ScriptTest::ScriptScene::SetScript(scripted->component, "Mover.cs");
    scripted->component->OnLoaded();
    auto* actor = dynamic_cast<Script::ScriptInterfaceActorQX*>(scripted->component->GetScriptActor());
    ASSERT_NE(actor, nullptr);
    // The actor does have an instance, so the None below comes from its being no Python object and
    // not from an empty actor.
    ASSERT_NE(actor->ScriptInstance(), nullptr);
    const std::string call =
        "EngineScriptComponent.GetActor(" + std::to_string(scripted->component->GetId()) + ")";
    EXPECT_EQ(RaisedBy(call), "");
    EXPECT_EQ(ModuleCallOf(call + " is None").result, "True");
    scripted.reset();
}

// The registration lines among what was printed.
static std::string RegistrationLines(const std::string& printed) {
    std::string lines;
    size_t at = 0;
    while ((at = printed.find("Extending Function ", at)) != std::string::npos) {
        const size_t end = printed.find('\n', at);
        lines += printed.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        at = end == std::string::npos ? printed.size() : end;
    }
    return lines;
}

// A fresh process: the application's table holds the 33 modules in order before the interpreter
// starts, and a module prints its lines at the first import only.
static int RunEngineModuleRegistration() {
    Script::PythonGlue::SetFinalizeAllowed(false);
    // Built-in modules have to be in Python's table before the interpreter is initialised, so both
    // append calls come before StartInterpreter.
    Script::PythonModules::AppendCoreModules();
    Tool::PythonHooks::AppendEngineModules();
    const char* const order[] = {"EngineTransformGroup",
                                 "EngineRigidMesh",
                                 "EngineCube",
                                 "EngineSphere",
                                 "EngineAnimation",
                                 "EngineCamera",
                                 "EngineFbx",
                                 "EngineFbxNodeBase",
                                 "EngineFbxNodeMesh",
                                 "EngineScriptComponent",
                                 "EngineWorld",
                                 "EngineSound",
                                 "EngineListener",
                                 "EngineVRDeviceComponent",
                                 "EngineKinectAvatarComponent",
                                 "EngineKinectImageComponent",
                                 "EngineKinectSkeletonComponent",
                                 "EngineGestureComponent",
                                 "EngineMotionDeviceComponent",
                                 "EngineNeuronComponent",
                                 "EngineComponent",
                                 "EngineTaskYardComponent",
                                 "EngineDeviceInput",
                                 "EngineColorFilter",
                                 "EngineBlur",
                                 "EngineBloom",
                                 "EngineAntiAliasing",
                                 "EngineEGuiWidget",
                                 "EngineEGuiLabel",
                                 "EngineEGuiTexture",
                                 "EngineEGuiProgressBar",
                                 "EngineEGuiSlider",
                                 "EngineEGuiButton"};
    std::vector<std::string> table;
    // The table ends with an entry whose name is null. Only names beginning with Engine are kept,
    // which leaves out Python's own built-ins.
    for (const _inittab* entry = PyImport_Inittab; entry->name != nullptr; ++entry) {
        const std::string name = entry->name;
        if (name.rfind("Engine", 0) == 0) {
            table.push_back(name);
        }
    }
    // Looks for the expected names in sequence, with one position that only moves forward. Other
    // Engine modules may stand in between, but a name that is absent or comes too early runs the
    // search to the end and fails.
    size_t at = 0;
    for (const char* name : order) {
        while (at < table.size() && table[at] != name) {
            ++at;
        }
        if (at == table.size()) {
            std::fprintf(stderr, "missing or out of order: %s\n", name);
            return 1;
        }
    }
    Script::PythonGlue::StartInterpreter();
    // Text still waiting in the stdio buffer would otherwise be written after the redirection and
    // land in the first capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    Script::PythonGlue::RunFile("import EngineWorld\n", "first.py");
    const std::string first = RegistrationLines(testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
    // EngineWorld is already loaded, so importing it again must not create it anew.
    // EngineRigidMesh is imported here for the first time and must print no registration line
    // either.
    Script::PythonGlue::RunFile("import EngineWorld\nimport EngineRigidMesh\n", "second.py");
    const std::string second = RegistrationLines(testing::internal::GetCapturedStdout());
    std::string expected;
    for (const char* name : {"GetDefaultCamera", "GetTime", "GetFrameElapseTime", "TimerSetSpeed",
                             "TimerStart", "TimerStop", "LoadScene", "AppendScene", "NewScene"}) {
        expected += std::string("Extending Function EngineWorld.") + name + " Registered\n";
    }
    // The reason goes to stderr and the result is an exit code, because the parent process can see
    // nothing else of this run.
    if (first != expected || !second.empty()) {
        std::fprintf(stderr, "first import printed:\n%s\nsecond:\n%s\n", first.c_str(), second.c_str());
        return 1;
    }
    return 0;
}

// The threadsafe style starts the test program again for the child, so the function runs where no
// earlier test has started Python. In a process with a running interpreter the module table could
// no longer be extended. The empty pattern accepts any stderr text, leaving the exit code to
// decide.
TEST(EngineModulesFreshTest, TheTableHoldsAllModulesInOrderAndAFirstImportPrintsItsLines) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunEngineModuleRegistration()), ::testing::ExitedWithCode(0), "");
}
