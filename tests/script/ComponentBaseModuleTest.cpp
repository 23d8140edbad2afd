// The "EngineComponentBase" module and its class texts, called from Python as scripts call them.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../Component/ComponentTestSupport.h"
#include "Component/ComponentBase.h"
#include "Component/EventArguments.h"
#include "Component/LinkableManager.h"
#include "Component/MessageDelivery.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeComponent.h"
#include "Component/TypeEnumerator.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "Scene/SceneValueTypes.h"
#include "script/CoreModules.h"
#include "script/PythonGlue.h"

using namespace Tovra;
using ScriptTest::PyText;

namespace {

// A component with one ordinary group ("PropertyShape", key -1) holding a Vector3 and a float, and a
// recorder of the messages it handles.
class Shape : public Component::ComponentBase {
public:
    // The group and the component keep pointers to these members, so a Shape has to stay where it
    // was made. The group's key is not set here and stays at its default of -1, which is why the
    // tests ask for index -1.
    Shape() {
        group.name = BasicType::InternString("PropertyShape");
        group.AddProperty(new Component::Property("Position", "", "", &position, 0, 0, ""));
        group.AddProperty(new Component::Property("Size", "", "", &size, 0, 0, ""));
        AddPropertyGroup(&group);
        // Both values report to the same counter, with this as the context that CountChange casts
        // back. One successful write from a script therefore adds one to changes, whichever
        // property it went to.
        position.changed.Add(this, &CountChange);
        size.changed.Add(this, &CountChange);
        AssignNewId();
    }
    // Members are destroyed in reverse order, so position and size go before group. Taking the
    // properties off in the body means that none is left pointing at a value already gone.
    ~Shape() override { group.RemoveAllProperties(); }
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        names.push_back(name);
        // 36 bytes is the size of an EventArguments: a 4-byte value and the two vectors a and b of
        // four floats each, 4 + 16 + 16. A message with other data or none is still recorded by
        // name, but leaves last as it was.
        if (data != nullptr && length == 36) {
            std::memcpy(&last, data, 36);
        }
        // The sender sees this number: SendMessage returns it to the script. The default 6 differs
        // from the 0 that an unknown id gives, so a test can tell that the handler really ran.
        return answer;
    }
    static bool CountChange(void* context, Component::TypeBase*) {
        ++static_cast<Shape*>(context)->changes;
        return true;
    }
    std::string Id() const { return std::to_string(GetId()); }

    Component::PropertyGroup group;
    Component::TypeVector3 position;
    Component::TypeFloat size;
    int changes = 0;
    int32_t answer = 6;
    std::vector<std::string> names;
    Component::EventArguments last{};
};

struct Outcome {
    std::string result;  // str() of the value, "<error>" when it raised
    std::string printed;
};

class ComponentBaseModuleTest : public ::testing::Test {
protected:
    // Runs once for all tests of the fixture. Python has to be up before the class texts are
    // defined, and the lines that defining them writes are caught and dropped so that they do not
    // end up in the test output.
    static void SetUpTestSuite() {
        ScriptTest::EnsurePython();
        testing::internal::CaptureStdout();
        Script::CoreModules::DefineComponentBaseClass();
        testing::internal::GetCapturedStdout();
    }
    // The delivery is one instance shared by the whole program, while the clock belongs to this
    // fixture. TearDown has to take the clock away again, or the delivery would keep a pointer to
    // a clock destroyed with the test.
    void SetUp() override { delivery.SetClock(&clock); }
    void TearDown() override { delivery.SetClock(nullptr); }

    // Evaluates the expression in the main module and keeps what it printed.
    static Outcome Eval(const std::string& expression) {
        testing::internal::CaptureStdout();
        Outcome out;
        out.result = PyText(expression.c_str());
        out.printed = testing::internal::GetCapturedStdout();
        return out;
    }
    // Only builds the text of the call, Eval runs it. The arguments are the id, the group, the
    // group index, the property, the property index and the value, in that order.
    std::string Set(const std::string& args) { return "EngineComponentBase.SetProperty(" + args + ")"; }

    Component::MessageDelivery& delivery = Component::MessageDelivery::Instance();
    ComponentTest::FakeClock clock;
    Shape shape;
};

}  // namespace

TEST_F(ComponentBaseModuleTest, GroupIndexMustEqualTheGroupKey) {
    // The group's key is -1, so index -1 finds it. Index 0 below does not, although the group is
    // the only one of its name: counting from 0 is for names that several groups carry.
    Outcome found = Eval(Set(shape.Id() + ", 'PropertyShape', -1, 'Size', 0, 2.5"));
    EXPECT_EQ(found.result, "1");
    EXPECT_EQ(shape.size.value, 2.5f);
    EXPECT_EQ(found.printed, "");

    Outcome missed = Eval(Set(shape.Id() + ", 'PropertyShape', 0, 'Size', 0, 4.0"));
    EXPECT_EQ(missed.result, "0");
    // The text puts Property before the group's name, which gives PropertyPropertyShape, and adds
    // the index in brackets when it is not -1.
    EXPECT_EQ(missed.printed, "Python call PropertyGroup PropertyPropertyShape[0] is not Found\n");
    EXPECT_EQ(shape.size.value, 2.5f);
}

// Three groups of one name, all of key -1 (the bodies of a skeleton), and two of another name
// keyed 5 and 7.
class Bodies : public Component::ComponentBase {
public:
    // The three groups of key -1 can be told apart only by their place, the two keyed ones by key
    // or by place. Each group has its own float, so a test can see exactly which group a write
    // reached.
    Bodies() {
        for (int i = 0; i < 3; ++i) {
            Add(body[i], "PropertyBody", -1, size[i]);
        }
        Add(keyed[0], "PropertyKeyed", 5, keyedSize[0]);
        Add(keyed[1], "PropertyKeyed", 7, keyedSize[1]);
        AssignNewId();
    }
    // As in Shape, the values are destroyed before the groups that point at them, so all five
    // groups are emptied here first.
    ~Bodies() override {
        for (Component::PropertyGroup& group : body) {
            group.RemoveAllProperties();
        }
        for (Component::PropertyGroup& group : keyed) {
            group.RemoveAllProperties();
        }
    }
    std::string Id() const { return std::to_string(GetId()); }

    Component::PropertyGroup body[3];
    Component::TypeFloat size[3];
    Component::PropertyGroup keyed[2];
    Component::TypeFloat keyedSize[2];

private:
    // Takes the group and the value by reference because their addresses are kept. They are
    // elements of member arrays, which do not move while the component lives.
    void Add(Component::PropertyGroup& group, const char* name, int key, Component::TypeFloat& value) {
        group.name = BasicType::InternString(name);
        group.key = key;
        group.AddProperty(new Component::Property("Size", "", "", &value, 0, 0, ""));
        AddPropertyGroup(&group);
    }
};

// On a name several groups carry, a group index that no key equals numbers those groups from 0;
// a key equal to the index still wins, and -1 finds the first.
TEST_F(ComponentBaseModuleTest, GroupIndexNumbersTheGroupsOfARepeatedName) {
    Bodies bodies;
    // PropertyBody 1 equals no key, so it counts from 0 and reaches the second group, while 3 is
    // past the last. PropertyKeyed 5 and 7 match by key and 1 by place. Its -1 finds nothing: no
    // keyed group has that key, and it is no place either.
    struct Case {
        const char* group;
        int index;
        const float* reached;  // null: nothing is found
    } cases[] = {
        {"PropertyBody", -1, &bodies.size[0].value},
        {"PropertyBody", 0, &bodies.size[0].value},
        {"PropertyBody", 1, &bodies.size[1].value},
        {"PropertyBody", 2, &bodies.size[2].value},
        {"PropertyBody", 3, nullptr},
        {"PropertyKeyed", 5, &bodies.keyedSize[0].value},
        {"PropertyKeyed", 7, &bodies.keyedSize[1].value},
        {"PropertyKeyed", 1, &bodies.keyedSize[1].value},
        {"PropertyKeyed", -1, nullptr},
    };
    // Goes up by one before each write, so the cases write 2, 3, 4 and so on. No case writes a
    // number an earlier one left behind, and a write to the wrong group shows up as a change.
    float written = 1.0f;
    for (const Case& c : cases) {
        written += 1.0f;
        const std::string where = std::string(c.group) + "[" + std::to_string(c.index) + "]";
        const std::string args =
            bodies.Id() + ", '" + c.group + "', " + std::to_string(c.index) + ", 'Size', 0";
        // All five values are noted before and after the call, not just the expected one, so that
        // a write landing in a second group is caught as well.
        const std::vector<float> before = {bodies.size[0].value, bodies.size[1].value, bodies.size[2].value,
                                           bodies.keyedSize[0].value, bodies.keyedSize[1].value};
        const Outcome set = Eval(Set(args + ", " + std::to_string(written)));
        const std::vector<float> after = {bodies.size[0].value, bodies.size[1].value, bodies.size[2].value,
                                          bodies.keyedSize[0].value, bodies.keyedSize[1].value};
        int changed = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            changed += before[i] != after[i] ? 1 : 0;
        }
        if (c.reached == nullptr) {
            EXPECT_EQ(set.result, "0") << where;
            EXPECT_EQ(changed, 0) << where;
            // Nothing was found, so there is nothing to read back and c.reached must not be
            // dereferenced.
            continue;
        }
        EXPECT_EQ(set.result, "1") << where;
        EXPECT_EQ(*c.reached, written) << where;
        EXPECT_EQ(changed, 1) << where << ": only the group asked for changes";
        // The argument text stops after the property index, so it serves both calls: SetProperty
        // adds the value, GetProperty takes it as it is. The numbers are whole, so a written 2 is
        // expected as "2.0", the way Python prints a float.
        EXPECT_EQ(Eval("EngineComponentBase.GetProperty(" + args + ")").result,
                  std::to_string(static_cast<int>(written)) + ".0")
            << where;
    }
}

TEST_F(ComponentBaseModuleTest, NotFoundTextsNameWhatWasAsked) {
    // The group is looked up first: with index 3 and the property Nothing, the line names only
    // PropertyShape[3] and says nothing of the property. A failed SetProperty answers 0 and a
    // failed GetProperty empty bytes, and neither raises an exception.
    struct Case {
        std::string call;
        std::string result;
        std::string printed;
    } cases[] = {
        {Set(shape.Id() + ", 'PropertyNone', -1, 'Size', 0, 1.0"), "0",
         "Python call PropertyGroup PropertyPropertyNone is not Found\n"},
        {Set(shape.Id() + ", 'PropertyShape', -1, 'Nothing', 0, 1.0"), "0",
         "Python call PropertyGroup PropertyPropertyShape.Nothing is not Found\n"},
        {Set(shape.Id() + ", 'PropertyShape', 3, 'Nothing', 0, 1.0"), "0",
         "Python call PropertyGroup PropertyPropertyShape[3] is not Found\n"},
        {"EngineComponentBase.GetProperty(" + shape.Id() + ", 'PropertyNone', 2, 'Size', 0)", "b''",
         "Python call PropertyGroup PropertyPropertyNone[2] is not Found\n"},
        {"EngineComponentBase.GetProperty(" + shape.Id() + ", 'PropertyShape', -1, 'Nothing', 0)", "b''",
         "Python call PropertyGroup PropertyPropertyShape.Nothing is not Found\n"},
        {"EngineComponentBase.GetProperty(" + shape.Id() + ", 'PropertyNone', -1, 'Size', 0)", "b''",
         "Python call PropertyGroup PropertyPropertyNone is not Found\n"},
    };
    for (const Case& c : cases) {
        const Outcome out = Eval(c.call);
        EXPECT_EQ(out.result, c.result) << c.call;
        EXPECT_EQ(out.printed, c.printed) << c.call;
    }
}

TEST_F(ComponentBaseModuleTest, PropertyIndexHasNoEffect) {
    // The same Size is written under index 5, written again under 0 and read under 9. All three
    // calls reach the one value, so a script cannot use this index to choose between properties.
    EXPECT_EQ(Eval(Set(shape.Id() + ", 'PropertyShape', -1, 'Size', 5, 7.0")).result, "1");
    EXPECT_EQ(shape.size.value, 7.0f);
    EXPECT_EQ(Eval(Set(shape.Id() + ", 'PropertyShape', -1, 'Size', 0, 8.0")).result, "1");
    EXPECT_EQ(shape.size.value, 8.0f);
    EXPECT_EQ(
        Eval("EngineComponentBase.GetProperty(" + shape.Id() + ", 'PropertyShape', -1, 'Size', 9)").result,
        "8.0");
}

TEST_F(ComponentBaseModuleTest, UnknownIdIsALookupError) {
    // An id far above that of the newest component, so that no living component should answer to
    // it.
    const std::string missing = std::to_string(shape.GetId() + 100000);
    const Outcome set = Eval(Set(missing + ", 'PropertyShape', -1, 'Size', 0, 1.0"));
    EXPECT_EQ(set.result, "0");
    EXPECT_EQ(set.printed, "Script Lookup Errror in PythonExtend_ComponentBase_SetProperty\n");
    const Outcome get =
        Eval("EngineComponentBase.GetProperty(" + missing + ", 'PropertyShape', -1, 'Size', 0)");
    EXPECT_EQ(get.result, "b''");
    EXPECT_EQ(get.printed, "Script Lookup Errror in PythonExtend_ComponentBase_GetProperty\n");
    // KindOf treats an unknown id as a plain no: it answers 0 and prints nothing, where
    // SetProperty and GetProperty print a look-up line. The call is made twice, once for its
    // output and once for its result.
    EXPECT_EQ(Eval("EngineComponentBase.KindOf(" + missing + ", 'ComponentBase')").printed, "");
    EXPECT_EQ(Eval("EngineComponentBase.KindOf(" + missing + ", 'ComponentBase')").result, "0");
}

TEST_F(ComponentBaseModuleTest, WrongArgumentTypesPrintAndRaise) {
    // Some calls give a wrong type and some leave an argument out; both are refused in the same
    // way. The expected texts are exact to the last character: those of SetProperty and
    // GetProperty end with a line break, those of the other functions do not.
    struct Case {
        std::string call;
        std::string printed;
    } cases[] = {
        {Set("'x', 'PropertyShape', -1, 'Size', 0, 1.0"),
         "Invalid Python call parameter to PythonExtend_ComponentBase_SetProperty\n"},
        {Set(shape.Id() + ", 'PropertyShape', -1, 'Size', 0"),
         "Invalid Python call parameter to PythonExtend_ComponentBase_SetProperty\n"},
        {"EngineComponentBase.GetProperty(" + shape.Id() + ", 5, -1, 'Size', 0)",
         "Invalid Python call parameter to PythonExtend_ComponentBase_GetProperty\n"},
        {"EngineComponentBase.KindOf(" + shape.Id() + ", 3)",
         "Invalid Python call parameter to PythonExtend_ComponentBase_KindOf"},
        {"EngineComponentBase.SendMessage(" + shape.Id() + ", 'Hit', 'one', '', '')",
         "Invalid Python call parameter to PythonExtend_ComponentBase_SendMessage"},
        {"EngineComponentBase.PostMessage(" + shape.Id() + ", 'Hit', 1, 2, '')",
         "Invalid Python call parameter to PythonExtend_ComponentBase_PostMessage"},
        {"EngineComponentBase.TimedMessage(" + shape.Id() + ", 'Hit', 'x', 1, '', '')",
         "Invalid Python call parameter to PythonExtend_ComponentBase_TimedMessage"},
        {"EngineComponentBase.PeriodicMessage(" + shape.Id() + ", 'Hit', 1.0, 1, '', '')",
         "Invalid Python call parameter to PythonExtend_ComponentBase_PeriodicMessage"},
    };
    for (const Case& c : cases) {
        const Outcome out = Eval(c.call);
        EXPECT_EQ(out.result, "<error>") << c.call;
        EXPECT_EQ(out.printed, c.printed) << c.call;
    }
    // Arguments are checked before anything is done, so after all the refused calls no observer
    // has run and no message has reached the component.
    EXPECT_EQ(shape.changes, 0);
    EXPECT_TRUE(shape.names.empty());
}

TEST_F(ComponentBaseModuleTest, ValueThePropertyCannotTakeAnswersZeroAndRunsNoObserver) {
    // Writing the field directly runs no observer, so changes is still 0 when the refused calls
    // are made. The 1.5 is a number none of them could leave behind.
    shape.size.value = 1.5f;
    const Outcome list = Eval(Set(shape.Id() + ", 'PropertyShape', -1, 'Size', 0, [1, 2]"));
    EXPECT_EQ(list.result, "0");
    EXPECT_EQ(list.printed,
              "Python call PropertyGroup PropertyPropertyShape.Size cannot take the list given; it keeps its "
              "value\n");
    EXPECT_EQ(Eval(Set(shape.Id() + ", 'PropertyShape', -1, 'Size', 0, None")).result, "0");
    EXPECT_EQ(shape.changes, 0);
    EXPECT_EQ(shape.size.value, 1.5f);
    // An int into a float is its number.
    EXPECT_EQ(Eval(Set(shape.Id() + ", 'PropertyShape', -1, 'Size', 0, 3")).result, "1");
    EXPECT_EQ(shape.size.value, 3.0f);
    // Counts the whole test: the two refused writes added nothing and the accepted one added one.
    EXPECT_EQ(shape.changes, 1);
}

namespace {

// One value of each kind a property holds, in one group "PropertyKinds" (key -1), each named after
// its kind; the observers count the changes.
class Kinds : public Component::ComponentBase {
public:
    Kinds() {
        group.name = BasicType::InternString("PropertyKinds");
        // The table is tied to named and not to whole, although both are a TypeInt. That is why
        // the same 60 is taken by the property Int and refused by Enum. The table is declared
        // before named and so outlives it.
        table.Add(BasicType::InternString("Point"), 0);
        table.Add(BasicType::InternString("Box"), 1);
        named.SetOwnEnumerator(&table);
        // This list and the names below are matched by position, and the loop runs over the length
        // of this one. A new kind has to be added to both at the same place, or the loop would
        // pair wrong names or read past the end of the names.
        Component::TypeBase* values[] = {&whole,  &named, &real, &precise, &flag,   &text, &pair,
                                         &triple, &quad,  &turn, &colour,  &matrix, &link};
        const char* names[] = {"Int",     "Enum",    "Float",      "Double", "Bool",   "Text", "Vector2",
                               "Vector3", "Vector4", "Quaternion", "Color",  "Matrix", "Link"};
        for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
            group.AddProperty(new Component::Property(names[i], "", "", values[i], 0, 0, ""));
            values[i]->changed.Add(this, &CountChange);
        }
        AddPropertyGroup(&group);
        // The starting values are written straight to the fields, so the observers added above do
        // not count them. The nines differ from the zeros a text fills in, which shows whether a
        // write cleared an element or left it alone.
        whole.value = 7;
        named.value = 0;
        real.value = 0.5f;
        precise.value = 0.5;
        flag.value = true;
        text.value.AssignText("x");
        pair.value = Math3D::Vector2(9, 9);
        triple.value = Math3D::Vector3(9, 9, 9);
        quad.value = Math3D::Vector4(9, 9, 9, 9);
        turn.value = Math3D::Quaternion(9, 9, 9, 9);
        colour.value = Math3D::Color(9, 9, 9, 9);
        for (float& f : matrix.value.m) {
            f = 9.0f;
        }
        link.id = 5;
        AssignNewId();
    }
    ~Kinds() override { group.RemoveAllProperties(); }
    static bool CountChange(void* context, Component::TypeBase*) {
        ++static_cast<Kinds*>(context)->changes;
        return true;
    }

    Component::PropertyGroup group;
    Component::TypeEnumerator table;
    Component::TypeInt whole;
    Component::TypeInt named;
    Component::TypeFloat real;
    Component::TypeDouble precise;
    Component::TypeBool flag;
    Component::TypeString text;
    Component::TypeVector2 pair;
    Component::TypeVector3 triple;
    Component::TypeVector4 quad;
    Component::TypeQuaternion turn;
    Component::TypeColor colour;
    Component::TypeMatrix matrix;
    Component::TypeComponent<Component::ComponentBase> link;
    int changes = 0;
};

}  // namespace

// Every kind of value against every kind of Python value: converted to the value's kind (read back
// as written), or refused with 0 and one line naming the group and value, the value left as it was
// and no observer run.
TEST_F(ComponentBaseModuleTest, EveryPythonValueIsConvertedToTheKindOrRefused) {
    // Each value is a Python expression, and its place here is the column in every row below.
    // Adding one means adding an entry at the same place in all the rows.
    const char* const values[] = {"60",
                                  "0",
                                  "60.0",
                                  "2.5",
                                  "True",
                                  "'60'",
                                  "'abc'",
                                  "'Box'",
                                  "Math3d.Vector2(1, 2)",
                                  "Math3d.Vector3(1, 2, 3)",
                                  "Math3d.Vector4(1, 2, 3, 4)",
                                  "Math3d.Quaternion(1, 2, 3, 4)",
                                  "Math3d.Color(1, 2, 3, 4)",
                                  "Math3d.Plane(1, 2, 3, 4)",
                                  "Math3d.Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9)",
                                  "Math3d.Matrix(*range(16))",
                                  "2 ** 40",
                                  "None",
                                  "-3",
                                  "'2.5'",
                                  "'Box(60)'",
                                  "b'Box'",
                                  "'60abc'",
                                  "b'2.5'"};
    const size_t kValues = sizeof(values) / sizeof(values[0]);
    const char* const no = nullptr;  // refused
    const std::string four = "1.0,2.0,3.0,4.0";
    // A 3x3 matrix fills the first three places of the first three rows of four. The fourth row
    // and column keep the starting 9, which is why nines stand between 3.0 and 4.0. These strings
    // must outlive rows, which keeps only pointers into them.
    const std::string m3 = "1.0,2.0,3.0,9.0,4.0,5.0,6.0,9.0,7.0,8.0,9.0,9.0,9.0,9.0,9.0,9.0";
    const std::string m4 = "0.0,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0,12.0,13.0,14.0,15.0";
    // Some borders the rows fix: Int takes 60.0 but not 2.5, which is no whole number, and not 2
    // ** 40, which does not fit 32 bits. Float takes 2 ** 40 exactly, as a power of two. Bool
    // takes any of the plain numbers but no text, so '60' is refused.
    struct Row {
        const char* property;
        std::vector<const char*> after;  // str() of GetProperty after each value, null when refused
    };
    // clang-format off
    const Row rows[] = {
        {"Int",
         {"60", "0", "60", no, "1", "60", no, no, no, no, no, no, no, no, no, no, no, no, "-3", no, no, no,
          no, no}},
        // An enumerated int holds only the values its table names (0 and 1), by number or name, also
        // given as the bytes an enumeration reads back as.
        {"Enum",
         {no, "0", no, no, "1", no, no, "1", no, no, no, no, no, no, no, no, no, no, no, no, no, "1", no,
          no}},
        {"Float",
         {"60.0", "0.0", "60.0", "2.5", "1.0", "60.0", no, no, no, no, no, no, no, no, no, no,
          "1099511627776.0", no, "-3.0", "2.5", no, no, no, no}},
        // A double reads back as the bytes of its text, and takes such bytes as it takes the text.
        {"Double",
         {"b'60.0'", "b'0.0'", "b'60.0'", "b'2.5'", "b'1.0'", "b'60.0'", no, no, no, no, no, no, no, no, no,
          no, "b'1099511627776.0'", no, "b'-3.0'", "b'2.5'", no, no, no, "b'2.5'"}},
        {"Bool",
         {"True", "False", "True", "True", "True", no, no, no, no, no, no, no, no, no, no, no, "True", no,
          "True", no, no, no, no, no}},
        {"Text",
         {no, no, no, no, no, "60", "abc", "Box", no, no, no, no, no, no, no, no, no, no, no, "2.5",
          "Box(60)", no, "60abc", no}},
        {"Vector2",
         {no, no, no, no, no, "60.0,0.0", no, no, "1.0,2.0", no, no, no, no, no, no, no, no, no, no,
          "2.5,0.0", no, no, no, no}},
        {"Vector3",
         {no, no, no, no, no, "60.0,0.0,0.0", no, no, no, "1.0,2.0,3.0", no, no, no, no, no, no, no, no, no,
          "2.5,0.0,0.0", no, no, no, no}},
        {"Vector4",
         {no, no, no, no, no, "60.0,0.0,0.0,0.0", no, no, no, no, four.c_str(), four.c_str(), four.c_str(),
          four.c_str(), no, no, no, no, no, "2.5,0.0,0.0,0.0", no, no, no, no}},
        // A quaternion's text is its turn in degrees: 60 about x, 2.5 about x (sin and cos of 1.25).
        {"Quaternion",
         {no, no, no, no, no, "0.5,0.0,0.0,0.86602539", no, no, no, no, four.c_str(), four.c_str(),
          four.c_str(), four.c_str(), no, no, no, no, no, "0.02181488,0.0,0.0,0.999762", no, no, no, no}},
        {"Color",
         {no, no, no, no, no, "60.0,0.0,0.0,0.0", no, no, no, no, four.c_str(), four.c_str(), four.c_str(),
          four.c_str(), no, no, no, no, no, "2.5,0.0,0.0,0.0", no, no, no, no}},
        {"Matrix",
         {no, no, no, no, no, "60.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", no, no, no,
          no, no, no, no, no, m3.c_str(), m4.c_str(), no, no, no,
          "2.5,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0", no, no, no, no}},
        // A link takes a text that is an id, alone or as the "Name(id)" it writes; no other text, not
        // even one that starts with an id.
        {"Link",
         {"60", "0", no, no, no, "60", no, no, no, no, no, no, no, no, no, no, "1099511627776", no, no, no,
          "60", no, no, no}},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The loop below reads row.after by the index of the value, so a row of another length
        // would be read past its end or leave values untested.
        ASSERT_EQ(row.after.size(), kValues) << row.property;
        for (size_t v = 0; v < kValues; ++v) {
            // Each pair of property and value gets a new component, so the starting values and the
            // count of changes do not depend on the pairs tried before.
            Kinds kinds;
            const std::string id = std::to_string(kinds.GetId());
            const std::string where = std::string(row.property) + " <- " + values[v];
            const std::string get =
                "EngineComponentBase.GetProperty(" + id + ", 'PropertyKinds', -1, '" + row.property + "', 0)";
            // Read through the script function and not from the field, so that a refused write can
            // be checked in the same way for all kinds, by comparing the two texts.
            const std::string before = Eval(get).result;
            const Outcome set =
                Eval(Set(id + ", 'PropertyKinds', -1, '" + row.property + "', 0, " + values[v]));
            const std::string after = Eval(get).result;
            if (row.after[v] != nullptr) {
                EXPECT_EQ(set.result, "1") << where;
                EXPECT_EQ(set.printed, "") << where;
                EXPECT_EQ(after, row.after[v]) << where;
            } else {
                EXPECT_EQ(set.result, "0") << where;
                // The line names the Python type of the value, so Python itself is asked for it:
                // None gives NoneType and 2.5 gives float.
                const std::string given = PyText(("type(" + std::string(values[v]) + ").__name__").c_str());
                EXPECT_EQ(set.printed, "Python call PropertyGroup PropertyPropertyKinds." +
                                           std::string(row.property) + " cannot take the " + given +
                                           " given; it keeps its value\n")
                    << where;
                EXPECT_EQ(after, before) << where;
                EXPECT_EQ(kinds.changes, 0) << where;
            }
        }
    }
}

namespace {

// A lamp whose light type (Directional 1, Point 2, Spot 3) reads back as the bytes of its name, as
// the enumerations of the scene's classes do; the observer counts the changes.
class Lamp : public Component::ComponentBase {
public:
    // The light type is set to Point before the observer is added, so changes starts at 0 with a
    // known value in place.
    Lamp() {
        group.name = BasicType::InternString("PropertyLamp");
        group.AddProperty(new Component::Property("LightType", "", "", &type, 0, 0, ""));
        AddPropertyGroup(&group);
        type.value = Scene::TypeLightType::Point;
        type.changed.Add(this, &CountChange);
        AssignNewId();
    }
    ~Lamp() override { group.RemoveAllProperties(); }
    static bool CountChange(void* context, Component::TypeBase*) {
        ++static_cast<Lamp*>(context)->changes;
        return true;
    }
    std::string Id() const { return std::to_string(GetId()); }

    Component::PropertyGroup group;
    Scene::TypeLightType type;
    int changes = 0;
};

}  // namespace

// "Read it, change something, write it back": an enumeration read as bytes is taken back unchanged,
// as are bytes of another of its names or numbers; bytes that name nothing of its list are refused
// with the line, the value kept.
TEST_F(ComponentBaseModuleTest, AnEnumerationReadAsBytesIsWrittenBackUnchanged) {
    Lamp lamp;
    const std::string get =
        "EngineComponentBase.GetProperty(" + lamp.Id() + ", 'PropertyLamp', -1, 'LightType', 0)";
    // The text is left open after the last comma. Putting the reading call and a closing bracket
    // behind it passes the bytes read straight back to SetProperty, with no text of the test's own
    // in between.
    const std::string set =
        "EngineComponentBase.SetProperty(" + lamp.Id() + ", 'PropertyLamp', -1, 'LightType', 0, ";
    ASSERT_EQ(Eval(get).result, "b'Point'");
    const Outcome back = Eval(set + get + ")");
    EXPECT_EQ(back.result, "1");
    EXPECT_EQ(back.printed, "");
    EXPECT_EQ(lamp.type.value, Scene::TypeLightType::Point);
    EXPECT_EQ(Eval(get).result, "b'Point'");
    // Writing back the value already held still counts as a change: the observer runs once
    // although the number stays the same.
    EXPECT_EQ(lamp.changes, 1);

    // The cases share one lamp and must keep their order: b'Spot' sets Spot, b'1' sets Directional
    // by its number, and the refused ones after them are expected to leave that Directional. The
    // doubled backslashes let Python make the zero and ff bytes, so the C++ text itself holds no
    // zero byte.
    const struct {
        const char* given;
        const char* result;  // "0" refused
        int value;           // after it
    } cases[] = {
        {"b'Spot'", "1", Scene::TypeLightType::Spot},
        {"b'1'", "1", Scene::TypeLightType::Directional},
        {"b'Nothing'", "0", Scene::TypeLightType::Directional},
        {"b'7'", "0", Scene::TypeLightType::Directional},
        {"b'Po\\x00int'", "0", Scene::TypeLightType::Directional},
        // A listed name and more after a zero byte: the whole is no name, though its text stops there.
        {"b'Point\\x00x'", "0", Scene::TypeLightType::Directional},
        {"b'Poi\\xffnt'", "0", Scene::TypeLightType::Directional},
        {"b''", "0", Scene::TypeLightType::Directional},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const Outcome out = Eval(set + c.given + ")");
        EXPECT_EQ(out.result, c.result);
        // An accepted value prints nothing. A refused one prints one line that calls the value
        // bytes, whatever the bytes hold.
        EXPECT_EQ(out.printed,
                  std::string(c.result) == "1"
                      ? ""
                      : "Python call PropertyGroup PropertyPropertyLamp.LightType cannot take the "
                        "bytes given; it keeps its value\n");
        EXPECT_EQ(lamp.type.value, c.value);
    }
}

// The generated accessors of a group go through the same conversion.
TEST_F(ComponentBaseModuleTest, GeneratedAccessorsConvertAsSetPropertyDoes) {
    // Whatever running the class text prints is of no interest here and is dropped. The capture
    // has to be closed before the first Eval, which opens its own.
    testing::internal::CaptureStdout();
    // The generated text is the methods only, so it is put behind a class head and an __init__
    // written here. The object shape_props is made last, once the class is complete, and stays in
    // the main module for the Eval calls.
    ASSERT_TRUE(
        Script::PythonGlue::RunCode(("class PropertyShapeTest(PropertyGroup):\n"
                                     "    def __init__(self, componentBase):\n"
                                     "        PropertyGroup.__init__(self, componentBase)\n" +
                                     Script::PythonGlue::PropertyAccessorText(shape.group) +
                                     "shape_props = PropertyShapeTest(ComponentBase(" + shape.Id() + "))\n")
                                        .c_str()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Eval("shape_props.SetSize(2)").printed, "");
    EXPECT_EQ(shape.size.value, 2.0f);
    EXPECT_EQ(Eval("shape_props.GetSize()").result, "2.0");
    // The line is the same one SetProperty prints for this group and value, with the type name
    // Vector3, so a script sees no difference between the two ways of writing.
    EXPECT_EQ(
        Eval("shape_props.SetSize(Math3d.Vector3(1, 2, 3))").printed,
        "Python call PropertyGroup PropertyPropertyShape.Size cannot take the Vector3 given; it keeps its "
        "value\n");
    EXPECT_EQ(shape.size.value, 2.0f);
}

TEST_F(ComponentBaseModuleTest, VectorPropertyTakesItsCommaText) {
    EXPECT_EQ(Eval(Set(shape.Id() + ", 'PropertyShape', -1, 'Position', 0, '1,2,3'")).result, "1");
    EXPECT_EQ(shape.position.value.x, 1.0f);
    EXPECT_EQ(shape.position.value.y, 2.0f);
    EXPECT_EQ(shape.position.value.z, 3.0f);
    // Three numbers are set by one text, and the observer runs once for the whole vector and not
    // once for each number.
    EXPECT_EQ(shape.changes, 1);
}

TEST_F(ComponentBaseModuleTest, MessageVectorTextsReadAsFourFloats) {
    // A missing field reads as 0, a fifth one is dropped, and a field that is no number gives 0
    // without upsetting its neighbours: "1,abc,3" gives 1, 0, 3, 0. The last case shows that the
    // field after an overlong one still lands in its own place, as a 2 in the second float.
    struct Case {
        const char* text;
        float expected[4];
    } cases[] = {
        {"1,2,3", {1, 2, 3, 0}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},
        {"1,abc,3", {1, 0, 3, 0}},
        // A 40-character field is cut at the field buffer's size; nothing is written past it.
        {"1234567890123456789012345678901234567890,2", {0, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        // The names are cleared for each case, so that a size of 1 below means this very call
        // arrived, and arrived once.
        shape.names.clear();
        // The same text is passed for both vectors, so a and b are checked against one set of
        // expected numbers. The answer 6 is the Shape's own, which shows that SendMessage calls
        // the handler before it returns.
        const Outcome out = Eval("EngineComponentBase.SendMessage(" + shape.Id() + ", 'Hit', 9, '" + c.text +
                                 "', '" + c.text + "')");
        EXPECT_EQ(out.result, "6") << c.text;
        ASSERT_EQ(shape.names.size(), 1u) << c.text;
        EXPECT_EQ(shape.last.value, 9);
        for (int i = 0; i < 4; ++i) {
            // Only the first float of the overlong text is skipped; the three after it are still
            // compared.
            if (i == 0 && std::strlen(c.text) >= 40) {
                continue;  // how the cut field reads is the reader's own rule
            }
            EXPECT_EQ(shape.last.a[i], c.expected[i]) << c.text << " a[" << i << "]";
            EXPECT_EQ(shape.last.b[i], c.expected[i]) << c.text << " b[" << i << "]";
        }
    }
}

TEST_F(ComponentBaseModuleTest, MessageFunctionsQueueThroughTheDelivery) {
    const std::string id = shape.Id();
    shape.answer = 0;  // a non-zero answer would hold the queue
    EXPECT_EQ(Eval("EngineComponentBase.SendMessage(" + std::to_string(shape.GetId() + 100000) +
                   ", 'Hit', 1, '', '')")
                  .result,
              "0");
    // The answer is 0 now, so the 0 above does not by itself show that no handler ran. The empty
    // list does.
    EXPECT_TRUE(shape.names.empty());
    // The clock is put at 0 before anything is queued, so that the delays of the messages below
    // are counted from a known time.
    clock.now = 0.0;
    EXPECT_EQ(Eval("EngineComponentBase.PostMessage(" + id + ", 'Post', 1, '', '')").result, "0");
    EXPECT_EQ(Eval("ComponentBase(" + id + ").TimedMessage('Timed', 2.0, 1, '', '')").result, "0");
    EXPECT_EQ(Eval("ComponentBase(" + id + ").PeriodicMessage('Tick', 1.0, 3, 1, '1,2', '')").result, "0");
    // All three calls only queue. Nothing reaches the component until Deliver is called.
    EXPECT_TRUE(shape.names.empty());
    // The clock goes from 0 to 10 seconds in quarters, which a floating-point number holds
    // exactly. That is well past the two seconds of Timed and leaves room for more ticks than the
    // three expected, so a periodic message that went on would be noticed.
    for (int pass = 0; pass <= 40; ++pass) {
        clock.now = pass * 0.25;
        delivery.Deliver();
    }
    int posts = 0, timed = 0, ticks = 0;
    for (const std::string& name : shape.names) {
        posts += name == "Post";
        timed += name == "Timed";
        ticks += name == "Tick";
    }
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(timed, 1);
    EXPECT_EQ(ticks, 3);
    // Nothing may be left waiting for this component: the delivery lives on after the test, while
    // the shape is destroyed with it.
    EXPECT_FALSE(delivery.IsWaiting(&shape));
}

TEST_F(ComponentBaseModuleTest, ClassTextsWrapTheModule) {
    const std::string id = shape.Id();
    EXPECT_EQ(Eval("ComponentBase(" + id + ").UID == " + id).result, "True");
    // The class can be made from an id or from another ComponentBase, and the UID is the same
    // plain number in both cases.
    EXPECT_EQ(Eval("ComponentBase(ComponentBase(" + id + ")).UID == " + id).result, "True");
    EXPECT_EQ(Eval("ComponentBase(" + id + ").KindOf('ComponentBase')").result, "1");
    // Shape derives straight from ComponentBase, so it is of that kind but is no Container.
    EXPECT_EQ(Eval("ComponentBase(" + id + ").KindOf('Container')").result, "0");
    EXPECT_EQ(Eval("ComponentBase(" + id + ").SetProperty('PropertyShape', -1, 'Size', 0, 4.5)").result, "1");
    EXPECT_EQ(Eval("ComponentBase(" + id + ").GetProperty('PropertyShape', -1, 'Size', 0)").result, "4.5");
    EXPECT_EQ(Eval("PropertyGroup(ComponentBase(" + id + ")).ComponentBase.UID == " + id).result, "True");
}

TEST_F(ComponentBaseModuleTest, ModuleLinesComeInTableOrder) {
    // The module was imported by the class text already; a fresh init writes the lines again.
    testing::internal::CaptureStdout();
    PyObject* module = Script::CoreModules::InitEngineComponentBase();
    const std::string out = testing::internal::GetCapturedStdout();
    // Py_XDECREF accepts null, so an init that failed would show up as a difference in the text
    // below and not as a crash here.
    Py_XDECREF(module);
    std::string expected;
    // The lines are compared as one text, so the order counts as much as the names. A function
    // added to the module needs its name here at the same place.
    for (const char* name :
         {"KindOf", "SetProperty", "GetProperty", "SendMessage", "PostMessage", "TimedMessage",
          "PeriodicMessage", "AnimatePropertyVector4", "AnimatePropertyVector4Loop",
          "AnimatePropertyVector4Delay", "AnimatePropertyVector4Mask", "AnimatePropertyVector4MaskLoop",
          "AnimatePropertyVector4MaskDelay", "AnimatePropertyQuaternion", "AnimatePropertyQuaternionLoop",
          "AnimatePropertyQuaternionDelay", "AnimatePropertyRemoveAll"}) {
        expected += std::string("Extending Function EngineComponentBase.") + name + " Registered\n";
    }
    EXPECT_EQ(out, expected);
}

// SetProperty keeps what it found by name; whatever holds the id or the name next must be the one set.
TEST_F(ComponentBaseModuleTest, ALookUpKeptBetweenCallsFollowsWhatNowAnswersToTheNames) {
    using Manager = Component::LinkableManager<Component::ComponentBase>;
    // Held by pointers so that the objects can be destroyed in the middle of the test. The id is
    // copied out first, as it is still used when its first owner is gone.
    auto first = std::make_unique<Shape>();
    const uint64_t id = first->GetId();
    auto setSize = [&](const char* size) {
        return Eval(Set(std::to_string(id) + ", 'PropertyShape', -1, 'Size', 0, " + size));
    };
    // Two calls with the same names: the first has to look the property up, the second can be
    // answered from what was kept. Both must reach the living object.
    ASSERT_EQ(setSize("1.0").result, "1");
    ASSERT_EQ(setSize("2.0").result, "1");
    EXPECT_EQ(first->size.value, 2.0f);

    // Removed, then made again under the same id, as a reloaded file makes it.
    first.reset();
    // The kept look-up must not answer for a destroyed object. The id counts as unknown again,
    // just as if it had not been found before.
    EXPECT_EQ(setSize("3.0").printed, "Script Lookup Errror in PythonExtend_ComponentBase_SetProperty\n");
    auto second = std::make_unique<Shape>();
    // The new object was given an id of its own when it was made; this replaces it with the old
    // one, so that the same script call should now reach the new object.
    Manager::Instance().SetId(second.get(), id);
    EXPECT_EQ(setSize("4.0").result, "1");
    EXPECT_EQ(second->size.value, 4.0f);

    // A newer object under an equal id is the one found while both live.
    auto third = std::make_unique<Shape>();
    Manager::Instance().SetId(third.get(), id);
    EXPECT_EQ(setSize("5.0").result, "1");
    EXPECT_EQ(third->size.value, 5.0f);
    EXPECT_EQ(second->size.value, 4.0f);
    // When the newer object goes, the older one under the same id is found again. It still held
    // 4.0 from before and now takes the 6.0.
    third.reset();
    EXPECT_EQ(setSize("6.0").result, "1");
    EXPECT_EQ(second->size.value, 6.0f);

    // The property removed and added again with another value behind it.
    Component::TypeFloat replacement;
    // The object stays and only its property goes. The call has to answer 0 then, and must not
    // write to the float the property used to stand for.
    second->group.RemoveProperty(BasicType::InternString("Size"), 0);
    EXPECT_EQ(setSize("7.0").result, "0");
    second->group.AddProperty(new Component::Property("Size", "", "", &replacement, 0, 0, ""));
    EXPECT_EQ(setSize("8.0").result, "1");
    EXPECT_EQ(replacement.value, 8.0f);
    // The old float keeps its 6.0: the property of the same name now has replacement behind it,
    // and the write went there.
    EXPECT_EQ(second->size.value, 6.0f);
    EXPECT_EQ(
        Eval("EngineComponentBase.GetProperty(" + std::to_string(id) + ", 'PropertyShape', -1, 'Size', 0)")
            .result,
        "8.0");
    // replacement was declared after second and is destroyed before it. The property pointing at
    // it therefore has to be taken off while both still exist.
    second->group.RemoveAllProperties();
}

// SetProperty and GetProperty read the usual arguments (int id, str names, int keys) directly and
// any other through the argument parser: each shape is taken or refused as the parser does.
TEST_F(ComponentBaseModuleTest, PropertyArgumentsOfEveryShapeAreTakenOrRefusedAsBefore) {
    // Subclasses of int and str are accepted in place of the plain types, and these two let the
    // cases below try them as an id and as names.
    ASSERT_TRUE(Script::PythonGlue::RunCode("class IdInt(int):\n    pass\nclass NameStr(str):\n    pass\n"));
    const std::string id = shape.Id();
    const std::string invalidSet =
        "Invalid Python call parameter to PythonExtend_ComponentBase_SetProperty\n";
    const std::string invalidGet =
        "Invalid Python call parameter to PythonExtend_ComponentBase_GetProperty\n";
    // The cases share one shape and run in order, so the size column carries over: four writes
    // bring it to 5.0 and the refused ones after them must leave it there. The keyword argument
    // raises without the function's own line. An id of -1 passes the argument check and fails in
    // the look-up, so it answers 0 and does not raise.
    struct Case {
        std::string call;
        std::string result;
        std::string printed;
        float size;  // the size afterwards
    } cases[] = {
        {Set(id + ", 'PropertyShape', -1, 'Size', 0, 2.0"), "1", "", 2.0f},
        {Set("IdInt(" + id + "), NameStr('PropertyShape'), -1, NameStr('Size'), 0, 3.0"), "1", "", 3.0f},
        // bool is an int: False and True - 2 are the keys 0 and -1.
        {Set(id + ", 'PropertyShape', True - 2, 'Size', False, 4.0"), "1", "", 4.0f},
        {Set(id + ", 'PropertyShape', -1, 'Size', True, 5.0"), "1", "", 5.0f},
        {Set(id + ", 'PropertyShape', -1.0, 'Size', 0, 6.0"), "<error>", invalidSet, 5.0f},
        {Set(id + ", 'PropertyShape', -1, 'Size', 2 ** 40, 6.0"), "<error>", invalidSet, 5.0f},
        {Set(id + ", 'PropertyShape', -1, 'Size', 0, 6.0, 7"), "<error>", invalidSet, 5.0f},
        {Set(id + ", b'PropertyShape', -1, 'Size', 0, 6.0"), "<error>", invalidSet, 5.0f},
        {Set(id + ", 'PropertyShape', -1, 'Size', 0, value=6.0"), "<error>", "", 5.0f},
        {Set("-1, 'PropertyShape', -1, 'Size', 0, 6.0"), "0",
         "Script Lookup Errror in PythonExtend_ComponentBase_SetProperty\n", 5.0f},
        {"EngineComponentBase.GetProperty(" + id + ", NameStr('PropertyShape'), True - 2, 'Size', True)",
         "5.0", "", 5.0f},
        {"EngineComponentBase.GetProperty(" + id + ", 'PropertyShape', -1, 'Size')", "<error>", invalidGet,
         5.0f},
        {"EngineComponentBase.GetProperty(" + id + ", 'PropertyShape', -1, 'Size', 0.5)", "<error>",
         invalidGet, 5.0f},
    };
    for (const Case& c : cases) {
        const Outcome out = Eval(c.call);
        EXPECT_EQ(out.result, c.result) << c.call;
        EXPECT_EQ(out.printed, c.printed) << c.call;
        EXPECT_EQ(shape.size.value, c.size) << c.call;
    }
}

// Thousands of components written by the same names every frame: each call reaches its own
// component's property, the first time and when the kept look-ups answer.
TEST_F(ComponentBaseModuleTest, ManyComponentsWrittenByTheSameNamesEachGetTheirOwnValue) {
    std::vector<std::unique_ptr<Shape>> shapes;
    // The ids are handed over as a Python list, so that one expression can write to all the
    // components. PyList_Append and PyObject_SetAttrString each take a reference of their own, so
    // the ones held here are given up afterwards.
    PyObject* ids = PyList_New(0);
    for (int i = 0; i < 3000; ++i) {
        shapes.push_back(std::make_unique<Shape>());
        PyObject* uid = PyLong_FromUnsignedLongLong(shapes.back()->GetId());
        PyList_Append(ids, uid);
        Py_DECREF(uid);
    }
    ASSERT_EQ(PyObject_SetAttrString(Script::PythonGlue::MainModule(), "shape_ids", ids), 0);
    Py_DECREF(ids);
    // In the first frame no look-up for these components has been kept yet; the second and third
    // repeat the same names and ids and can be answered from what was kept.
    for (int frame = 1; frame <= 3; ++frame) {
        // Each component gets a number of its own in each frame, n * 10 + frame: component 2 gets
        // 23 in frame 3. A value that went to a neighbour or was left from an earlier frame would
        // not match. The sum adds up the answers of 1, so 3000 means that no write was refused.
        const std::string written =
            "sum(EngineComponentBase.SetProperty(uid, 'PropertyShape', -1, 'Size', 0, "
            "float(n * 10 + " +
            std::to_string(frame) + ")) for n, uid in enumerate(shape_ids))";
        ASSERT_EQ(Eval(written).result, "3000") << frame;
        for (size_t n = 0; n < shapes.size(); ++n) {
            // ASSERT and not EXPECT, so that the test stops at the first wrong component and does
            // not print thousands of failures.
            ASSERT_EQ(shapes[n]->size.value, static_cast<float>(n * 10 + frame))
                << n << " in frame " << frame;
            // One change for each frame: a second write to the same component, in place of
            // another, would show up here.
            ASSERT_EQ(shapes[n]->changes, frame) << n;
        }
    }
    const std::string read =
        "[EngineComponentBase.GetProperty(uid, 'PropertyShape', -1, 'Size', 0) for uid in shape_ids[:3]]";
    EXPECT_EQ(Eval(read).result, "[3.0, 13.0, 23.0]");
    // The main module is shared by all the tests, so the list is taken out of it again.
    PyObject_DelAttrString(Script::PythonGlue::MainModule(), "shape_ids");
}
