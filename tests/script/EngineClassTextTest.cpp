// The engine classes' Python texts: the text forms, then the classes as scripts use them after the
// definition steps ran.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/ContainerComponent.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "foundation/Path.h"
#include "render/Context.h"
#include "Scene/TransformGroup.h"
#include "script/CoreModules.h"
#include "script/EngineClassTexts.h"
#include "script/EngineModules.h"

using namespace Tovra;
using Script::EngineClassTexts::OwnMethod;
using Script::PyRows::ClassForm;
using ScriptTest::PyText;

namespace {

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
    for (const Case& c : cases) {
        EXPECT_EQ(Script::EngineClassTexts::MethodText(c.method), c.text) << c.method.name;
    }
}

std::string FakeAccessors() {
    return "    def GetX(self):\n        return 0\n";
}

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
    const Script::PyRows::ClassMethod rows[] = {
        {"EngineThing", "Get", ClassForm::Return, 0, 0},
        {"EngineThing", "Hit", ClassForm::NoMethod, 2, 3},
        {"EngineThing", "Pick", ClassForm::OwnMethod, 1, 0},
        {"EngineThing", "Put", ClassForm::Act, 2, 2},
        {},
    };
    const OwnMethod own[] = {
        {"EngineOther", "Work", ClassForm::Return, "a", nullptr},
        {"EngineThing", "Pick", ClassForm::Return, "o", "obj"},
        {},
    };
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
              "            self.Tags.append(PropertyTag(self))\n"
              "    def Get(self):\n        return EngineThing.Get(self.UID )\n"
              "    def Pick(self, obj):\n        return EngineThing.Pick(self.UID , (0 if obj is None else "
              "obj.UID))\n"
              "    def Put(self, arg1, arg2):\n        EngineThing.Put(self.UID , arg1, str(arg2))\n"
              "    def Work(self, arg1):\n        return EngineOther.Work(self.UID , arg1)\n");
}

// The engine's modules, as the engine's module table would create them at the first import.
void InstallEngineModules() {
    PyObject* modules = PyImport_GetModuleDict();
#define VL_ENGINE_MODULE(Class)                                          \
    if (PyObject* module = Script::EngineModules::InitEngine##Class()) { \
        PyDict_SetItemString(modules, "Engine" #Class, module);          \
        Py_DECREF(module);                                               \
    }
#include "script/EngineModuleList.inc"
#undef VL_ENGINE_MODULE
    PyObject* component = Script::CoreModules::InitEngineComponent();
    PyDict_SetItemString(modules, "EngineComponent", component);
    Py_XDECREF(component);
}

class EngineClassTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ScriptTest::EnsurePython();
        testing::internal::CaptureStdout();
        InstallEngineModules();
        Script::PythonGlue::DefineEngineClasses();
        testing::internal::GetCapturedStdout();
    }

    static std::string Eval(const std::string& expression) { return PyText(expression.c_str()); }
};

}  // namespace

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
    EXPECT_EQ(Eval("isinstance(Sphere(3), RigidMesh) and isinstance(ColorFilter(3), ComponentBase)"), "True");
}

TEST_F(EngineClassTextTest, SliderPropertyObjectOffersTheProgressBarAccessors) {
    EXPECT_EQ(Eval("type(EGuiSlider(4).PropertyEGuiSlider).__name__"), "PropertyEGuiSlider");
    for (const char* name : {"Value", "Alpha", "Forward", "Back"}) {
        EXPECT_EQ(Eval(std::string("hasattr(EGuiSlider(4).PropertyEGuiSlider, 'Set") + name +
                       "') and hasattr(EGuiSlider(4).PropertyEGuiSlider, 'Get" + name + "')"),
                  "True")
            << name;
    }
    EXPECT_EQ(Eval("'EGuiProgressBar' in PropertyEGuiSlider.GetValue.__code__.co_consts"), "True");
}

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
        EXPECT_EQ(Eval(std::string(name) + "(World(77)).UID"), "77") << name;
        EXPECT_EQ(Eval(std::string(name) + "(12).UID"), "12") << name;
    }
}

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
    group->transform.position.value.z = 7.25f;
    EXPECT_EQ(Eval("str(" + object + ".PropTransform.GetPosition())"), "1.5,-2.0,7.25");
    // An unknown id reaches no group and changes nothing.
    EXPECT_EQ(Eval("TransformGroup(999999).PropTransform.SetPosition(Math3d.Vector3(1, 1, 1))"), "None");
    EXPECT_FLOAT_EQ(group->transform.position.value.x, 1.5f);
}

TEST_F(EngineClassTextTest, AFailingTextLeavesTheFollowingClassesDefined) {
    testing::internal::CaptureStdout();
    Script::PythonGlue::RunCode(
        "import sys\n"
        "del Camera, Fbx, World\n"
        "sys.modules['EngineCamera'] = None\n");
    Script::PythonGlue::DefineEngineClasses();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("EngineCamera"), std::string::npos);
    EXPECT_EQ(Eval("'Camera' in globals()"), "False");
    EXPECT_EQ(Eval("'PropertyShadowMap' in globals() and 'Fbx' in globals() and 'World' in globals()"),
              "True");
    EXPECT_EQ(Eval("World(8).UID"), "8");
    // Put back for the cases after this one in the same process.
    InstallEngineModules();
    testing::internal::CaptureStdout();
    Script::PythonGlue::DefineEngineClasses();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Eval("Camera(8).UID"), "8");
}

// A component that keeps the commands it was given.
class CommandKeeper : public Component::ContainerComponent {
public:
    bool RunCommand(const char* command) override {
        commands.push_back(command);
        return true;
    }
    std::vector<std::string> commands;
};

TEST_F(EngineClassTextTest, TransformGroupForwardsEveryModuleFunctionButTheHitTests) {
    EXPECT_EQ(Eval("sorted(n for n in dir(EngineTransformGroup) if not n.startswith('_') and "
                   "not hasattr(TransformGroup, n))"),
              "['FindNearCollision', 'FindNearestCollision']");
    EXPECT_EQ(Eval("len([n for n in TransformGroup.__dict__ if not n.startswith('_')])"), "38");
    EXPECT_EQ(Eval("'OnWork' in TransformGroup.__dict__"), "True");
}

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
    EXPECT_EQ(Eval(object + ".SetLocalRotation('0,0,0.5')"), "None");
    EXPECT_EQ(Eval("str(" + object + ".GetLocalRotation())"), "0.0,0.0,0.5,0.0");
    EXPECT_EQ(Eval(object + ".SetLocalRotation(Math3d.Quaternion())"), "None");
    EXPECT_EQ(Eval("type(" + object + ".LocalToWorldPosition(Math3d.Vector3(1, 0, 0))).__name__"), "Vector3");
    EXPECT_EQ(Eval("str(" + object +
                   ".LocalToWorldPosition(Math3d.Vector3(1, 0, 0))) == "
                   "EngineTransformGroup.LocalToWorldPosition(" +
                   std::to_string(group->GetId()) + ", '1,0,0')"),
              "True");
    EXPECT_EQ(Eval("type(" + object + ".GetWorldBox()).__name__"), "BoundingBox");
    EXPECT_EQ(Eval("type(" + object + ".IsVisible()).__name__"), "int");
    EXPECT_EQ(Eval(object + ".MoveForward(0.0)"), "None");
}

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
    EXPECT_EQ(Eval("Camera(999999).GetLastPickingObject()"), "None");
    EXPECT_EQ(Eval("type(Camera(999999).GetViewMatrix()).__name__"), "Matrix");
    EXPECT_EQ(Eval("type(Camera(999999).WorldCoordToScreenCoord(Math3d.Vector3(1, 2, 3))).__name__"),
              "Vector4");
}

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
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(std::string("sorted(n for n in dir(") + c.module +
                       ") if not n.startswith('_') and not n in " + c.className + ".__dict__)"),
                  c.missing)
            << c.className;
    }
    EXPECT_EQ(Eval("Fbx.GetAnimationLength.__code__.co_argcount"), "2");
    EXPECT_EQ(Eval("World.GetDefaultCamera.__code__.co_argcount"), "1");
}

// An animation component with a one-second resource, as a script plays it through its class.
class EngineClassTextAnimationTest : public EngineClassTextTest {
protected:
    void SetUp() override {
        Context::Context::DestroyAll();
        Context::Context::Create();
        Animation::AnimationResourceLoader::Install();
        Animation::AnimationRoot root;
        auto* layer = new Animation::AnimationLayer<Math3D::Vector3>(Animation::AnimationLayerKind::Position);
        Animation::CurveKey<Math3D::Vector3> key;
        layer->curve.keys.Add(key);
        key.time = 1.0f;
        key.value = Math3D::Vector3(10, 0, 0);
        layer->curve.keys.Add(key);
        root.layers.Add(layer);
        FileIO::Path path;
        path.SetText("$project/ramp.cani");
        ASSERT_TRUE(root.SaveToPath(path));
        animation = new Animation::Animation;
        scene.Child()->AddComponent(animation);
    }
    void TearDown() override {
        // The component's resource goes back to its context's pool: the scene goes first.
        scene.root->RemoveAllChildren();
        Context::Context::DestroyAll();
    }

    ScriptTest::ScratchProject project;
    WorldTest::WorldScene scene;
    Animation::Animation* animation = nullptr;
};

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
