// The container modules and their class texts, called from Python as scripts call them.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "Component/RootContainerList.h"
#include "foundation/EngineNames.h"
#include "script/ContainerApi.h"
#include "script/CoreModules.h"
#include "support/LogRecorder.h"

using namespace Tovra;
using Component::Container;
using ScriptTest::PyText;

namespace {

// A component that keeps the commands it was given.
class Worker : public Component::ContainerComponent {
public:
    bool RunCommand(const char* command) override {
        // Copies the text into a string, so the record does not depend on the caller's buffer.
        commands.push_back(command);
        return true;
    }
    std::vector<std::string> commands;
};

struct ContainerEvalOutcome {
    std::string result;  // str() of the value, "<error>" when it raised
    std::string printed;
};

// Evaluates one Python expression with stdout captured around it, so a test can check the value
// and the printed text apart. GoogleTest allows one stdout capture at a time, so this must not be
// called while another is open.
ContainerEvalOutcome Eval(const std::string& expression) {
    testing::internal::CaptureStdout();
    ContainerEvalOutcome out;
    out.result = PyText(expression.c_str());
    out.printed = testing::internal::GetCapturedStdout();
    return out;
}

// Gives the id in decimal, which serves both as a Python literal inside an expression and as the
// expected str() of an answer.
std::string Id(const Component::ComponentBase* object) {
    return std::to_string(object->GetId());
}

// Builds Python source, not an object: for id 12 it gives "Container(12)", to which the tests
// append a method call.
std::string Wrap(const Component::ComponentBase* object) {
    return "Container(" + Id(object) + ")";
}

// Takes a name out of the main module while it lives and puts back what it held.
class MainNameTakenOut {
public:
    // Keeps only the pointer to the name, which must stay valid until the destructor has used it;
    // a string literal does.
    explicit MainNameTakenOut(const char* taken) : name(taken) {
        PyObject* globals = PyModule_GetDict(Script::PythonGlue::MainModule());
        held = PyDict_GetItemString(globals, name);
        if (held != nullptr) {
            // The lookup gives a borrowed reference. Without one of its own, deleting the entry
            // could free the object before it is put back.
            Py_INCREF(held);
            PyDict_DelItemString(globals, name);
        }
    }
    ~MainNameTakenOut() {
        // If the main module did not hold the name, there is nothing to restore and the name is
        // left as it is.
        if (held != nullptr) {
            // The dictionary takes its own reference here, so the one held since the constructor
            // is released afterwards.
            PyDict_SetItemString(PyModule_GetDict(Script::PythonGlue::MainModule()), name, held);
            Py_DECREF(held);
        }
    }

private:
    const char* name;
    PyObject* held = nullptr;
};

class ContainerModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Setting up the modules prints registration lines; they are captured and thrown away at
        // the end so they do not mix with the test output.
        testing::internal::CaptureStdout();
        ScriptTest::DefineContainerClasses();
        // A Python class statement looks up its bases when it runs, so ContainerComponent and
        // Container must be defined before this text.
        Script::PythonGlue::RunCode(
            "class TransformGroup(ContainerComponent):\n    pass\n"
            "class Marker(Container):\n    pass\n");
        // "EngineComponent" belongs to the engine's module table, which this program does not fill.
        PyObject* component = Script::CoreModules::InitEngineComponent();
        // This dictionary is sys.modules, so a later import of EngineComponent finds this object.
        // The dictionary adds its own reference, and the one from the init call is dropped next.
        PyDict_SetItemString(PyImport_GetModuleDict(), "EngineComponent", component);
        Py_XDECREF(component);
        Script::CoreModules::DefineGetWorldContainer();
        testing::internal::GetCapturedStdout();
    }

    // A named child of parent (the root when null).
    Container* Named(const char* name, Container* parent = nullptr) {
        Container* child = scene.Child(parent);
        child->Rename(name);
        return child;
    }

    WorldTest::WorldScene scene;
};

}  // namespace

TEST_F(ContainerModuleTest, ReservedSlotZeroIsTheTransformGroupWrappedAsItsClass) {
    Container* child = Named("A");
    // The child has a transform group in slot 0 without the test adding one; its id is the
    // expected value below.
    const std::string group = Id(child->GetComponentBySlot(0));
    EXPECT_EQ(Eval(Wrap(child) + ".GetReservedComponent(0).UID == " + group).result, "True");
    EXPECT_EQ(Eval("type(" + Wrap(child) + ".GetReservedComponent(0)).__name__").result, "TransformGroup");
    // The class method turns an empty slot into None, while the module function on the next line
    // answers the bare number 0, here for a negative slot.
    EXPECT_EQ(Eval(Wrap(child) + ".GetReservedComponent(7)").result, "None");
    EXPECT_EQ(Eval("EngineContainer.GetReservedComponent(" + Id(child) + ", -1)").result, "0");
    EXPECT_EQ(Eval("COMPONENT_TRANSFORMGROUP, COMPONENT_WORLD, COMPONENT_CAMERA, COMPONENT_LIGHT").result,
              "(0, 1, 2, 3)");
}

TEST_F(ContainerModuleTest, AddNewComponentTransformGroupTwiceGivesTheSameId) {
    Container* child = Named("A");
    const std::string first = Eval(Wrap(child) + ".AddNewComponent('TransformGroup').UID").result;
    // Slot 0 was filled before the first call, so even that call gives back the existing group
    // instead of making one.
    EXPECT_EQ(first, Id(child->GetComponentBySlot(0)));
    EXPECT_EQ(Eval(Wrap(child) + ".AddNewComponent('TransformGroup').UID").result, first);
}

// A class name that no class has (the particle system's, misspelt) adds nothing and answers 0, and
// the log names it once; a known class given after it is added as ever.
TEST_F(ContainerModuleTest, AnUnknownClassAddsNothingAndIsNamedInOneLine) {
    Container* child = Named("A");
    const int before = child->GetComponentCount();
    TestSupport::LogRecorder log;
    EXPECT_EQ(Eval("EngineContainer.AddNewComponent(" + Id(child) + ", 'ParticleSystem')").result, "0");
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "AddNewComponent: no class is named \"ParticleSystem\"; nothing was added"});
    EXPECT_EQ(child->GetComponentCount(), before);
    // The id differs from 0 although the group already exists; the line count after it shows that
    // a known class logs nothing.
    EXPECT_NE(Eval("EngineContainer.AddNewComponent(" + Id(child) + ", 'TransformGroup')").result, "0");
    EXPECT_EQ(log.lines.size(), 1u) << log.lines.back();
}

TEST_F(ContainerModuleTest, FindSeesDirectChildrenOnly) {
    Container* a = Named("A");
    Container* deep = Named("Deep", a);
    // Deep is a grandchild of the root, so a search that went below the first level would find it.
    EXPECT_EQ(Eval(Wrap(scene.root.get()) + ".Find('Deep')").result, "None");
    // A Python class Marker exists but no child has that name yet: the answer depends on the
    // child, not on the class.
    EXPECT_EQ(Eval(Wrap(a) + ".Find('Marker')").result, "None");
    Container* marker = Named("Marker", a);
    EXPECT_EQ(Eval(Wrap(a) + ".Find('Marker').UID == " + Id(marker)).result, "True");
    // The wrapper class is the one named like the child, so a child called Marker arrives as a
    // Marker and not as a plain Container.
    EXPECT_EQ(Eval("type(" + Wrap(a) + ".Find('Marker')).__name__").result, "Marker");
    // The module function answers a bare id and wraps nothing, so it works for Deep without a
    // Python class of that name.
    EXPECT_EQ(Eval("EngineContainer.Find(" + Id(a) + ", 'Deep')").result, Id(deep));
}

TEST_F(ContainerModuleTest, NamesFromTheSceneAreLookedUpNeverRun) {
    const std::filesystem::path mark = std::filesystem::temp_directory_path() / "vl_s21_name_ran";
    // A file left by an earlier run would otherwise look as if the name had been run.
    std::filesystem::remove(mark);
    // Run as Python, this text would create the file; close() gives None, so the `or` would then
    // yield Container, a usable class. The file is therefore the sign to look for, as the value
    // alone could look right.
    const std::string code = "open('" + mark.string() + "', 'w').close() or Container";
    Container* a = Named("A");
    Named(code.c_str(), a);
    struct Case {
        std::string call;
    } cases[] = {
        {Wrap(a) + ".Find(\"" + code + "\")"},
        {Wrap(a) + ".FindComponentByType(\"" + code + "\")"},
        {Wrap(a) + ".Find('NoSuchChild')"},
    };
    // The child with this name exists, so the engine call succeeds; the error comes from looking
    // up a Python class of that name.
    EXPECT_EQ(Eval(cases[0].call).result, "<error>");
    // No component has that class name: nothing is found, so nothing is wrapped.
    EXPECT_EQ(Eval(cases[1].call).result, "None");
    // Without a child there is nothing to wrap, so the missing class does not matter and no error
    // is raised.
    EXPECT_EQ(Eval(cases[2].call).result, "None");
    EXPECT_FALSE(std::filesystem::exists(mark));
    // A found component whose class name is no Python class raises after the engine call (a test
    // that defines the engine's classes leaves World in this interpreter).
    {
        MainNameTakenOut noWorldClass("World");
        // The same missing class gives two outcomes: this container has no World component, so the
        // answer is None, while the root has one and fails at the wrapping step.
        EXPECT_EQ(Eval(Wrap(a) + ".FindComponentByType('World')").result, "None");
        EXPECT_EQ(Eval(Wrap(scene.root.get()) + ".FindComponentByType('World')").result, "<error>");
    }
    EXPECT_EQ(Eval(Wrap(a) + ".FindComponentByType('TransformGroup').UID == " + Id(a->GetComponentBySlot(0)))
                  .result,
              "True");
    // A tuple is evaluated from left to right, so the search runs first and c.obj is read after
    // it; [1] picks that second value. This shows that the call also leaves the found component in
    // c.obj.
    EXPECT_EQ(Eval("(lambda c: (c.FindComponentByType('TransformGroup'), c.obj.UID)[1])(" + Wrap(a) +
                   ") == " + Id(a->GetComponentBySlot(0)))
                  .result,
              "True");
}

TEST_F(ContainerModuleTest, FindByNameSkipsDisabledContainersButNotTheirChildren) {
    Container* a = Named("Same");
    // The search includes the container it starts from, so `a` finds itself by its own name.
    EXPECT_EQ(Eval("EngineContainer.FindByName(" + Id(a) + ", 'Same')").result, Id(a));
    a->SetEnabledValue(false);
    EXPECT_EQ(Eval("EngineContainer.FindByName(" + Id(a) + ", 'Same')").result, "0");
    Container* inner = Named("Same", a);
    // The disabled start container is passed over, but the search still goes down into it and
    // finds the enabled child of the same name.
    EXPECT_EQ(Eval("EngineContainer.FindByName(" + Id(a) + ", 'Same')").result, Id(inner));
    EXPECT_EQ(Eval("EngineContainer.FindByName(" + Id(scene.root.get()) + ", 'Same')").result, Id(inner));
}

TEST_F(ContainerModuleTest, IndexesOutsideTheChildArrayFindNothingAndDeleteNothing) {
    Container* a = Named("A");
    Named("B", a);
    Named("C", a);
    // Two children have indexes 0 and 1, so these are the nearest indexes outside on either side.
    for (const char* index : {"-1", "2"}) {
        EXPECT_EQ(Eval("EngineContainer.GetChild(" + Id(a) + ", " + index + ")").result, "0") << index;
        // DeleteChild answers 1 although no child went, so the child count below is what shows
        // that nothing was deleted.
        EXPECT_EQ(Eval("EngineContainer.DeleteChild(" + Id(a) + ", " + index + ")").result, "1") << index;
        EXPECT_EQ(Eval("EngineContainer.DetachChild(" + Id(a) + ", " + index + ")").result, "0") << index;
        EXPECT_EQ(a->GetChildCount(), 2) << index;
    }
    // The class method wraps the answer in an object, so the UID read here is the answer 1 and not
    // the id of a component.
    EXPECT_EQ(Eval(Wrap(a) + ".DeleteChild(9).UID").result, "1");
    EXPECT_EQ(Eval(Wrap(a) + ".DeleteChild(0).UID").result, "1");
    // Index 9 removed nothing and index 0 removed B, so only C is left.
    EXPECT_EQ(a->GetChildCount(), 1);
    EXPECT_EQ(Eval(Wrap(a) + ".GetChildrenCount()").result, "1");
}

// A count or an index not found stays -1 in Python; an id is unsigned (CountAnswersTest has every row).
TEST_F(ContainerModuleTest, ACountOrIndexNotFoundArrivesAsMinusOne) {
    Container* parent = Named("P");
    Container* child = Named("C", parent);
    EXPECT_EQ(Eval("EngineContainer.GetChildIndex(" + Id(parent) + ", " + Id(child) + ")").result, "0");
    // The roles are swapped: the parent is not among the child's children.
    EXPECT_EQ(Eval("EngineContainer.GetChildIndex(" + Id(child) + ", " + Id(parent) + ")").result, "-1");
    EXPECT_EQ(Eval(Wrap(child) + ".GetChildIndex(" + Wrap(parent) + ")").result, "-1");
    const std::string group = Id(parent->GetComponentBySlot(0));
    // The group is a component but not a container. A count then answers -1, while GetChild, which
    // answers an id, gives 0.
    EXPECT_EQ(Eval("EngineContainer.GetChildrenCount(" + group + ")").result, "-1");
    EXPECT_EQ(Eval("EngineContainer.GetChild(" + group + ", 0)").result, "0");
}

TEST_F(ContainerModuleTest, CopyIntoItselfCopiesTheSubtreeAsItWasWithFreshIds) {
    Container* a = Named("A");
    Container* b = Named("B", a);
    Named("C", b);
    // Source and target are the same container. A holding B(C) becomes A holding B(C) and a new A,
    // which in turn holds its own B(C).
    const std::string copy = Eval("EngineContainer.CopyContainer(" + Id(a) + ", " + Id(a) + ")").result;
    ASSERT_NE(copy, "0");
    ASSERT_EQ(a->GetChildCount(), 2);
    // The copy is added behind the existing child B, hence index 1.
    Container* made = a->GetChild(1);
    ASSERT_EQ(Id(made), copy);
    EXPECT_EQ(made->GetName().GetText(), std::string("A"));
    // The copy holds B (with C) only: the copy itself was not there before the call.
    ASSERT_EQ(made->GetChildCount(), 1);
    Container* madeB = made->GetChild(0);
    EXPECT_EQ(madeB->GetName().GetText(), std::string("B"));
    ASSERT_EQ(madeB->GetChildCount(), 1);
    EXPECT_EQ(madeB->GetChild(0)->GetName().GetText(), std::string("C"));
    EXPECT_NE(made->GetId(), a->GetId());
    EXPECT_NE(madeB->GetId(), b->GetId());
    EXPECT_NE(madeB->GetChild(0)->GetId(), b->GetChild(0)->GetId());
    // The components of a copied container get new ids too, not just the containers.
    EXPECT_NE(made->GetComponentBySlot(0)->GetId(), a->GetComponentBySlot(0)->GetId());
    // Id 0 names no target container, so no copy is made and the answer is 0.
    EXPECT_EQ(Eval("EngineContainer.CopyContainer(" + Id(a) + ", 0)").result, "0");
}

TEST_F(ContainerModuleTest, PrefabAddsAChildWithFreshIdsAndAFailingOneNone) {
    ScriptTest::ScratchProject project;
    Container* source = Named("Prefab");
    Container* inner = Named("Inner", source);
    FileIO::Path file;
    // The alias and the file name together are the path that the script below writes as
    // '$project/prefab.fsf'.
    file.SetAliased(BasicType::InternString("project"), "prefab.fsf");
    ASSERT_TRUE(source->SaveToPath(file));
    Container* a = Named("A");
    const ContainerEvalOutcome loaded = Eval(Wrap(a) + ".LoadPrefab('$project/prefab.fsf').UID");
    ASSERT_EQ(a->GetChildCount(), 1);
    Container* made = a->GetChild(0);
    EXPECT_EQ(loaded.result, Id(made));
    EXPECT_EQ(made->GetName().GetText(), std::string("Prefab"));
    // The source is still in the scene while its prefab is loaded, so reused ids would name two
    // objects at once.
    EXPECT_NE(made->GetId(), source->GetId());
    ASSERT_EQ(made->GetChildCount(), 1);
    EXPECT_NE(made->GetChild(0)->GetId(), inner->GetId());
    EXPECT_EQ(Eval(Wrap(a) + ".LoadPrefab('$project/NoSuchPrefab.fsf')").result, "None");
    // The failed load left no half-made child behind: the one child is from the first load.
    EXPECT_EQ(a->GetChildCount(), 1);
}

// A prefab's objects stand in its file's order, at every level, and a scene saved with it keeps
// that order.
TEST_F(ContainerModuleTest, APrefabsObjectsStandInItsFilesOrderAndSaveSo) {
    ScriptTest::ScratchProject project;
    Container* source = Named("Prefab");
    // The names are not in alphabetical order and Wall comes twice, so sorting by name or merging
    // equal names would change the list.
    const std::vector<std::string> names = {"Wall", "Door", "Lamp", "Arch", "Wall"};
    for (const std::string& name : names)
        Named(name.c_str(), Named(("Holder " + name).c_str(), source));
    FileIO::Path file;
    file.SetAliased(BasicType::InternString("project"), "prefab.fsf");
    ASSERT_TRUE(source->SaveToPath(file));
    // Lists each child with its first child as "Holder Wall/Wall", so one comparison covers the
    // order on the first level and what each holder contains. A child without children ends in a
    // bare slash.
    const auto order = [](Container* parent) {
        std::vector<std::string> listed;
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            Container* child = parent->GetChild(i);
            listed.push_back(std::string(child->GetName().GetText()) + "/" +
                             (child->GetChildCount() > 0 ? child->GetChild(0)->GetName().GetText() : ""));
        }
        return listed;
    };
    const std::vector<std::string> expected = {"Holder Wall/Wall", "Holder Door/Door", "Holder Lamp/Lamp",
                                               "Holder Arch/Arch", "Holder Wall/Wall"};
    // The source is checked before loading, so a later difference must come from saving or
    // loading.
    ASSERT_EQ(order(source), expected);
    Container* a = Named("A");
    Eval(Wrap(a) + ".LoadPrefab('$project/prefab.fsf')");
    ASSERT_EQ(a->GetChildCount(), 1);
    EXPECT_EQ(order(a->GetChild(0)), expected);
    // Saved again and loaded as a prefab once more: the same order.
    FileIO::Path again;
    again.SetAliased(BasicType::InternString("project"), "again.fsf");
    // Saves the loaded copy and not the source, so the order has to survive two rounds through a
    // file.
    ASSERT_TRUE(a->GetChild(0)->SaveToPath(again));
    Eval(Wrap(a) + ".LoadPrefab('$project/again.fsf')");
    ASSERT_EQ(a->GetChildCount(), 2);
    EXPECT_EQ(order(a->GetChild(1)), expected);
}

TEST_F(ContainerModuleTest, DetachChildGivesTheChildWithoutParent) {
    Container* a = Named("A");
    Container* b = Named("B", a);
    EXPECT_EQ(Eval("EngineContainer.DetachChild(" + Id(a) + ", 0)").result, Id(b));
    EXPECT_EQ(a->GetChildCount(), 0);
    EXPECT_EQ(b->GetParentContainer(), nullptr);
    EXPECT_EQ(Eval(Wrap(b) + ".GetParentContainer()").result, "None");
    // The detached child has no parent that would delete it, so the test does it, after the last
    // use of its id.
    delete b;
}

TEST_F(ContainerModuleTest, OnWorkPassesItsTextToRunCommand) {
    Worker worker;
    // The `true` from RunCommand arrives in Python as 1.
    EXPECT_EQ(Eval("ContainerComponent(" + Id(&worker) + ").OnWork('Play now')").result, "1");
    EXPECT_EQ(worker.commands, std::vector<std::string>{"Play now"});
    // The root is a container and not a container component, so there is no RunCommand to reach
    // and the answer is 0.
    EXPECT_EQ(Eval("EngineContainerComponent.OnWork(" + Id(scene.root.get()) + ", 'x')").result, "0");
    Container* a = Named("A");
    a->AddComponent(new Worker);
}

TEST_F(ContainerModuleTest, WorldContainerIsTheFirstRootOfTheList) {
    std::vector<Container*>& roots = Component::RootContainerList();
    // The list is shared by the whole program. Its content is copied here and put back on the last
    // line, which is reached even after a failed check because EXPECT does not leave the test.
    const std::vector<Container*> saved = roots;
    Container* other = Named("Other");
    roots.clear();
    EXPECT_EQ(Eval("GetWorldContainer()").result, "None");
    roots.push_back(scene.root.get());
    roots.push_back(other);
    // Two roots are in the list now, so this depends on their order and not just on the list being
    // filled.
    EXPECT_EQ(Eval("GetWorldContainer().UID").result, Id(scene.root.get()));
    EXPECT_EQ(Eval("GetWorldContainer().PropInstance.GetName()").result, scene.root->GetName().GetText());
    // The C function answers a signed 64-bit number, so the unsigned id is cast for the
    // comparison.
    EXPECT_EQ(ENG_CAPI_Component_GetRootContainer(), static_cast<int64_t>(scene.root->GetId()));
    roots = saved;
}

TEST_F(ContainerModuleTest, LibraryOnlyFunctions) {
    Container* a = Named("A");
    Component::ComponentBase* group = a->GetComponentBySlot(0);
    const uint64_t id = a->GetId();
    const uint64_t groupId = group->GetId();
    EXPECT_EQ(ENG_CAPI_Container_IsValidContainer(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32)),
              1);
    // The group's id belongs to a live object, but that object is no container, so the answer is
    // 0.
    EXPECT_EQ(ENG_CAPI_Container_IsValidContainer(static_cast<uint32_t>(groupId),
                                                  static_cast<uint32_t>(groupId >> 32)),
              0);
    EXPECT_EQ(ENG_CAPI_ContainerComponent_GetOwnerContainer(static_cast<uint32_t>(groupId),
                                                            static_cast<uint32_t>(groupId >> 32)),
              static_cast<int64_t>(id));
    // A container is not a container component and so has no owner to report; here the answer is
    // -1 and not 0.
    EXPECT_EQ(ENG_CAPI_ContainerComponent_GetOwnerContainer(static_cast<uint32_t>(id),
                                                            static_cast<uint32_t>(id >> 32)),
              -1);
}

TEST_F(ContainerModuleTest, ModuleLinesComeInTableOrderAndNoneForArchivable) {
    struct Case {
        Script::PythonModules::ModuleInit init;
        const char* module;
        // The order counts: the expected text is built from this list from front to back and
        // compared as a whole.
        std::vector<const char*> functions;
    } cases[] = {
        {&Script::CoreModules::InitEngineComponentArchivable, "EngineComponentArchivable", {}},
        {&Script::CoreModules::InitEngineContainerComponent, "EngineContainerComponent", {"OnWork"}},
        {&Script::CoreModules::InitEngineComponent, "EngineComponent", {"GetWorldContainer"}},
        {&Script::CoreModules::InitEngineContainer,
         "EngineContainer",
         {"GetReservedComponent", "AddNewChild", "FindContainer", "GetParentContainer", "AddNewComponent",
          "FindComponentByType", "Find", "GetRootContainer", "LoadPrefab", "FindByName", "GetChildrenCount",
          "GetChild", "DeleteChild", "GetChildIndex", "CopyContainer", "DetachChild"}},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        PyObject* module = c.init();
        // The capture ends before the checks, so the text of a failed check still reaches the real
        // output.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(module, nullptr) << c.module;
        // EXPECT lets the test go on with a null module, so the release must accept null.
        Py_XDECREF(module);
        // With an empty function list this stays empty, so the Archivable module fails on any
        // printed line.
        std::string expected;
        for (const char* name : c.functions) {
            // For the second row this gives "Extending Function EngineContainerComponent.OnWork
            // Registered" and a line break.
            expected += std::string("Extending Function ") + c.module + "." + name + " Registered\n";
        }
        EXPECT_EQ(out, expected) << c.module;
    }
}

TEST_F(ContainerModuleTest, WrongArgumentsPrintTheFunctionAndRaise) {
    const ContainerEvalOutcome out = Eval("EngineContainer.GetChild('x', 0)");
    EXPECT_EQ(out.result, "<error>");
    // The whole captured text is compared, so the message must come without a line break or
    // anything after it.
    EXPECT_EQ(out.printed, "Invalid Python call parameter to PythonExtend_Container_GetChild");
    // Too few arguments are reported in the same way as an argument of the wrong type.
    EXPECT_EQ(Eval("EngineContainer.CopyContainer(1)").printed,
              "Invalid Python call parameter to PythonExtend_Container_CopyContainer");
}

// A script that finds its object by name every frame moves the object now of that name, also when the
// one it moved before was removed and its transform group's id went to the new one's group.
TEST_F(ContainerModuleTest, AMoveByNameReachesTheObjectMadeAgainUnderThatName) {
    // The function keeps no id between calls: each call goes from the name to the container, then
    // to its group, then to the property.
    Script::PythonGlue::RunCode(
        "def move_cube(root, x):\n"
        "    cube = EngineContainer.FindByName(root, 'Cube')\n"
        "    group = EngineContainer.GetReservedComponent(cube, COMPONENT_TRANSFORMGROUP)\n"
        "    return ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, Math3d.Vector3(x, 0, "
        "0))\n");
    const std::string root = Id(scene.root.get());
    // The number is put into the call as text; 1.0f becomes 1.000000, which Python reads as a
    // float.
    auto move = [&](float x) { return Eval("move_cube(" + root + ", " + std::to_string(x) + ")").result; };
    // In the first round the new group keeps its own id; in the second it takes over the id of the
    // removed one. Anything remembered under that id would then point to the wrong object.
    for (const bool sameId : {false, true}) {
        Container* first = Named("Cube");
        Component::ContainerComponent* firstGroup = first->GetComponentBySlot(0);
        ASSERT_NE(firstGroup, nullptr);
        // Read while the first cube is still in the scene; after its removal only this number is
        // used, not the pointer.
        const uint64_t groupId = firstGroup->GetId();
        ASSERT_EQ(move(1.0f), "1");
        // The second move repeats the same path for the same object, so whatever the first call
        // may have remembered is used before the object goes.
        ASSERT_EQ(move(2.0f), "1");
        EXPECT_EQ(static_cast<Scene::TransformGroup*>(firstGroup)->transform.position.value.x, 2.0f);

        scene.root->RemoveChildAt(scene.root->IndexOfChild(first));
        Container* second = Named("Cube");
        auto* secondGroup = static_cast<Scene::TransformGroup*>(second->GetComponentBySlot(0));
        if (sameId) {
            // Goes through the manager that maps ids to components, so a lookup of the old id now
            // leads to the new group.
            Component::LinkableManager<Component::ComponentBase>::Instance().SetId(secondGroup, groupId);
        }
        EXPECT_EQ(move(3.0f), "1") << sameId;
        // The answer 1 alone would not tell which object moved, so the position is read from the
        // new group itself.
        EXPECT_EQ(secondGroup->transform.position.value.x, 3.0f) << sameId;
        // Removes this cube so that the next round's search by name cannot find it instead of the
        // new one.
        scene.root->RemoveChildAt(scene.root->IndexOfChild(second));
    }
}
