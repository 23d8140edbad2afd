// The engine classes' Python texts: the text forms, then the classes as scripts use them after the
// definition steps ran.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <marshal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Component/ContainerComponent.h"
#include "Device/Kinect/GestureComponent.h"
#include "Device/Kinect/KinectSkeletonComponent.h"
#include "Device/Motion/NeuronComponent.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "platform/gpu/ShaderCache.h"
#include "render/Context.h"
#include "Scene/TransformGroup.h"
#include "script/CoreModules.h"
#include "script/EngineClassTexts.h"
#include "script/EngineCodeCache.h"
#include "script/EngineCodeCacheFile.h"
#include "script/EngineModules.h"
#include "script/QXInterfaceApi.h"

using namespace Tovra;
using Script::EngineClassTexts::OwnMethod;
using Script::PyRows::ClassForm;
using ScriptTest::PyText;

namespace {

// Each row gives a method description and the exact Python text expected for it. The argument
// letters decide how a value is passed on: "s" wraps it in str(), "n" in int(), "a" passes it as
// it is, and "o" passes the object's UID, or 0 for None. Without a list of names the parameters
// are called arg1, arg2 and so on. The comparison covers every space, including the one after
// self.UID.
TEST(EngineClassTextFormTest, EachMethodFormWritesItsLines) {
    struct Case {
        OwnMethod method;
        const char* text;
    } cases[] = {
        {{"EngineAnimation", "Play", ClassForm::Act, "", nullptr},
         "    def Play(self):\n        EngineAnimation.Play(self.UID )\n"},
        {{"EngineWorld", "GetTime", ClassForm::Return, "", nullptr},
         "    def GetTime(self):\n        return EngineWorld.GetTime(self.UID )\n"},
        {{"EngineTransformGroup", "SetPosition", ClassForm::Act, "s", nullptr},
         "    def SetPosition(self, arg1):\n        EngineTransformGroup.SetPosition(self.UID , "
         "str(arg1))\n"},
        {{"EngineTransformGroup", "GetPosition", ClassForm::Vector3, "", nullptr},
         "    def GetPosition(self):\n        v = Math3d.Vector3()\n"
         "        v.FromString( EngineTransformGroup.GetPosition(self.UID ) )\n        return v\n"},
        {{"EngineTransformGroup", "GetWorldBox", ClassForm::Box, "", nullptr},
         "    def GetWorldBox(self):\n        v = BoundingBoxMath.BoundingBox()\n"
         "        v.FromString( EngineTransformGroup.GetWorldBox(self.UID ) )\n        return v\n"},
        {{"EngineTransformGroup", "ViewTop", ClassForm::Act, "sa", nullptr},
         "    def ViewTop(self, arg1, arg2):\n        EngineTransformGroup.ViewTop(self.UID , str(arg1), "
         "arg2)\n"},
        {{"EngineCamera", "GetLastPickingObject", ClassForm::Container, "", nullptr},
         "    def GetLastPickingObject(self):\n        id = EngineCamera.GetLastPickingObject(self.UID )\n"
         "        if id != 0:\n            return Container(id)\n        return None\n"},
        {{"EngineCamera", "GetPickedObject", ClassForm::Return, "onnaa", "obj,x,y,usePolygon,getFbxParent"},
         "    def GetPickedObject(self, obj, x, y, usePolygon, getFbxParent):\n"
         "        return EngineCamera.GetPickedObject(self.UID , (0 if obj is None else obj.UID), int(x), "
         "int(y), "
         "usePolygon, getFbxParent)\n"},
    };
    // The method's name is added to the message because the compared texts are long and the rows
    // have no other label.
    for (const Case& c : cases) {
        EXPECT_EQ(Script::EngineClassTexts::MethodText(c.method), c.text) << c.method.name;
    }
}

// Stands for a property group's real accessor texts, so that the tests of the class head and of
// the component class don't depend on what a real group offers.
std::string FakeAccessors() {
    return "    def GetX(self):\n        return 0\n";
}

// The accessors' text is appended unchanged after the constructor, so it has to bring its own
// indentation of four spaces.
TEST(EngineClassTextFormTest, PropertyClassHasItsHeadThenTheAccessors) {
    const Script::EngineClassTexts::PropertyClass tag = {"PropertyTag", "owner", &FakeAccessors};
    EXPECT_EQ(Script::EngineClassTexts::PropertyClassText(tag),
              "class PropertyTag(PropertyGroup) :\n"
              "    def __init__(self, owner):\n"
              "        PropertyGroup.__init__(self, owner)\n"
              "    def GetX(self):\n        return 0\n");
}

// Imports, class line, constructor with its base and property objects, then the rows' methods in
// order: a row without a method is left out, an own method takes its row's place and one that no
// row names comes last.
TEST(EngineClassTextFormTest, ComponentClassLinesComeInTheirOrder) {
    const Script::EngineClassTexts::PropertyClass tag = {"PropertyTag", "owner", &FakeAccessors};
    // The first number is the count of arguments; the second picks those passed through str(). For
    // Put, 2 and 2 give two parameters of which only arg2 is wrapped. The empty row ends the list.
    const Script::PyRows::ClassMethod rows[] = {
        {"EngineThing", "Get", ClassForm::Return, 0, 0},
        {"EngineThing", "Hit", ClassForm::NoMethod, 2, 3},
        {"EngineThing", "Pick", ClassForm::OwnMethod, 1, 0},
        {"EngineThing", "Put", ClassForm::Act, 2, 2},
        {},
    };
    // Work stands before Pick here but comes after it in the expected text: Pick takes the place
    // of its row, and Work, which no row names, is appended at the end. These entries carry
    // argument letters and names of their own, so Pick's parameter is called obj.
    const OwnMethod own[] = {
        {"EngineOther", "Work", ClassForm::Return, "a", nullptr},
        {"EngineThing", "Pick", ClassForm::Return, "o", "obj"},
        {},
    };
    // The class derives from Base while its constructor calls ComponentBase's, so the two are
    // named separately. In the property entries the last number is the size: 0 makes one object
    // held directly, 3 makes a list of three. In such a list the first element is owned by self
    // and the later ones by a PropertyElementOwner that carries their index.
    const Script::EngineClassTexts::ComponentClass thing = {"Thing",
                                                            "Base",
                                                            "ComponentBase",
                                                            {"EngineBase", "EngineThing"},
                                                            {{"PropTag", &tag, 0}, {"Tags", &tag, 3}},
                                                            rows,
                                                            own};
    EXPECT_EQ(Script::EngineClassTexts::ComponentClassText(thing),
              "import EngineBase\n"
              "import EngineThing\n"
              "class Thing(Base) :\n"
              "    def __init__(self, UID):\n"
              "        ComponentBase.__init__(self, UID)\n"
              "        self.PropTag = PropertyTag(self)\n"
              "        self.Tags = []\n"
              "        for i in range(0 , 3):\n"
              "            self.Tags.append(PropertyTag(self if i == 0 else PropertyElementOwner(self, i)))\n"
              "    def Get(self):\n        return EngineThing.Get(self.UID )\n"
              "    def Pick(self, obj):\n        return EngineThing.Pick(self.UID , (0 if obj is None else "
              "obj.UID))\n"
              "    def Put(self, arg1, arg2):\n        EngineThing.Put(self.UID , arg1, str(arg2))\n"
              "    def Work(self, arg1):\n        return EngineOther.Work(self.UID , arg1)\n");
}

// The engine's modules, as the engine's module table would create them at the first import.
void InstallEngineModules() {
    // The class texts begin with import lines. Python looks in this dictionary, sys.modules,
    // before it searches anywhere else, so an entry here is enough for the import to succeed. The
    // dictionary is a borrowed reference and must not be released.
    PyObject* modules = PyImport_GetModuleDict();
// Expanded once for each class named in the list. The dictionary takes a reference of its own, so
// the one returned by the init function is released here. A module that could not be made is
// passed over.
#define VL_ENGINE_MODULE(Class)                                          \
    if (PyObject* module = Script::EngineModules::InitEngine##Class()) { \
        PyDict_SetItemString(modules, "Engine" #Class, module);          \
        Py_DECREF(module);                                               \
    }
#include "script/EngineModuleList.inc"
#undef VL_ENGINE_MODULE
    // EngineComponent is made by the core modules and has to be entered separately from the list.
    PyObject* component = Script::CoreModules::InitEngineComponent();
    PyDict_SetItemString(modules, "EngineComponent", component);
    Py_XDECREF(component);
}

// Defines the engine classes once for the suite, in the interpreter that all tests of the process
// share. A test that removes or replaces something in Python therefore has to put it back for
// those that follow.
class EngineClassTextTest : public ::testing::Test {
protected:
    // The order matters: the interpreter has to run before a module can be made, and the modules
    // have to be in place before the classes, whose texts import them. Output is captured only to
    // keep the definition steps out of the test log. A fixture derived from this one runs the
    // steps again for its own suite.
    static void SetUpTestSuite() {
        ScriptTest::EnsurePython();
        testing::internal::CaptureStdout();
        InstallEngineModules();
        Script::PythonGlue::DefineEngineClasses();
        testing::internal::GetCapturedStdout();
    }

    // Evaluates an expression and gives the result as text, which is why the tests compare with
    // "5", "True" or "None" and ask for type(...).__name__ where the type itself counts.
    static std::string Eval(const std::string& expression) { return PyText(expression.c_str()); }
};

}  // namespace

// The test makes no component with id 5: the lists are built by the Python constructors, so their
// lengths can be checked without an engine object behind them.
TEST_F(EngineClassTextTest, ArrayAttributesHoldTheirNumberOfPropertyObjects) {
    struct Case {
        const char* expression;
        const char* count;
        const char* elementClass;
    } cases[] = {
        {"FbxNodeMesh(5).PropMaterial", "10", "PropertyMaterial"},
        {"NeuronComponent(5).PropNeuron", "59", "PropertyNeuron"},
        {"KinectAvatarComponent(5).PropKinectAvatar", "25", "PropertyKinectAvatar"},
        {"KinectSkeletonComponent(5).PropSkeleton", "6", "PropertyKinectSkeleton"},
        {"GestureComponent(5).PropGesture", "6", "PropertyGesture"},
        {"GestureComponent(5).PropSkeleton", "6", "PropertyKinectSkeleton"},
    };
    // The last check binds the list to a lambda parameter because the expression builds a new
    // component object each time it is evaluated. Python's id() values are distinct only among
    // objects alive together, so all elements have to be held by one list while they are compared.
    for (const Case& c : cases) {
        const std::string list = c.expression;
        EXPECT_EQ(Eval("len(" + list + ")"), c.count) << list;
        EXPECT_EQ(
            Eval("all(type(p).__name__ == '" + std::string(c.elementClass) + "' for p in " + list + ")"),
            "True")
            << list;
        // Each element is an object of its own, all pointing back at the component object.
        EXPECT_EQ(Eval("(lambda o: len(set(id(p) for p in o) ) == len(o) and all(p.ComponentBase.UID == 5 "
                       "for p in o))(" +
                       list + ")"),
                  "True")
            << list;
    }
}

// Element i of a list attribute is the (i + 1)-th group of that name: a write through it changes
// that group alone, and each element reads its own group back.
TEST_F(EngineClassTextTest, ListElementsReachTheirOwnGroup) {
    Device::NeuronComponent neuron;
    // Both components live on the stack and belong to no container. The script calls find them by
    // these ids alone.
    neuron.AssignNewId();
    Device::KinectSkeletonComponent skeleton;
    skeleton.AssignNewId();
    const int head = 3;  // "Head" among the joints
    // The first group of each component gets values of its own before any write, so that a write
    // that lost its index and landed in the first group would be noticed at the end.
    neuron.bones[0].bonePos.value = Math3D::Vector3(7, 8, 9);
    skeleton.bodies[0].joints[head].value = Math3D::Vector3(4, 5, 6);
    // Every evaluation of these expressions builds a new Python object around the same id. What is
    // read back therefore comes from the C++ component and not from anything kept in Python.
    const std::string suit = "NeuronComponent(" + std::to_string(neuron.GetId()) + ").PropNeuron";
    const std::string bodies =
        "KinectSkeletonComponent(" + std::to_string(skeleton.GetId()) + ").PropSkeleton";

    struct Case {
        std::string write;
        std::string element;  // the list element read back
        std::string value;
    } writes[] = {
        {suit + "[5].SetNeuronBonePos('1,2,3')", suit + "[5].GetNeuronBonePos()", "1.0,2.0,3.0"},
        {suit + "[58].SetNeuronBonePos(Math3d.Vector3(-1, 0.5, 2))", suit + "[58].GetNeuronBonePos()",
         "-1.0,0.5,2.0"},
        {bodies + "[3].SetHead(Math3d.Vector3(1.5, 2.5, 3.5))", bodies + "[3].GetHead()", "1.5,2.5,3.5"},
        {bodies + "[5].SetTracked(True)", bodies + "[5].GetTracked()", "True"},
    };
    // The setters answer None. A vector may be given as a text such as '1,2,3' or as a Vector3,
    // and either way reads back with decimals, as 1.0,2.0,3.0.
    for (const Case& c : writes) {
        EXPECT_EQ(Eval(c.write), "None") << c.write;
        EXPECT_EQ(Eval("str(" + c.element + ")"), c.value) << c.element;
    }
    // The same writes seen from the C++ side: list element 5 is bones[5] and element 58 is
    // bones[58], with no shift between the Python list and the array.
    EXPECT_EQ(neuron.bones[5].bonePos.value, Math3D::Vector3(1, 2, 3));
    EXPECT_EQ(neuron.bones[58].bonePos.value, Math3D::Vector3(-1, 0.5f, 2));
    EXPECT_EQ(skeleton.bodies[3].joints[head].value, Math3D::Vector3(1.5f, 2.5f, 3.5f));
    EXPECT_TRUE(skeleton.bodies[5].tracked.value);
    // The compiled accessors number the same groups from 1.
    const auto low = [](uint64_t id) { return static_cast<uint32_t>(id); };
    const auto high = [](uint64_t id) { return static_cast<uint32_t>(id >> 32); };
    // Number 6 here is bones[5], the group that list element 5 wrote: this accessor is one ahead
    // of the Python list.
    const QXVector3 bone =
        ENG_CAPI_NeuronComponentPropertyNeuron_GetNeuronBonePos(low(neuron.GetId()), high(neuron.GetId()), 6);
    EXPECT_EQ(std::vector<float>({bone.x, bone.y, bone.z}), std::vector<float>({1, 2, 3}));
    const QXVector3 bodyHead = ENG_CAPI_KinectSkeletonComponentPropertyKinectSkeleton_GetHead(
        low(skeleton.GetId()), high(skeleton.GetId()), 4);
    EXPECT_EQ(std::vector<float>({bodyHead.x, bodyHead.y, bodyHead.z}),
              std::vector<float>({1.5f, 2.5f, 3.5f}));

    // The first elements and the untouched ones kept their values.
    EXPECT_EQ(neuron.bones[0].bonePos.value, Math3D::Vector3(7, 8, 9));
    // Element 0 still shows what C++ stored at the start, and element 1, never written, shows
    // zeros.
    EXPECT_EQ(Eval("str(" + suit + "[0].GetNeuronBonePos())"), "7.0,8.0,9.0");
    EXPECT_EQ(Eval("str(" + suit + "[1].GetNeuronBonePos())"), "0.0,0.0,0.0");
    EXPECT_EQ(skeleton.bodies[0].joints[head].value, Math3D::Vector3(4, 5, 6));
    EXPECT_FALSE(skeleton.bodies[0].tracked.value);
    EXPECT_EQ(Eval("str(" + bodies + "[0].GetHead())"), "4.0,5.0,6.0");

    // The group index of the component object's own calls numbers the groups the same way.
    const std::string base = "ComponentBase(" + std::to_string(skeleton.GetId()) + ")";
    // Index 3 reaches bodies[3], as list element 3 does. Both -1 and 0 reach the first body, so a
    // call without a particular index and a call for element 0 read the same values.
    EXPECT_EQ(Eval("str(" + base + ".GetProperty('KinectSkeleton', 3, 'Head', 0))"), "1.5,2.5,3.5");
    EXPECT_EQ(Eval("str(" + base + ".GetProperty('KinectSkeleton', -1, 'Head', 0))"), "4.0,5.0,6.0");
    EXPECT_EQ(Eval("str(" + base + ".GetProperty('KinectSkeleton', 0, 'Head', 0))"), "4.0,5.0,6.0");
}

namespace {

// The bytes that saving the component produces, for comparing two states. Save leaves the memory
// file's position behind the written data, so it has to be rewound before the bytes can be read
// back.
std::vector<uint8_t> GestureRecord(Device::GestureComponent& gesture) {
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    gesture.Save(ar);
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

}  // namespace

// The gesture component's six bodies are groups of its own that it does not save: the list
// attribute still reads and writes them, element i body i, and its saved record stays the same.
TEST_F(EngineClassTextTest, GestureSkeletonElementsReachTheBodiesThatAreNotSaved) {
    Device::GestureComponent gesture;
    gesture.AssignNewId();
    const int head = 3;  // "Head" among the joints
    // Two values are set before the first record is taken: one in a body, which saving skips, and
    // one in a person, which it keeps. The second gives the reload at the end something to find.
    gesture.bodies[0].joints[head].value = Math3D::Vector3(4, 5, 6);
    gesture.persons[2].confidence.value = 0.75f;
    // Has to be taken before the writes below, since the test compares it with the record made
    // after them.
    const std::vector<uint8_t> before = GestureRecord(gesture);
    const std::string object = "GestureComponent(" + std::to_string(gesture.GetId()) + ")";
    const std::string bodies = object + ".PropSkeleton";
    struct Case {
        std::string write;
        std::string element;  // the list element read back
        std::string value;
    } writes[] = {
        {bodies + "[3].SetHead(Math3d.Vector3(1.5, 2.5, 3.5))", bodies + "[3].GetHead()", "1.5,2.5,3.5"},
        {bodies + "[5].SetTracked(True)", bodies + "[5].GetTracked()", "True"},
        {bodies + "[1].SetLeftHand(2)", bodies + "[1].GetLeftHand()", "2"},
    };
    // The capture covers all the script calls down to the check that nothing was printed, so a
    // single failed lookup in any of them fails the test.
    testing::internal::CaptureStdout();
    for (const Case& c : writes) {
        EXPECT_EQ(Eval(c.write), "None") << c.write;
        EXPECT_EQ(Eval("str(" + c.element + ")"), c.value) << c.element;
    }
    EXPECT_EQ(Eval("str(" + bodies + "[0].GetHead())"), "4.0,5.0,6.0");
    EXPECT_EQ(Eval("str(" + bodies + "[2].GetHead())"), "0.0,0.0,0.0");
    EXPECT_EQ(Eval("str(" + object + ".PropGesture[2].GetConfidence())"), "0.75");
    // Nothing was missed: no "not Found" line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Checked on the component itself: bodies[4], between two written or neighbouring elements,
    // stays untracked, which shows that the writes reached exactly the element they named.
    EXPECT_EQ(gesture.bodies[3].joints[head].value, Math3D::Vector3(1.5f, 2.5f, 3.5f));
    EXPECT_TRUE(gesture.bodies[5].tracked.value);
    EXPECT_FALSE(gesture.bodies[4].tracked.value);
    EXPECT_EQ(gesture.bodies[1].leftHand.value, 2);
    EXPECT_EQ(gesture.bodies[0].joints[head].value, Math3D::Vector3(4, 5, 6));

    // Saved as before the writes, and a reload gives back the saved groups and no body values.
    const std::vector<uint8_t> after = GestureRecord(gesture);
    // Byte for byte the same although three bodies have changed in between, so no body value takes
    // part in the record.
    EXPECT_EQ(after, before);
    FileIO::MemFile memory;
    memory.Write(after.data(), static_cast<int32_t>(after.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    Device::GestureComponent loaded;
    ASSERT_TRUE(loaded.Load(ar));
    // Loading has to stop exactly at the end of the record. Reading less or more would shift
    // whatever is stored behind the component in a larger file.
    EXPECT_EQ(memory.Tell(), static_cast<int64_t>(after.size()));
    EXPECT_FLOAT_EQ(loaded.persons[2].confidence.value, 0.75f);
    // The loaded component's bodies are still at their starting values, because the record had
    // nothing for them, while the person's confidence just above came back.
    EXPECT_EQ(loaded.bodies[3].joints[head].value, Math3D::Vector3(0, 0, 0));
    EXPECT_FALSE(loaded.bodies[5].tracked.value);
}

// Property objects are attributes that a constructor adds, so a class whose constructor calls
// ComponentBase's directly never gets the ones its base would have added. The rows set such
// classes beside those that do run it: Sphere lacks PropRigidMesh while Cube has it, and
// FbxNodeMesh lacks PropFbxFile while FbxNodeBase has it. Scripts that test for an attribute see
// this difference.
TEST_F(EngineClassTextTest, ClassesThatSkipTheirBaseConstructorLackWhatItAdds) {
    struct Case {
        const char* object;
        const char* attribute;
        const char* has;
    } cases[] = {
        {"Camera(3)", "PropInstance", "False"},
        {"World(3)", "PropInstance", "True"},
        {"Animation(3)", "PropInstance", "False"},
        {"TransformGroup(3)", "PropInstance", "True"},
        {"Sphere(3)", "PropRigidMesh", "False"},
        {"Sphere(3)", "PropMaterial", "False"},
        {"Cube(3)", "PropRigidMesh", "True"},
        {"Cube(3)", "PropInstance", "True"},
        {"FbxNodeMesh(3)", "PropFbxFile", "False"},
        {"FbxNodeBase(3)", "PropFbxFile", "True"},
        {"Camera(3)", "PropShadowMap", "True"},
        {"Fbx(3)", "AnimationList", "True"},
        {"TaskYardComponent(3)", "PropInstance", "False"},
        {"EGuiSlider(3)", "EGuiProgressBarPropertyUI", "True"},
        {"Listener(3)", "PropInstance", "False"},
        {"MotionDeviceComponent(3)", "PropVRDevice", "True"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(std::string("hasattr(") + c.object + ", '" + c.attribute + "')"), c.has)
            << c.object << "." << c.attribute;
    }
    // They still inherit their bases' methods.
    EXPECT_EQ(Eval("hasattr(Camera(3), 'OnWork') and isinstance(Camera(3), ContainerComponent)"), "True");
    // The class line still names the real base, so isinstance follows the inheritance whichever
    // constructor was called.
    EXPECT_EQ(Eval("isinstance(Sphere(3), RigidMesh) and isinstance(ColorFilter(3), ComponentBase)"), "True");
}

// The slider keeps its property object under PropertyEGuiSlider, the same name as the object's
// class, unlike the Prop... attributes of the other components.
TEST_F(EngineClassTextTest, SliderPropertyObjectOffersTheProgressBarAccessors) {
    EXPECT_EQ(Eval("type(EGuiSlider(4).PropertyEGuiSlider).__name__"), "PropertyEGuiSlider");
    for (const char* name : {"Value", "Alpha", "Forward", "Back"}) {
        EXPECT_EQ(Eval(std::string("hasattr(EGuiSlider(4).PropertyEGuiSlider, 'Set") + name +
                       "') and hasattr(EGuiSlider(4).PropertyEGuiSlider, 'Get" + name + "')"),
                  "True")
            << name;
    }
    // A function's co_consts holds the literals in its body. Finding 'EGuiProgressBar' there shows
    // that the slider's getter names the progress bar's group and not one of its own.
    EXPECT_EQ(Eval("'EGuiProgressBar' in PropertyEGuiSlider.GetValue.__code__.co_consts"), "True");
}

// A class can be called with an id or with another component object. In the second case the new
// object has to hold the number 77 and not the World object, or every later call would pass an
// object where the engine expects an id.
TEST_F(EngineClassTextTest, ConstructedFromAnotherObjectTakesItsUid) {
    const char* classes[] = {"TransformGroup",
                             "RigidMesh",
                             "Cube",
                             "Sphere",
                             "Animation",
                             "Camera",
                             "Fbx",
                             "FbxNodeMesh",
                             "World",
                             "Sound",
                             "Listener",
                             "GestureComponent",
                             "NeuronComponent",
                             "TaskYardComponent",
                             "EGuiSlider",
                             "EGuiButton",
                             "ColorFilter",
                             "AntiAliasing"};
    for (const char* name : classes) {
        // The argument is always a World, so the copy has to work from an object of an unrelated
        // class as well.
        EXPECT_EQ(Eval(std::string(name) + "(World(77)).UID"), "77") << name;
        EXPECT_EQ(Eval(std::string(name) + "(12).UID"), "12") << name;
    }
}

// The two sides are checked in both directions: a write from Python is read in the C++ field, then
// the field is changed in C++ and read from Python. The cast relies on the transform group being
// the component in slot 0 of a scene's child.
TEST_F(EngineClassTextTest, PropertyObjectsReachTheTransformGroup) {
    WorldTest::WorldScene scene;
    Component::Container* child = scene.Child();
    auto* group = static_cast<Scene::TransformGroup*>(child->GetComponentBySlot(0));
    const std::string object = "TransformGroup(" + std::to_string(group->GetId()) + ")";
    // The setter's format returns nothing.
    EXPECT_EQ(Eval(object + ".PropTransform.SetPosition(Math3d.Vector3(1.5, -2, 3))"), "None");
    EXPECT_FLOAT_EQ(group->transform.position.value.x, 1.5f);
    EXPECT_FLOAT_EQ(group->transform.position.value.y, -2.0f);
    EXPECT_FLOAT_EQ(group->transform.position.value.z, 3.0f);
    // Changed behind Python's back. The getter has to show 7.25 at once, since the property object
    // keeps no copy of the position.
    group->transform.position.value.z = 7.25f;
    EXPECT_EQ(Eval("str(" + object + ".PropTransform.GetPosition())"), "1.5,-2.0,7.25");
    // An unknown id reaches no group and changes nothing.
    EXPECT_EQ(Eval("TransformGroup(999999).PropTransform.SetPosition(Math3d.Vector3(1, 1, 1))"), "None");
    // The call with the unknown id returned None just as a successful one does, so only the
    // unchanged value shows that nothing was written.
    EXPECT_FLOAT_EQ(group->transform.position.value.x, 1.5f);
}

// Each class text is run separately, so one that fails is reported and the rest are still defined.
TEST_F(EngineClassTextTest, AFailingTextLeavesTheFollowingClassesDefined) {
    testing::internal::CaptureStdout();
    // The three classes are deleted first, because those from the suite's set-up would otherwise
    // still be there and hide a definition that did not run. A None entry in sys.modules makes
    // Python's import of that name fail, which is how Camera's text is made to break.
    Script::PythonGlue::RunCode(
        "import sys\n"
        "del Camera, Fbx, World\n"
        "sys.modules['EngineCamera'] = None\n");
    Script::PythonGlue::DefineEngineClasses();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The error is printed and names the module that could not be imported; DefineEngineClasses
    // itself carries on.
    EXPECT_NE(printed.find("EngineCamera"), std::string::npos);
    EXPECT_EQ(Eval("'Camera' in globals()"), "False");
    // PropertyShadowMap belongs to the camera but is defined by a text of its own, so it survives
    // the failure. Fbx and World were deleted above, so finding them means that their texts ran
    // again.
    EXPECT_EQ(Eval("'PropertyShadowMap' in globals() and 'Fbx' in globals() and 'World' in globals()"),
              "True");
    EXPECT_EQ(Eval("World(8).UID"), "8");
    // Put back for the cases after this one in the same process.
    InstallEngineModules();
    // The definition runs only after the modules have been entered again, which replaces the None.
    // In the other order Camera's import would fail a second time.
    testing::internal::CaptureStdout();
    Script::PythonGlue::DefineEngineClasses();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Eval("Camera(8).UID"), "8");
}

// A component that keeps the commands it was given.
class CommandKeeper : public Component::ContainerComponent {
public:
    // Answering true is what the Python call shows as 1, so a test can check both the answer and
    // the text that arrived.
    bool RunCommand(const char* command) override {
        commands.push_back(command);
        return true;
    }
    std::vector<std::string> commands;
};

// Lists what the module offers and the class lacks. Names that begin with an underscore are left
// out, as Python adds those to every module and class.
TEST_F(EngineClassTextTest, TransformGroupForwardsEveryModuleFunctionButTheHitTests) {
    EXPECT_EQ(Eval("sorted(n for n in dir(EngineTransformGroup) if not n.startswith('_') and "
                   "not hasattr(TransformGroup, n))"),
              "['FindNearCollision', 'FindNearestCollision']");
    // Counts only what the class defines itself, through its __dict__, so inherited methods don't
    // hide a missing one. A method added to or removed from the class changes this number.
    EXPECT_EQ(Eval("len([n for n in TransformGroup.__dict__ if not n.startswith('_')])"), "38");
    EXPECT_EQ(Eval("'OnWork' in TransformGroup.__dict__"), "True");
}

// The module functions speak in comma-separated texts, and the class methods turn these into
// Math3d and BoundingBoxMath objects. The checks therefore look at the type of an answer as well
// as its values.
TEST_F(EngineClassTextTest, TransformGroupMethodsBuildRecordsFromTheCommaTexts) {
    WorldTest::WorldScene scene;
    Component::Container* child = scene.Child();
    auto* group = static_cast<Scene::TransformGroup*>(child->GetComponentBySlot(0));
    const std::string object = "TransformGroup(" + std::to_string(group->GetId()) + ")";
    // An unknown id: a quaternion of four zeros, not the identity.
    EXPECT_EQ(Eval("type(TransformGroup(999999).GetRotation()).__name__"), "Quaternion");
    EXPECT_EQ(Eval("str(TransformGroup(999999).GetRotation())"), "0.0,0.0,0.0,0.0");
    // Vector arguments go as their str(); a three-number rotation text sets w to 0.
    EXPECT_EQ(Eval(object + ".SetPosition(Math3d.Vector3(1, 2, 3))"), "None");
    EXPECT_EQ(Eval("str(" + object + ".GetLocalPosition())"), "1.0,2.0,3.0");
    // Three numbers are accepted for a rotation: '0,0,0.5' fills x, y and z, and reads back as
    // 0.0,0.0,0.5,0.0.
    EXPECT_EQ(Eval(object + ".SetLocalRotation('0,0,0.5')"), "None");
    EXPECT_EQ(Eval("str(" + object + ".GetLocalRotation())"), "0.0,0.0,0.5,0.0");
    // Replaces that rotation, whose w is 0, before the position conversions below use the group.
    EXPECT_EQ(Eval(object + ".SetLocalRotation(Math3d.Quaternion())"), "None");
    EXPECT_EQ(Eval("type(" + object + ".LocalToWorldPosition(Math3d.Vector3(1, 0, 0))).__name__"), "Vector3");
    // The class method called with a Vector3 and the module function called with '1,0,0' must give
    // the same text, so the class adds only the conversions and no arithmetic.
    EXPECT_EQ(Eval("str(" + object +
                   ".LocalToWorldPosition(Math3d.Vector3(1, 0, 0))) == "
                   "EngineTransformGroup.LocalToWorldPosition(" +
                   std::to_string(group->GetId()) + ", '1,0,0')"),
              "True");
    EXPECT_EQ(Eval("type(" + object + ".GetWorldBox()).__name__"), "BoundingBox");
    // IsVisible passes the engine's number on without turning it into a bool, which scripts that
    // print the answer can see.
    EXPECT_EQ(Eval("type(" + object + ".IsVisible()).__name__"), "int");
    EXPECT_EQ(Eval(object + ".MoveForward(0.0)"), "None");
}

// The keeper is in no container and is reached by its id alone. OnWork('x') ends in RunCommand
// with "x", whose true comes back to Python as 1.
TEST_F(EngineClassTextTest, TransformGroupOnWorkReachesTheContainerComponentCommand) {
    CommandKeeper keeper;
    EXPECT_EQ(Eval("TransformGroup(" + std::to_string(keeper.GetId()) + ").OnWork('x')"), "1");
    EXPECT_EQ(keeper.commands, std::vector<std::string>{"x"});
}

TEST_F(EngineClassTextTest, CameraPickedObjectPassesTheRootForNoneAndWholeCoordinates) {
    // A stand-in for the module function that keeps its arguments.
    EXPECT_EQ(
        Eval("(lambda real, kept: (setattr(EngineCamera, 'GetPickedObject', lambda *a: kept.append(a) or 1), "
             "Camera(5).GetPickedObject(None, 1.7, 2.2, 1, 0), Camera(5).GetPickedObject(Container(9), 3, "
             "-4.9, "
             "0, 2), setattr(EngineCamera, 'GetPickedObject', real), "
             "kept)[-1])(EngineCamera.GetPickedObject, [])"),
        "[(5, 0, 1, 2, 1, 0), (5, 9, 3, -4, 0, 2)]");
    // The real function: an unknown camera picks nothing.
    EXPECT_EQ(Eval("Camera(999999).GetPickedObject(None, 1, 1, 0, 0)"), "0");
    // The module's 0 becomes None here, because this method wraps an id in a Container.
    // GetPickedObject above has the plain return form and hands the 0 on.
    EXPECT_EQ(Eval("Camera(999999).GetLastPickingObject()"), "None");
    // Even for an unknown camera the method builds its result object, so a script gets a Matrix or
    // a Vector4 and needs no check for None.
    EXPECT_EQ(Eval("type(Camera(999999).GetViewMatrix()).__name__"), "Matrix");
    EXPECT_EQ(Eval("type(Camera(999999).WorldCoordToScreenCoord(Math3d.Vector3(1, 2, 3))).__name__"),
              "Vector4");
}

// Compares each module with its class, so that a function added to a module without a method in
// the class is reported by name.
TEST_F(EngineClassTextTest, EachModuleFunctionWithAFormHasItsMethod) {
    struct Case {
        const char* className;
        const char* module;
        const char* missing;  // module functions without a method
    } cases[] = {
        {"Camera", "EngineCamera", "[]"},
        {"World", "EngineWorld", "[]"},
        {"ScriptComponent", "EngineScriptComponent", "[]"},
        {"Animation", "EngineAnimation", "[]"},
        {"Fbx", "EngineFbx", "[]"},
        {"Sound", "EngineSound", "[]"},
        {"TaskYardComponent", "EngineTaskYardComponent", "[]"},
        {"TransformGroup", "EngineTransformGroup", "['FindNearCollision', 'FindNearestCollision']"},
    };
    // Looks in the class's own __dict__, so a method that is merely inherited from a base counts
    // as missing.
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(std::string("sorted(n for n in dir(") + c.module +
                       ") if not n.startswith('_') and not n in " + c.className + ".__dict__)"),
                  c.missing)
            << c.className;
    }
    // co_argcount includes self: 2 means that GetAnimationLength takes one argument, and 1 that
    // GetDefaultCamera takes none.
    EXPECT_EQ(Eval("Fbx.GetAnimationLength.__code__.co_argcount"), "2");
    EXPECT_EQ(Eval("World.GetDefaultCamera.__code__.co_argcount"), "1");
}

// An animation component with a one-second resource, as a script plays it through its class.
class EngineClassTextAnimationTest : public EngineClassTextTest {
protected:
    // Starts from a newly made context, so nothing loaded by an earlier test is found in its pool,
    // and installs the loader before a resource is asked for. The animation file is then written
    // to disk, because the tests load it by path as a script would.
    void SetUp() override {
        Context::Context::DestroyAll();
        Context::Context::Create();
        Animation::AnimationResourceLoader::Install();
        Animation::AnimationRoot root;
        auto* layer = new Animation::AnimationLayer<Math3D::Vector3>(Animation::AnimationLayerKind::Position);
        // One local key serves for both ends of the curve: it is added first as constructed, then
        // again at time 1 with the value (10, 0, 0), which makes the resource one second long.
        Animation::CurveKey<Math3D::Vector3> key;
        layer->curve.keys.Add(key);
        key.time = 1.0f;
        key.value = Math3D::Vector3(10, 0, 0);
        layer->curve.keys.Add(key);
        root.layers.Add(layer);
        FileIO::Path path;
        path.SetText("$project/ramp.cani");
        // An assertion, because without the file each later check would fail for a reason that has
        // nothing to do with the class methods.
        ASSERT_TRUE(root.SaveToPath(path));
        animation = new Animation::Animation;
        scene.Child()->AddComponent(animation);
    }
    void TearDown() override {
        // The component's resource goes back to its context's pool: the scene goes first.
        scene.root->RemoveAllChildren();
        // Also clears the way for the next test, whose SetUp makes a context of its own.
        Context::Context::DestroyAll();
    }

    // Members are destroyed in reverse order, so the scene goes before the project folder that
    // holds the file its animation uses.
    ScriptTest::ScratchProject project;
    WorldTest::WorldScene scene;
    Animation::Animation* animation = nullptr;
};

// Follows one playback: 0 before anything is loaded, 1 after Play, 0 after Stop. The answer is an
// int that also equals True, so scripts that compare it with either form work, and an unknown id
// gives an int as well. Play and Stop answer None, SetActiveAnimation answers 1.
TEST_F(EngineClassTextAnimationTest, IsPlayingThroughTheClassIsAnInt) {
    const std::string object = "Animation(" + std::to_string(animation->GetId()) + ")";
    EXPECT_EQ(Eval(object + ".IsPlaying()"), "0");
    EXPECT_EQ(Eval(object + ".SetActiveAnimation('$project/ramp.cani')"), "1");
    EXPECT_EQ(Eval(object + ".Play()"), "None");
    EXPECT_EQ(Eval(object + ".IsPlaying()"), "1");
    EXPECT_EQ(Eval("type(" + object + ".IsPlaying()).__name__"), "int");
    EXPECT_EQ(Eval(object + ".IsPlaying() == True"), "True");
    EXPECT_EQ(Eval(object + ".GetActiveAnimation()"), "$project/ramp.cani");
    EXPECT_EQ(Eval(object + ".Stop()"), "None");
    EXPECT_EQ(Eval(object + ".IsPlaying()"), "0");
    EXPECT_EQ(Eval("type(Animation(999999).IsPlaying()).__name__"), "int");
}

namespace {

// Keeps the log lines that mention the class cache.
class ClassCacheLines : public Debugger::LoggerHandler {
public:
    // Registers itself on construction and leaves on destruction, so it collects only the lines
    // logged during its own scope. The tests open a block around each run for that reason, which
    // also keeps the logger from holding a handler that is gone.
    ClassCacheLines() { Debugger::Instance()->AddLoggerHandler(this); }
    ~ClassCacheLines() override { Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        if (std::string(line).find("class cache") != std::string::npos) {
            lines.push_back(line);
        }
        return true;
    }
    std::vector<std::string> lines;
};

// A file that cannot be opened gives an empty string, not an error. Where that matters, parsing
// the result fails with its own message.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// when this returns. Old content is dropped, and binary mode keeps each byte as given.
void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Compiles a text as a module body and gives its code object in the form that the cache stores.
// The size is passed along because marshalled data contains zero bytes that would cut a plain C
// string short. A failed compile gives an empty string, and both references are released in either
// case.
std::string Marshalled(const char* text) {
    PyObject* code = Py_CompileString(text, "<string>", Py_file_input);
    PyObject* bytes = code ? PyMarshal_WriteObjectToString(code, Py_MARSHAL_VERSION) : nullptr;
    const std::string out = bytes ? std::string(PyBytes_AS_STRING(bytes), PyBytes_GET_SIZE(bytes)) : "";
    Py_XDECREF(bytes);
    Py_XDECREF(code);
    return out;
}

}  // namespace

// The compiled class texts kept between runs: a missing, truncated, changed, foreign or stale file,
// or an entry that does not read back, is (logged where damaged and) written again whole, and the
// classes run either way; a sound file is read without compiling or writing anything.
TEST_F(EngineClassTextTest, AClassCacheThatCannotServeIsWrittenAgainAndTheClassesRun) {
    // The shader cache's folder decides where the class cache file lies, so it is set before
    // FilePath is asked. Forget drops what the process already holds; otherwise the texts would be
    // served from memory and no file would be touched.
    TestSupport::ScratchFolder folder;
    Gpu::ShaderCache::SetFolder(folder.Get());
    Script::EngineCodeCache::Forget();
    const std::string path = Script::EngineCodeCache::FilePath();
    const std::string tag = Script::EngineCodeCache::PythonTag();
    // Imitates a new start of the program: with the cache forgotten, the definition has to go back
    // to the file, use it or replace it, and then run the classes.
    const auto defineClasses = [] {
        Script::EngineCodeCache::Forget();
        testing::internal::CaptureStdout();
        Script::PythonGlue::DefineEngineClasses();
        testing::internal::GetCapturedStdout();
    };
    // Parses with the running Python's tag, so a file left over from another Python counts as a
    // failure. On failure the entries may be incomplete, which the size checks of the callers then
    // catch.
    const auto entriesOf = [&](const std::string& bytes) {
        std::vector<Script::EngineCodeCacheFile::Entry> entries;
        std::string why;
        EXPECT_EQ(Script::EngineCodeCacheFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                     bytes.size(), tag, &entries, &why),
                  Script::EngineCodeCacheFile::ReadResult::Read)
            << why;
        return entries;
    };
    // Three short probes: a class can be constructed, a list attribute has its length, and the
    // inheritance between classes holds. They run after each case, because a cache problem must
    // never cost a script its classes.
    const auto classesRun = [&] {
        EXPECT_EQ(Eval("Camera(8).UID"), "8");
        EXPECT_EQ(Eval("len(FbxNodeMesh(5).PropMaterial)"), "10");
        EXPECT_EQ(Eval("issubclass(EGuiButton, ContainerComponent) and issubclass(Container, ComponentBase)"),
                  "True");
    };

    {
        // The first run finds an empty folder. A missing file is the normal state there, so it is
        // written without a log line.
        ClassCacheLines log;
        defineClasses();
        EXPECT_TRUE(log.lines.empty());
    }
    const std::vector<Script::EngineCodeCacheFile::Entry> written = entriesOf(ReadWhole(path));
    ASSERT_GT(written.size(), 38u);
    classesRun();

    // Two ways for a well-formed file to be of no use. A stale entry has a different text, so no
    // class text finds it and the code is compiled again. An unreadable entry is found by its
    // text, but its code bytes cannot be turned back into a code object.
    std::vector<Script::EngineCodeCacheFile::Entry> stale = written, unreadable = written;
    for (auto& entry : stale) {
        entry.text += "# an older engine's text\n";
    }
    for (auto& entry : unreadable) {
        entry.code = "not a code object";
    }
    const std::string good = ReadWhole(path);
    std::string changed = good;
    // Flips one bit in the middle and leaves the length alone, so only the checksum can tell this
    // file from the good one.
    changed[changed.size() / 2] ^= 1;
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;  // a part of the one log line, or null for none
    } cases[] = {
        {"missing", "", nullptr},
        {"truncated", good.substr(0, good.size() / 2), "is damaged (checksum mismatch)"},
        {"one byte changed", changed, "is damaged (checksum mismatch)"},
        {"another Python",
         Script::EngineCodeCacheFile::Build(written, "Python 2.7.18, magic 62211, marshal 2"),
         "was written by another Python (Python 2.7.18"},
        {"stale texts", Script::EngineCodeCacheFile::Build(stale, tag), nullptr},
        {"entries that do not read back", Script::EngineCodeCacheFile::Build(unreadable, tag),
         "does not read back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has left a sound file, which would be used here if it stayed. For the
        // missing case, whose bytes are empty, nothing is written in its place.
        std::remove(path.c_str());
        if (!c.bytes.empty()) {
            WriteWhole(path, c.bytes);
        }
        ClassCacheLines log;
        defineClasses();
        if (c.logged) {
            // Stops the test when nothing was logged, since the first line is read next.
            ASSERT_FALSE(log.lines.empty());
            EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
        // Whatever the case put there, the file must now parse again with the right tag and hold
        // the same texts in the same order as the first one.
        const std::vector<Script::EngineCodeCacheFile::Entry> again = entriesOf(ReadWhole(path));
        // The sizes have to agree before the loop, which uses one index for both lists.
        ASSERT_EQ(again.size(), written.size());
        for (size_t i = 0; i < again.size(); ++i) {
            EXPECT_EQ(again[i].text, written[i].text) << i;
        }
        classesRun();
    }

    // A sound file is used as it is: not written again, and its code is what runs for its text.
    struct stat before {};
    // The last case left a whole, newly written file, and this is the one examined here. A file
    // replaced by a new one would show another inode number.
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    {
        ClassCacheLines log;
        defineClasses();
        EXPECT_TRUE(log.lines.empty());
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    classesRun();
    // The entry pairs a text that sets 1 with code that sets 2. Running the text and then reading
    // 2 proves that the stored code ran and that the text served only to find it.
    WriteWhole(path, Script::EngineCodeCacheFile::Build(
                         {{"vl_cache_probe = 1\n", Marshalled("vl_cache_probe = 2\n")}}, tag));
    // Without this the entries read earlier would still be in memory and the new file would not be
    // opened.
    Script::EngineCodeCache::Forget();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Script::PythonGlue::RunEngineCode("vl_cache_probe = 1\n"));
    // The text appears in the output even though it was not compiled, so running from the cache
    // prints the same as running from the source.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("vl_cache_probe = 1"), std::string::npos);
    EXPECT_EQ(Eval("vl_cache_probe"), "2");

    // The folder setting and the loaded entries outlast this test, while the scratch folder does
    // not. Both are reset so that later definitions don't use a path or an entry from here.
    Gpu::ShaderCache::SetFolder("");
    Script::EngineCodeCache::Forget();
}
