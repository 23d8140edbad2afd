// The headset's input module called from Python as scripts call it: each function with its format,
// the answers of the store (as DeviceInputTest reads them), the other-name column, and bad arguments
// that raise the parser's error without a printed line.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Quaternion.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "render/DeviceInput.h"
#include "script/EngineModules.h"

using namespace Tovra;
using Renderer::DeviceInput;
using Renderer::DeviceInputState;
using ScriptTest::PyText;

namespace DeviceInputModuleTestSupport {

// One evaluated call: the type name goes with the text, so that int 1, float 1.0 and a vector
// printing similar digits cannot pass for one another.
struct Answer {
    std::string value;  // type name, a space, str(); "<error>" when it raised
    std::string printed;
};

// Pastes the call behind the module name and hands the result to a lambda, so type and text come
// from a single evaluation; a call with an effect, such as SetVibration, therefore runs once. The
// capture spans only that evaluation and is taken before returning, so printed holds what this
// call wrote.
Answer AnswerOf(const std::string& call) {
    testing::internal::CaptureStdout();
    Answer out;
    out.value =
        PyText(("(lambda v: type(v).__name__ + ' ' + str(v))(EngineDeviceInput." + call + ")").c_str());
    out.printed = testing::internal::GetCapturedStdout();
    return out;
}

// Binary fractions, so each comes back as the same short text; hand 2 differs from hand 1.
void FillState() {
    // GetState hands out the shared store by reference, so these writes are what the module reads
    // afterwards. The vibration fields are left alone and keep what ResetState gave them.
    DeviceInputState& s = DeviceInput::GetState();
    s.headOrientation = Math3D::Quaternion(0.5f, 0.25f, 0.125f, 0.75f);
    s.headPosition = Math3D::Vector3(1.0f, 2.0f, 3.0f);
    s.headStatus = 7;
    s.rawHeadOrientation = Math3D::Quaternion(0.0625f, 0.5f, 0.25f, 1.0f);
    s.rawHeadPosition = Math3D::Vector3(4.0f, 5.0f, 6.0f);
    for (int i = 0; i < 2; ++i) {
        // Hand i + 1 gets multiples of k, and each reading has its own factor. For hand 2 the
        // index trigger is 0.25 * 2 = 0.5 filtered and 0.125 * 2 = 0.25 raw, so a mixed-up hand,
        // trigger or flag shows as a wrong number.
        const float k = static_cast<float>(i + 1);
        s.handOrientation[i] = Math3D::Quaternion(k, 0.0f, 0.0f, 0.5f);
        s.handPosition[i] = Math3D::Vector3(k, k, k);
        s.handStatus[i] = 10 + i;
        s.indexTrigger[i] = 0.25f * k;
        s.handTrigger[i] = 0.5f * k;
        s.indexTriggerNoDeadzone[i] = 0.125f * k;
        s.handTriggerNoDeadzone[i] = 0.375f * k;
        s.thumbstick[i] = Math3D::Vector2(0.5f * k, -0.5f * k);
        s.thumbstickNoDeadzone[i] = Math3D::Vector2(0.75f * k, -0.75f * k);
    }
    s.inputTime = 2.5;
    // 0x15 is 21 and 0x2a below is 42, the decimal texts that GetInputInfo answers for selectors 0
    // and 1.
    s.buttons = 0x15;
    s.touches = 0x2a;
    s.controllerType = 3;
}

// A Python call without the module name, and the text it must give: an Answer's value in two of
// the tests, an exception's type name in the last one.
struct Case {
    const char* call;
    const char* expected;
};

}  // namespace DeviceInputModuleTestSupport

namespace {
using namespace DeviceInputModuleTestSupport;

class EngineDeviceInputModuleTest : public ::testing::Test {
protected:
    // Runs once before the first test. The interpreter must be up before the module is made, and
    // the output is captured around the creation because the registration lines are printed then.
    static void SetUpTestSuite() {
        ScriptTest::EnsurePython();
        // The application's module table is not used here: the module goes straight in.
        testing::internal::CaptureStdout();
        PyObject* module = Script::EngineModules::InitEngineDeviceInput();
        registrationLines = testing::internal::GetCapturedStdout();
        // A null module ends the setup here, before the dictionary calls and Py_DECREF below,
        // which need a real object.
        ASSERT_NE(module, nullptr);
        // Entered twice: in the interpreter's module table, where import finds it, and in the main
        // module's globals, where test expressions can use the bare name. Each dictionary takes
        // its own reference, so the creation reference can be dropped afterwards.
        PyDict_SetItemString(PyImport_GetModuleDict(), "EngineDeviceInput", module);
        PyDict_SetItemString(PyModule_GetDict(Script::PythonGlue::MainModule()), "EngineDeviceInput", module);
        Py_DECREF(module);
        // The helper takes a callable, so the failing call runs inside its try block. It answers
        // the exception's type name, or an empty text when nothing was raised.
        Script::PythonGlue::RunCode(
            "def _vl_device_raised(f):\n"
            "    try:\n"
            "        f()\n"
            "    except Exception as e:\n"
            "        return type(e).__name__\n"
            "    return ''\n");
    }
    // The store is shared by the whole program, so it is reset before a test to give known start
    // values and again afterwards so that FillState's numbers do not reach other tests.
    void SetUp() override { DeviceInput::ResetState(); }
    void TearDown() override { DeviceInput::ResetState(); }

    // Filled once by SetUpTestSuite, since the lines appear when the module is made and a test
    // could not capture them later.
    static std::string registrationLines;
};

std::string EngineDeviceInputModuleTest::registrationLines;

TEST_F(EngineDeviceInputModuleTest, TheTableHoldsTheTwelveFunctionsInOrder) {
    // The lines are compared as one text, so a missing, additional or reordered function fails, as
    // does any other output during creation.
    std::string expected;
    for (const char* name : {"GetHMDOrientation", "GetHMDPosition", "GetHMDStatus", "GetHandOrientation",
                             "GetHandPosition", "GetHandStatus", "GetInputTime", "GetInputInfo",
                             "GetControllerType", "GetTrigger", "GetThumbStick", "SetVibration"}) {
        expected += std::string("Extending Function EngineDeviceInput.") + name + " Registered\n";
    }
    EXPECT_EQ(registrationLines, expected);
}

TEST_F(EngineDeviceInputModuleTest, EachFunctionAnswersFromTheStore) {
    FillState();
    // Flags count when non-zero, whatever their value.
    const Case cases[] = {
        {"GetHMDOrientation('Oculus', 0)", "Quaternion 0.5,0.25,0.125,0.75"},
        {"GetHMDOrientation('Oculus', -5)", "Quaternion 0.0625,0.5,0.25,1.0"},
        {"GetHMDPosition('Oculus', 0)", "Vector3 1.0,2.0,3.0"},
        {"GetHMDPosition('Oculus', 2)", "Vector3 4.0,5.0,6.0"},
        {"GetHMDStatus('Oculus')", "int 7"},
        {"GetHandOrientation('Oculus', 2)", "Quaternion 2.0,0.0,0.0,0.5"},
        {"GetHandPosition('Oculus', 1)", "Vector3 1.0,1.0,1.0"},
        {"GetHandStatus('Oculus', 2)", "int 11"},
        {"GetInputTime('Oculus')", "float 2.5"},
        {"GetInputInfo('Oculus', 0)", "int 21"},
        {"GetInputInfo('Oculus', 1)", "int 42"},
        {"GetControllerType('Oculus')", "int 3"},
        // Hand, flag, kind: kind 1 is the index trigger, kind 0 the hand trigger; the flag picks the
        // filtered reading.
        {"GetTrigger('Oculus', 2, 7, 1)", "float 0.5"},
        {"GetTrigger('Oculus', 2, 0, 1)", "float 0.25"},
        {"GetTrigger('Oculus', 1, 1, 0)", "float 0.5"},
        {"GetTrigger('Oculus', 1, 0, 0)", "float 0.375"},
        {"GetThumbStick('Oculus', 2, 1)", "Vector3 1.0,-1.0,0.0"},
        {"GetThumbStick('Oculus', 1, 0)", "Vector3 0.75,-0.75,0.0"},
        {"SetVibration('Oculus', 2, 0.5, 0.25)", "int 1"},
    };
    for (const Case& c : cases) {
        const Answer answer = AnswerOf(c.call);
        EXPECT_EQ(answer.value, c.expected) << c.call;
        EXPECT_EQ(answer.printed, "") << c.call;
    }
    // The call above named hand 2, which is index 1. Hand 1 still has the -1 left by the reset, so
    // the write went to one hand only.
    EXPECT_EQ(DeviceInput::GetState().vibrationFrequency[1], 0.5f);
    EXPECT_EQ(DeviceInput::GetState().vibrationAmplitude[1], 0.25f);
    EXPECT_EQ(DeviceInput::GetState().vibrationAmplitude[0], -1.0f);
}

// No FillState here: the store is as SetUp reset it. The hand status is 0 and the input time 0.0,
// unlike the -1 and -1.0 given for a wrong name, so a script can tell the two apart.
TEST_F(EngineDeviceInputModuleTest, WithoutAHeadsetTheStartValues) {
    EXPECT_EQ(AnswerOf("GetHMDOrientation('Oculus', 0)").value, "Quaternion 0.0,0.0,0.0,1.0");
    EXPECT_EQ(AnswerOf("GetHMDPosition('Oculus', 1)").value, "Vector3 0.0,0.0,0.0");
    EXPECT_EQ(AnswerOf("GetInputTime('Oculus')").value, "float 0.0");
    EXPECT_EQ(AnswerOf("GetHandStatus('Oculus', 1)").value, "int 0");
    EXPECT_EQ(AnswerOf("GetTrigger('Oculus', 1, 1, 1)").value, "float 0.0");
}

TEST_F(EngineDeviceInputModuleTest, AnotherNameOrAnOutOfRangeSelectorGetsTheNeutralValues) {
    // The store is filled first, so a neutral answer cannot be a start value read by accident:
    // hand 1 has status 10 here, yet the wrong name gets -1. The name is compared exactly,
    // including case and trailing space.
    FillState();
    const Case cases[] = {
        {"GetHMDOrientation('oculus', 0)", "Quaternion 0.0,0.0,0.0,1.0"},
        {"GetHMDPosition('oculus', 0)", "Vector3 0.0,0.0,0.0"},
        {"GetHMDStatus('oculus')", "int 0"},
        {"GetHandOrientation('OCULUS', 1)", "Quaternion 0.0,0.0,0.0,1.0"},
        {"GetHandPosition('Oculus ', 1)", "Vector3 0.0,0.0,0.0"},
        {"GetHandStatus('oculus', 1)", "int -1"},
        {"GetInputTime('oculus')", "float -1.0"},
        {"GetInputInfo('', 0)", "int 0"},
        {"GetControllerType('oculus')", "int 0"},
        {"GetTrigger('oculus', 1, 1, 1)", "float -1.0"},
        {"GetThumbStick('oculus', 1, 1)", "Vector3 0.0,0.0,0.0"},
        {"SetVibration('oculus', 1, 0.5, 0.5)", "int 1"},
        // The store's own neutral answers for selectors out of range.
        {"GetHandStatus('Oculus', 3)", "int -1"},
        {"GetHandOrientation('Oculus', 0)", "Quaternion 0.0,0.0,0.0,1.0"},
        {"GetInputInfo('Oculus', 2)", "int 0"},
        {"GetTrigger('Oculus', 1, 1, 2)", "float -1.0"},
        {"GetTrigger('Oculus', 3, 1, 1)", "float -1.0"},
        {"GetThumbStick('Oculus', 0, 1)", "Vector3 0.0,0.0,0.0"},
        {"SetVibration('Oculus', 3, 0.5, 0.5)", "int 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnswerOf(c.call).value, c.expected) << c.call;
    }
    // SetVibration answered 1 for the wrong name and for hand 3 as well, so its result does not
    // tell whether anything was stored. The untouched -1 in both hands shows that nothing was.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(DeviceInput::GetState().vibrationFrequency[i], -1.0f);
        EXPECT_EQ(DeviceInput::GetState().vibrationAmplitude[i], -1.0f);
    }
}

TEST_F(EngineDeviceInputModuleTest, BadArgumentsRaiseTheParsersErrorWithoutALine) {
    // The doubled backslash leaves \0 for Python to read, which puts a null character inside the
    // text and gives ValueError. 2**40 is a valid Python int but does not fit a 32-bit C int,
    // hence OverflowError rather than TypeError.
    const Case cases[] = {
        {"GetHMDOrientation(1, 0)", "TypeError"},
        {"GetHMDOrientation('Oculus', 'x')", "TypeError"},
        {"GetHMDPosition('Oculus')", "TypeError"},
        {"GetHMDStatus()", "TypeError"},
        {"GetHandStatus(b'Oculus', 1)", "TypeError"},
        {"GetHandStatus('Oculus', 2**40)", "OverflowError"},
        {"GetInputTime('Ocu\\0lus')", "ValueError"},
        {"GetInputInfo('Ocu\\0lus', 0)", "ValueError"},
        {"GetTrigger('Oculus', 1, 1)", "TypeError"},
        {"GetThumbStick('Oculus', 1, 1.5)", "TypeError"},
        {"SetVibration('Oculus', 1, 'a', 0.5)", "TypeError"},
        {"SetVibration('Oculus', 1, 0.5, 0.5, 1)", "TypeError"},
    };
    for (const Case& c : cases) {
        // The capture is closed before the comparisons, so a failure message is not swallowed by
        // it.
        testing::internal::CaptureStdout();
        const std::string raised =
            PyText((std::string("_vl_device_raised(lambda: EngineDeviceInput.") + c.call + ")").c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.call;
        EXPECT_EQ(raised, c.expected) << c.call;
    }
    // The two refused SetVibration calls named hand 1. Its amplitude is still the reset value, so
    // the arguments were rejected before anything was written.
    EXPECT_EQ(DeviceInput::GetState().vibrationAmplitude[0], -1.0f);
}

}  // namespace
