// The interpreter host: code runs with their banner, evaluation, the accessor texts, the
// EngineDebugger and EngineFileTool modules and the conversions between values and Python objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "Resource/ResourcePath.h"
#include "ScriptTestSupport.h"
#include "foundation/Debugger.h"
#include "foundation/Vector4.h"
#include "script/ScriptInterfaceActorPython.h"

using namespace Tovra;
using namespace ScriptTest;
namespace Glue = Script::PythonGlue;

namespace {

// Parentheses are needed here: they pick the count-and-character constructor and give forty
// dashes. With braces the 40 would be taken as a character code and the string would hold just two
// characters.
const std::string kDashes(40, '-');

class PythonGlueTest : public ::testing::Test {
protected:
    // Asked for before each test, so any one of them can also run alone; the calls after the first
    // must find Python already up. Names a test defines in the main module can still be there for
    // the next one in the same process.
    void SetUp() override { EnsurePython(); }
};

// A Python object from an expression (new reference), null when it raised.
PyObject* Eval(const char* expression) {
    // PyModule_GetDict lends its reference, so nothing is released here. The one dictionary serves
    // as globals and locals, which makes the expression see what RunCode defined at module level,
    // such as the Tagged class further down.
    PyObject* globals = PyModule_GetDict(Glue::MainModule());
    PyObject* result = PyRun_String(expression, Py_eval_input, globals, globals);
    // The pending exception has to go, or the next call into Python would start with an error
    // already set. The caller learns of the failure from the null alone.
    if (result == nullptr) {
        PyErr_Clear();
    }
    return result;
}

// Gives what Python's str() answers for the object, which stays owned by the caller. The UTF-8
// buffer belongs to the temporary text object, so it is copied into the result before that object
// is released.
std::string Str(PyObject* object) {
    PyObject* text = PyObject_Str(object);
    std::string out = text != nullptr ? PyUnicode_AsUTF8(text) : "<error>";
    Py_XDECREF(text);
    return out;
}

// Takes the place of the installed alert handler for one test and keeps the last message and flags
// for comparison. It has to be taken out of the debugger again before it is destroyed.
class RecordingAlerts : public Debugger::AlertHandler {
public:
    int32_t HandleAlert(Debugger::Debugger*, const char* message, int32_t flags) override {
        // Copied into a string, since the message pointer is only known to be good during the
        // call.
        text = message;
        lastFlags = flags;
        return 1;
    }
    std::string text;
    // Starts at a value the test doesn't send, so a handler that was not called can't pass for one
    // that received flags 4.
    int32_t lastFlags = -1;
};

}  // namespace

TEST_F(PythonGlueTest, RunCodeEchoesTheCodeBetweenBannersAndReportsExceptions) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Glue::RunCode("banner_value = 1\n"));
    // The whole output is compared, so the echo must be the code unchanged. The code's own line
    // end is what puts "End>" on a new line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Run Code Begin ----------\nRun>" + kDashes + "\nbanner_value = 1\nEnd>" + kDashes + "\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Glue::RunCode("raise ValueError('on purpose')\n"));
    // Searched for, not compared whole, because the traceback around the message is of no interest
    // here.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ValueError: on purpose"), std::string::npos);
}

TEST_F(PythonGlueTest, EvaluateVector4ReadsTheTextFormAndKeepsThePreviousResultOnFailure) {
    Math3D::Vector4 v = Glue::EvaluateVector4("Math3d.Vector4(5,6,7,8)");
    // Each component has its own number, so a swapped pair would show.
    EXPECT_EQ(v.x, 5.0f);
    EXPECT_EQ(v.y, 6.0f);
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_EQ(v.w, 8.0f);
    // The capture only keeps the traceback of the division by zero out of the test's output; its
    // text is dropped.
    testing::internal::CaptureStderr();
    v = Glue::EvaluateVector4("1 / 0");
    testing::internal::GetCapturedStderr();
    // The failed call's return value has just replaced v, so the 5 can't be left over in this
    // variable: the glue itself keeps the last good vector and hands it out again.
    EXPECT_EQ(v.x, 5.0f);
    EXPECT_EQ(v.w, 8.0f);
}

TEST_F(PythonGlueTest, Math3dTextFormsAreTheEngineCommaForms) {
    // Whole numbers gain ".0", and 1.0/3 comes out as 0.33333334, the short form of the nearest
    // 32-bit float. Python's own double would print 0.3333333333333333.
    EXPECT_EQ(PyText("Math3d.Vector3(1, 0.5, 1.0/3)"), "1.0,0.5,0.33333334");
    EXPECT_EQ(PyText("Math3d.Vector3().FromString('1.5,2,3')"), "1.5,2.0,3.0");
    // A matrix made without arguments is the identity, written as sixteen numbers in one line with
    // no mark between rows.
    EXPECT_EQ(PyText("Math3d.Matrix()"), "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0");
    EXPECT_EQ(PyText("BoundingBoxMath.BoundingBox().FromString('1,2,3,4,5,6')"), "1.0,2.0,3.0,4.0,5.0,6.0");
    // The main module knows EngineDebugger under the shorter name Debugger, which is why the code
    // strings in these tests can write Debugger.Log and the like.
    EXPECT_EQ(PyText("Debugger.__name__"), "EngineDebugger");
}

TEST_F(PythonGlueTest, PropertyAccessorTextOfAGroup) {
    Component::PropertyGroup empty;
    EXPECT_EQ(Glue::PropertyAccessorText(empty), "");

    Component::PropertyGroup group;
    group.name = BasicType::InternString("Demo");
    group.key = 3;
    Component::TypeFloat speed;
    Component::TypeInt count;
    // The properties are given the addresses of the two local values, so those must stay alive for
    // as long as the group is used with them.
    group.AddProperty(new Component::Property("Speed", "", "", &speed, 0, 0, ""));
    group.AddProperty(new Component::Property("Count", "", "", &count, 0, 0, ""));
    // Each property yields a setter and then a getter, in the order the properties were added.
    // Group name, key 3 and property name are written into the call as literals. The indentation
    // of four and eight spaces fits the body of a class, and the space before the getter's closing
    // bracket is part of the expected text.
    EXPECT_EQ(Glue::PropertyAccessorText(group),
              "    def SetSpeed(self, v):\n"
              "        self.ComponentBase.SetProperty(\"Demo\", 3, \"Speed\", 0, v)\n"
              "    def GetSpeed(self):\n"
              "        return self.ComponentBase.GetProperty(\"Demo\", 3, \"Speed\", 0 )\n"
              "    def SetCount(self, v):\n"
              "        self.ComponentBase.SetProperty(\"Demo\", 3, \"Count\", 0, v)\n"
              "    def GetCount(self):\n"
              "        return self.ComponentBase.GetProperty(\"Demo\", 3, \"Count\", 0 )\n");
    // Locals are destroyed in reverse order, so count and speed would go before the group.
    // Emptying it here takes the properties off while the values they were given still exist.
    group.RemoveAllProperties();
}

TEST_F(PythonGlueTest, MsgBoxShowsItsTextUnchangedAndLogAddsNoLineEnd) {
    RecordingAlerts alerts;
    Debugger::Debugger* logger = Debugger::Debugger::Instance();
    Debugger::AlertHandler* previous = logger->GetAlertHandler();
    logger->SetAlertHandler(&alerts);
    // EXPECT and not ASSERT: a failure must not leave the test before the next line puts the old
    // handler back, or the debugger would keep a pointer to a destroyed local.
    EXPECT_TRUE(Glue::RunCode("Debugger.MsgBox('100% sure %s %d', 4)\n"));
    logger->SetAlertHandler(previous);
    // The percent signs arrive as they were sent, which shows that the message is handled as plain
    // text and not as a format string.
    EXPECT_EQ(alerts.text, "100% sure %s %d");
    EXPECT_EQ(alerts.lastFlags, 4);

    testing::internal::CaptureStdout();
    // The doubled backslash leaves the escape for Python to read, so the C++ source stays ASCII
    // while the logged text holds a real accented letter.
    EXPECT_TRUE(Glue::RunCode("Debugger.Log('caf\\u00e9')\n"));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string tail = "End>" + kDashes + "\n";
    ASSERT_GE(out.size(), tail.size());
    // Everything after the closing banner is compared, so an added line end would fail. The one
    // accented letter comes out as its two UTF-8 bytes, c3 a9.
    EXPECT_EQ(out.substr(out.find(tail) + tail.size()), "caf\xc3\xa9");
}

// Every EngineDebugger function refuses wrong argument types with its own text (spelled
// "Evalutate") and raises the parser's error.
TEST_F(PythonGlueTest, WrongArgumentsPrintTheFunctionsTextAndRaise) {
    struct Case {
        const char* call;
        const char* text;
    };
    // Each call passes a type its function can't take: text where a number is wanted, or a number
    // where text is wanted. The exception is 'a\0b', which is text but has a null character
    // inside; it is refused as well and not cut off at "a".
    const Case cases[] = {
        {"Debugger.MsgBox(1, 2)", "PythonExtend_Debugger_MsgBox"},
        {"Debugger.Log(5)", "PythonExtend_Debugger_Log"},
        {"Debugger.Log('a\\0b')", "PythonExtend_Debugger_Log"},
        {"Debugger.EvaluateReturn_float('x')", "PythonExtend_Debugger_EvalutateReturn_float"},
        {"Debugger.EvaluateReturn_double('x')", "PythonExtend_Debugger_EvalutateReturn_double"},
        {"Debugger.EvaluateReturn_int('x')", "PythonExtend_Debugger_EvalutateReturn_int"},
        {"Debugger.EvaluateReturn_String(1)", "PythonExtend_Debugger_EvalutateReturn_String"},
        {"Debugger.EvaluateReturn_Color(1)", "PythonExtend_Debugger_EvalutateReturn_Color"},
        {"Debugger.EvaluateReturn_Vector2(1)", "PythonExtend_Debugger_EvalutateReturn_Vector2"},
        {"Debugger.EvaluateReturn_Vector3(1)", "PythonExtend_Debugger_EvalutateReturn_Vector3"},
        {"Debugger.EvaluateReturn_Vector4(1)", "PythonExtend_Debugger_EvalutateReturn_Vector4"},
        {"Debugger.EvaluateReturn_Quaternion(1)", "PythonExtend_Debugger_EvalutateReturn_Quaternion"},
        {"Debugger.EvaluateReturn_Matrix(1)", "PythonExtend_Debugger_EvalutateReturn_Matrix"},
        {"Debugger.EvaluateReturn_bool('x')", "PythonExtend_Debugger_EvalutateReturn_bool"},
        {"Debugger.EvaluateReturn_UID('x')", "PythonExtend_Debugger_EvalutateReturn_UID"},
    };
    for (const Case& c : cases) {
        const std::string code = std::string(c.call) + "\n";
        // Both streams are captured anew for each case, because the function's own text goes to
        // standard output and the traceback to standard error.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Glue::RunCode(code.c_str())) << c.call;
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // The text must be the very end of the output, directly after the closing banner and
        // without a line end of its own.
        const std::string expected =
            std::string("End>") + kDashes + "\nInvalid Python call parameter to " + c.text;
        EXPECT_EQ(out.substr(out.size() - expected.size()), expected) << c.call;
        // Only "Error" is looked for, since the exception's type may differ between cases, for
        // example TypeError or ValueError.
        EXPECT_NE(err.find("Error"), std::string::npos) << c.call;
    }
    // Right arguments answer 1.
    EXPECT_EQ(PyText("Debugger.EvaluateReturn_UID(2**64 - 1)"), "1");
}

TEST_F(PythonGlueTest, GetProjectPathGivesTheProjectFolderWithSlashes) {
    ScratchProject project;
    // The import stays in the main module, so the later PyText call can use EngineFileTool without
    // importing it again. The function answers with two arguments here and with none below.
    ASSERT_TRUE(Glue::RunCode("import EngineFileTool\nproject_path = EngineFileTool.GetProjectPath(1, 2)\n"));
    EXPECT_EQ(
        PyText("project_path"),
        project.Folder());  // Typed relative on the command line: the full path from the working folder.
    // This is a reference to the shared folder entry, so changing it changes what the Python
    // function answers next, with no restart of the interpreter.
    FileIO::Path& folder = FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project);
    folder.SetAbsolute("proj/");
    // The relative "proj/" is completed with the working folder and loses its closing slash.
    EXPECT_EQ(PyText("EngineFileTool.GetProjectPath()"), std::filesystem::current_path().string() + "/proj");
}

TEST_F(PythonGlueTest, ValueToPyByTypeId) {
    Component::TypeDouble d;
    d.value = 0.5;
    PyObject* bytes = Glue::ValueToPy(&d);
    ASSERT_NE(bytes, nullptr);
    // A double arrives in Python as a bytes object holding its text, not as a Python float.
    EXPECT_TRUE(PyBytes_Check(bytes));
    EXPECT_STREQ(PyBytes_AsString(bytes), "0.5");
    // The converters hand over a new reference, so each result in this test is released once it
    // has been checked.
    Py_DECREF(bytes);

    Component::TypeComponent<Component::ComponentBase> link;
    // Uses both halves of the 64 bits: cut to 32 bits it would read 1, and taken as signed it
    // would be negative.
    link.id = 0xFFFFFFFF00000001ull;
    PyObject* id = Glue::ValueToPy(&link);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(PyLong_AsUnsignedLongLong(id), 0xFFFFFFFF00000001ull);
    Py_DECREF(id);

    Component::TypeMatrix matrix;
    for (int i = 0; i < 16; ++i) {
        // Sixteen different numbers make a transposed or shifted copy visible in the text below.
        matrix.value.m[i] = static_cast<float>(i);
    }
    PyObject* rows = Glue::ValueToPy(&matrix);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(Glue::PyTypeName(rows), "Matrix");
    EXPECT_EQ(Str(rows), "0.0,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0,12.0,13.0,14.0,15.0");
    Py_DECREF(rows);

    Component::TypeVector3 v;
    v.value = Math3D::Vector3(1.0f, 2.0f, 3.0f);
    PyObject* vector = Glue::ValueToPy(&v);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(Glue::PyTypeName(vector), "Vector3");
    EXPECT_EQ(Str(vector), "1.0,2.0,3.0");
    Py_DECREF(vector);

    Component::TypeString text;
    text.value.AssignText("hello");
    PyObject* str = Glue::ValueToPy(&text);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(Str(str), "hello");
    Py_DECREF(str);
}

TEST_F(PythonGlueTest, PyToValueConvertsToTheValuesKindOrLeavesItAsItWas) {
    // A bool into an int is the whole int 1, not one byte of it.
    Component::TypeInt wide;
    // The lowest byte is zero and the others are not. Were only that byte written, a little-endian
    // machine would end with 0x7F7F7F01 and not 1.
    wide.value = 0x7F7F7F00;
    PyObject* flag = Eval("True");
    EXPECT_TRUE(Glue::PyToValue(flag, &wide));
    EXPECT_EQ(wide.value, 1);
    Py_DECREF(flag);

    // An int into a float is its number, never its bits.
    Component::TypeFloat number;
    PyObject* sixty = Eval("60");
    EXPECT_TRUE(Glue::PyToValue(sixty, &number));
    // The bits of the integer 60 read as a float would be a tiny number near 8.4e-44, so this
    // tells a conversion from a raw copy.
    EXPECT_EQ(number.value, 60.0f);
    Py_DECREF(sixty);

    // A Matrix is no float: the float stays.
    number.value = 3.0f;
    PyObject* matrix = Eval("Math3d.Matrix()");
    EXPECT_FALSE(Glue::PyToValue(matrix, &number));
    EXPECT_EQ(number.value, 3.0f);
    Component::TypeMatrix target;
    // Spoils one element that is 0 in the identity, so the check below can't pass unless the
    // matrix was really written.
    target.value.m[1] = 9.0f;
    EXPECT_TRUE(Glue::PyToValue(matrix, &target));
    EXPECT_EQ(target.value.m[0], 1.0f);
    EXPECT_EQ(target.value.m[1], 0.0f);
    Py_DECREF(matrix);

    // Texts go through the value's text form when the kind reads them whole.
    PyObject* text = Eval("'2.25'");
    EXPECT_TRUE(Glue::PyToValue(text, &number));
    EXPECT_EQ(number.value, 2.25f);
    Py_DECREF(text);
    PyObject* words = Eval("'two'");
    EXPECT_FALSE(Glue::PyToValue(words, &number));
    // The 2.25 from the text before survives: a text that can't be read as a number does not reset
    // the float to 0.
    EXPECT_EQ(number.value, 2.25f);
    Py_DECREF(words);
    Component::TypeString label;
    PyObject* vector = Eval("Math3d.Vector3(1, 2, 3)");
    // A vector has a text form, yet it is not turned into text for a string value, nor is its
    // first component taken for the float on the next line.
    EXPECT_FALSE(Glue::PyToValue(vector, &label));
    EXPECT_FALSE(Glue::PyToValue(vector, &number));
    Py_DECREF(vector);

    // A subclass of a Math3d class has its own name: only an engine object's UID makes it a link.
    ASSERT_TRUE(
        Glue::RunCode("class Tagged(Math3d.Vector3):\n    UID = 77\n"
                      "class Untagged(Math3d.Vector3):\n    pass\n"));
    Component::TypeComponent<Component::ComponentBase> link;
    PyObject* tagged = Eval("Tagged(1, 2, 3)");
    // The type's name is "Tagged" and not "Vector3", so the vector conversion does not apply and
    // the UID attribute decides: the link receives 77.
    EXPECT_TRUE(Glue::PyToValue(tagged, &link));
    EXPECT_EQ(link.id, 77u);
    Component::TypeVector3 plain;
    // Deriving from Vector3 is not enough, and having a UID doesn't help when the target is a
    // vector.
    EXPECT_FALSE(Glue::PyToValue(tagged, &plain));
    Py_DECREF(tagged);
    PyObject* untagged = Eval("Untagged(1, 2, 3)");
    EXPECT_FALSE(Glue::PyToValue(untagged, &plain));
    EXPECT_FALSE(Glue::PyToValue(untagged, &link));
    EXPECT_EQ(plain.value.x, 0.0f);
    // Without a UID the conversion is refused and the link keeps the 77 it got from the tagged
    // object.
    EXPECT_EQ(link.id, 77u);
    Py_DECREF(untagged);
}

// Each kind of object, told by its type's name (a script's own class named like one reads the
// same), written into a value of a float kind whose floats start as 9: the floats afterwards.
TEST_F(PythonGlueTest, PyToValueTellsEachKindByItsTypeName) {
    // One conversion: the object to build, the value it is written into, and what must be found
    // there afterwards. An empty prefix says that no float may have changed.
    struct Case {
        const char* expression;
        int typeId;  // of the value written into
        bool written;
        std::vector<float> prefix;  // the first floats afterwards; the rest stay 9
    };
    // The type('Name', ...)() rows build classes that share only the name and the needed
    // attributes with the real ones. A Matrix3 fills the first three floats of each row of four,
    // so for 1 to 9 the indexes 3, 7 and 11 keep their 9, as does the whole last row. The Vector3
    // with only an x is refused without its x being written.
    const Case cases[] = {
        {"2.5", 3, true, {2.5f}},
        {"7", 3, true, {7}},
        {"type('int', (), {'__index__': lambda s: 7})()", 3, true, {7}},
        {"type('float', (), {'__float__': lambda s: 1.5})()", 3, true, {1.5f}},
        {"Math3d.Vector2(1, 2)", 10, true, {1, 2}},
        {"Math3d.Vector3(1, 2, 3)", 11, true, {1, 2, 3}},
        {"Math3d.Vector4(1, 2, 3, 4)", 12, true, {1, 2, 3, 4}},
        {"Math3d.Quaternion(1, 2, 3, 4)", 13, true, {1, 2, 3, 4}},
        {"Math3d.Color(1, 2, 3, 4)", 14, true, {1, 2, 3, 4}},
        {"Math3d.Plane(1, 2, 3, 4)", 12, true, {1, 2, 3, 4}},
        {"type('Vector3', (), {'x': 5.0, 'y': 6.0, 'z': 7.0})()", 11, true, {5, 6, 7}},
        {"type('Color', (), {'r': 1.0, 'g': 2.0, 'b': 3.0, 'a': 4.0})()", 14, true, {1, 2, 3, 4}},
        {"Math3d.Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9)", 15, true, {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9}},
        {"type('Matrix3', (), {'m': [[1, 0, 0], [0, 2, 0], [0, 0, 3]]})()",
         15,
         true,
         {1, 0, 0, 9, 0, 2, 0, 9, 0, 0, 3}},
        {"Math3d.Matrix(*range(16))", 15, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"type('Vector5', (), {'x': 1.0})()", 11, false, {}},
        {"type('Vector3', (), {'x': 1.0})()", 11, false, {}},
        {"Math3d.Vector3(1, 2, 3).__dict__", 11, false, {}},
        {"None", 11, false, {}},
        // As many floats as the value holds, no fewer and no more.
        {"Math3d.Vector3(1, 2, 3)", 12, false, {}},
        {"Math3d.Vector4(1, 2, 3, 4)", 11, false, {}},
        {"Math3d.Vector2(1, 2)", 3, false, {}},
        {"Math3d.Matrix(*range(16))", 14, false, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Component::TypeBase> target(Component::TypeBase::CreateByTypeId(c.typeId));
        ASSERT_NE(target, nullptr) << c.typeId;
        // The size is in bytes and a float takes four, so a value of three floats gives 12 / 4 =
        // 3.
        const int count = target->GetValueSize() / 4;
        // The value is filled through its raw memory, which GetValuePtr offers as const only. This
        // holds just for kinds made of floats alone, so the table may not name others.
        float* floats = static_cast<float*>(const_cast<void*>(target->GetValuePtr()));
        for (int i = 0; i < count; ++i) {
            floats[i] = 9.0f;
        }
        PyObject* object = Eval(c.expression);
        ASSERT_NE(object, nullptr) << c.expression;
        EXPECT_EQ(Glue::PyToValue(object, target.get()), c.written) << c.expression;
        // Released before the floats are read, so the checks also show that the value does not
        // depend on the Python object.
        Py_DECREF(object);
        for (int i = 0; i < count; ++i) {
            // Past the prefix the 9 must still stand. For Vector4 into the three-float value this
            // checks that all three are untouched, not merely that the call answered false.
            const float expected = i < static_cast<int>(c.prefix.size()) ? c.prefix[i] : 9.0f;
            EXPECT_EQ(floats[i], expected) << c.expression << " float " << i;
        }
    }
    // A bool, or an object of a class named so, is the int 1.
    for (const char* flag : {"True", "type('bool', (), {'__bool__': lambda s: True})()"}) {
        Component::TypeInt wide;
        wide.value = 0x7F7F7F00;
        PyObject* object = Eval(flag);
        EXPECT_TRUE(Glue::PyToValue(object, &wide)) << flag;
        EXPECT_EQ(wide.value, 1) << flag;
        Py_XDECREF(object);
    }
}

// The interned names of many literals: each literal keeps its own string object, whatever was
// added after it.
TEST_F(PythonGlueTest, InternedNamesStayTheirLiteralsStringsAsMoreAreAdded) {
    // Static, so the buffers live as long as real literals do and an address the glue may hold on
    // to stays valid after the test. Eight characters suffice for the longest, "n299", and its end
    // mark.
    static char names[300][8];
    std::vector<PyObject*> first;
    for (int i = 0; i < 300; ++i) {
        std::snprintf(names[i], sizeof(names[i]), "n%d", i);
        // All 300 names are added before the first is asked for again, so the second loop sees
        // each one after the later additions. The test does not release these references.
        first.push_back(Glue::InternedName(names[i]));
        ASSERT_NE(first.back(), nullptr);
    }
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(Glue::InternedName(names[i]), first[i]) << i;
        EXPECT_STREQ(PyUnicode_AsUTF8(first[i]), names[i]);
    }
    // The same text at another address is the same interned string.
    static const char again[] = "n7";
    EXPECT_EQ(Glue::InternedName(again), first[7]);
}

// Runs in the child: 0 when everything held.
static int RunWithoutEngineSupportCode() {
    TestSupport::ScratchFolder data;
    // The data folder and the module table are both set before the interpreter starts: CPython
    // accepts additional built-in modules only until it is initialized.
    Resource::ResourcePath::Instance().engineDataFolder.SetAbsolute(data.Get().c_str());
    Script::PythonModules::AppendCoreModules();
    Glue::StartInterpreter();
    // Nothing imported the modules yet: their lines come with the first import.
    testing::internal::CaptureStdout();
    Glue::RunCode("import EngineDebugger\nimport EngineFileTool\n");
    const std::string out = testing::internal::GetCapturedStdout();
    bool ok = Glue::IsRunning();
    const char* const names[] = {"EngineDebugger.MsgBox",
                                 "EngineDebugger.Log",
                                 "EngineDebugger.EvaluateReturn_float",
                                 "EngineDebugger.EvaluateReturn_double",
                                 "EngineDebugger.EvaluateReturn_int",
                                 "EngineDebugger.EvaluateReturn_String",
                                 "EngineDebugger.EvaluateReturn_Color",
                                 "EngineDebugger.EvaluateReturn_Vector2",
                                 "EngineDebugger.EvaluateReturn_Vector3",
                                 "EngineDebugger.EvaluateReturn_Vector4",
                                 "EngineDebugger.EvaluateReturn_Quaternion",
                                 "EngineDebugger.EvaluateReturn_Matrix",
                                 "EngineDebugger.EvaluateReturn_bool",
                                 "EngineDebugger.EvaluateReturn_UID",
                                 "EngineFileTool.GetProjectPath"};
    size_t at = 0;
    for (const char* name : names) {
        // Each search begins where the last name was found, so a line printed out of table order
        // is missed and the check fails.
        const size_t found = out.find(std::string("Extending Function ") + name + " Registered\n", at);
        // Results are gathered in one flag, since failures recorded by EXPECT in the child would
        // not reach the parent; only the exit code does.
        ok = ok && found != std::string::npos;
        at = found;
    }
    const float four[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    Component::TypeVector3 v;
    // With no support code there are no Python classes to build a vector or matrix from, and each
    // converter must answer null.
    ok = ok && Glue::ValueToPy(&v) == nullptr && Glue::ToPyVector4(four) == nullptr &&
         Glue::ToPyMatrix(Math3D::Matrix().m) == nullptr;
    Script::ScriptInterfaceActorPython actor;
    // Set by hand, so that the check below shows the event itself turning the actor off.
    actor.active = true;
    actor.OnMessage("Hit", 1, four, four);
    ok = ok && !actor.active;
    return ok ? 0 : 1;
}

// A fresh process whose engine data has no python/engine.py: the module lines come in table order,
// the converters answer null, and a Python actor fails its first event without crashing.
TEST(PythonGlueFreshTest, WithoutEngineSupportCodeConvertersAnswerNull) {
    // This style starts the test program anew for the child. A plain fork would inherit an
    // interpreter that earlier tests had already started, with its modules imported.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's whole result is its exit code; the empty pattern accepts whatever it wrote to
    // standard error.
    EXPECT_EXIT(std::exit(RunWithoutEngineSupportCode()), ::testing::ExitedWithCode(0), "");
}
