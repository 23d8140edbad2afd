// Every script call that answers a count or an index (a row its list marks ToCount) answers -1 for an
// object that is gone and for a child not found, from Python and through the C API alike, so that a
// script's loop over the answer ends and DeleteChild of it deletes nothing.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Component/Container.h"
#include "Object/Fbx/Fbx.h"
#include "script/EngineModules.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXInterfaceApi.h"

namespace count_answers_test {

using namespace Tovra;
using namespace Tovra::Script::PyRows;
using Component::Container;

template <class... Columns>
struct MarksCount : std::false_type {};
template <class Form, class... Arguments>
struct MarksCount<Form, ToCount, Arguments...> : std::true_type {};

// "Class.Name" of every Python row whose list marks its answer a count or an index.
std::set<std::string> MarkedCountRows() {
    std::set<std::string> rows;
#define QX_PYTHON(Class, Name, Shape, Function, ...) \
    if (MarksCount<__VA_ARGS__>::value)              \
        rows.insert(#Class "." #Name);
#include "script/QXApiLists.inc"
    return rows;
}

std::string Id(uint64_t id) {
    return std::to_string(id);
}
uint32_t Low(uint64_t id) {
    return static_cast<uint32_t>(id);
}
uint32_t High(uint64_t id) {
    return static_cast<uint32_t>(id >> 32);
}

class CountAnswersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::internal::CaptureStdout();
        ScriptTest::DefineContainerClasses();
        // "EngineFbx" belongs to the engine's module table, which this program does not fill.
        PyObject* fbx = Script::EngineModules::InitEngineFbx();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(fbx, nullptr);
        PyDict_SetItemString(PyImport_GetModuleDict(), "EngineFbx", fbx);
        PyDict_SetItemString(PyModule_GetDict(Script::PythonGlue::MainModule()), "EngineFbx", fbx);
        Py_DECREF(fbx);
    }

    // The id of a container that was real and is gone.
    static uint64_t GoneContainer() {
        auto* container = new Container;
        const uint64_t id = container->GetId();
        EXPECT_EQ(ENG_CAPI_Container_IsValidContainer(Low(id), High(id)), 1);
        delete container;
        EXPECT_EQ(ENG_CAPI_Container_IsValidContainer(Low(id), High(id)), 0);
        return id;
    }

    // The id of a model that played animation 1 and is gone.
    static uint64_t GoneModel() {
        auto* model = new Fbx::Fbx;
        model->AssignNewId();
        const uint64_t id = model->GetId();
        ENG_CAPI_Fbx_SetActiveAnimationIndex(Low(id), High(id), 1);
        EXPECT_EQ(ENG_CAPI_Fbx_GetActiveAnimationIndex(Low(id), High(id)), 1);
        delete model;
        return id;
    }

    WorldTest::WorldScene scene;
};

TEST_F(CountAnswersTest, EveryCountAndIndexRowAnswersMinusOneForAGoneObjectOrAChildNotFound) {
    Container* parent = scene.Child();
    Container* child = scene.Child(parent);
    Container* other = scene.Child();
    const uint64_t goneContainer = GoneContainer();
    const uint64_t goneModel = GoneModel();
    const uint64_t p = parent->GetId(), c = child->GetId(), o = other->GetId();
    struct Case {
        const char* row;
        const char* what;
        std::string python;
        std::function<int64_t()> capi;
    };
    const Case cases[] = {
        {"Container.GetChildrenCount", "a container gone",
         "EngineContainer.GetChildrenCount(" + Id(goneContainer) + ")",
         [&] { return ENG_CAPI_Container_GetChildrenCount(Low(goneContainer), High(goneContainer)); }},
        {"Container.GetChildrenCount", "a component, not a container",
         "EngineContainer.GetChildrenCount(" + Id(parent->GetComponentBySlot(0)->GetId()) + ")",
         [&] {
             const uint64_t group = parent->GetComponentBySlot(0)->GetId();
             return ENG_CAPI_Container_GetChildrenCount(Low(group), High(group));
         }},
        {"Container.GetChildIndex", "the parent gone",
         "EngineContainer.GetChildIndex(" + Id(goneContainer) + ", " + Id(c) + ")",
         [&] {
             return ENG_CAPI_Container_GetChildIndex(Low(goneContainer), High(goneContainer), Low(c),
                                                     High(c));
         }},
        {"Container.GetChildIndex", "the child gone",
         "EngineContainer.GetChildIndex(" + Id(p) + ", " + Id(goneContainer) + ")",
         [&] {
             return ENG_CAPI_Container_GetChildIndex(Low(p), High(p), Low(goneContainer),
                                                     High(goneContainer));
         }},
        {"Container.GetChildIndex", "a child of another",
         "EngineContainer.GetChildIndex(" + Id(p) + ", " + Id(o) + ")",
         [&] { return ENG_CAPI_Container_GetChildIndex(Low(p), High(p), Low(o), High(o)); }},
        {"Fbx.GetActiveAnimationIndex", "a model gone",
         "EngineFbx.GetActiveAnimationIndex(" + Id(goneModel) + ")",
         [&] {
             return static_cast<int64_t>(
                 ENG_CAPI_Fbx_GetActiveAnimationIndex(Low(goneModel), High(goneModel)));
         }},
    };
    std::set<std::string> covered;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.row) + ", " + k.what);
        covered.insert(k.row);
        EXPECT_EQ(ScriptTest::PyText(k.python.c_str()), "-1");
        EXPECT_EQ(k.capi(), -1);
    }
    EXPECT_EQ(covered, MarkedCountRows()) << "a row marked as a count or an index without a case here";
    // What is found still answers its count and its place.
    EXPECT_EQ(ScriptTest::PyText(("EngineContainer.GetChildrenCount(" + Id(p) + ")").c_str()), "1");
    EXPECT_EQ(ScriptTest::PyText(("EngineContainer.GetChildIndex(" + Id(p) + ", " + Id(c) + ")").c_str()),
              "0");
}

TEST_F(CountAnswersTest, TheClassMethodsAnswerTheSameAndALoopOverTheAnswerEnds) {
    Container* parent = scene.Child();
    scene.Child(parent);
    Container* other = scene.Child();
    const std::string gone = "Container(" + Id(GoneContainer()) + ")";
    const std::string p = "Container(" + Id(parent->GetId()) + ")";
    const std::string o = "Container(" + Id(other->GetId()) + ")";
    EXPECT_EQ(ScriptTest::PyText((gone + ".GetChildrenCount()").c_str()), "-1");
    EXPECT_EQ(ScriptTest::PyText(("len(range(" + gone + ".GetChildrenCount()))").c_str()), "0");
    EXPECT_EQ(ScriptTest::PyText((p + ".GetChildIndex(" + o + ")").c_str()), "-1");
    // DeleteChild of -1 names no child: it deletes nothing and answers as for any such index.
    EXPECT_EQ(ScriptTest::PyText(("EngineContainer.DeleteChild(" + Id(parent->GetId()) +
                                  ", EngineContainer.GetChildIndex(" + Id(parent->GetId()) + ", " +
                                  Id(other->GetId()) + "))")
                                     .c_str()),
              "1");
    EXPECT_EQ(parent->GetChildCount(), 1);
    EXPECT_EQ(scene.root->GetChildCount(), 2);
}

}  // namespace count_answers_test
