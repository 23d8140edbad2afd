// Every Python row of the declaration lists with the generic shape, walked from Python: each row's
// module function is called on a real component of its class, and the C function of the same name
// is called directly with the same values on a twin component. The two results must agree, and so
// must the twins afterwards (their property values and what the class's reading rows answer), so a
// row bound to another C function shows as a mismatch; a row whose columns are not its function's
// parameters as they are (an int column for a float) fails on its own. Every argument of a row gets
// a value of its own, and a class's rows run from a few states made alike on both twins (an
// animation playing and paused, a server with a client connected), so that what a row does shows.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <AL/alc.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../Object/TaskYardComponent/TaskYardTestSupport.h"
#include "../Scene/WorldTestSupport.h"
#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/ModelSceneFixture.h"
#include "Object/Sound/Sound.h"
#include "Object/TaskYardComponent/TaskYardComponent.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/SoundTestSupport.h"
#include "RampAnimation.h"
#include "Scene/Camera.h"
#include "app/RegisterEngine.h"
#include "foundation/WideString.h"
#include "script/EngineModules.h"
#include "script/PythonGlue.h"
#include "script/PythonModules.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXInterfaceApi.h"

namespace python_row_table_test {

using namespace Tovra::Script::PyRows;
using Tovra::Component::ComponentBase;
using Tovra::Component::Container;

std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof(text), "%.5g", v + 0.0);
    return std::string(text) == "-0" ? "0" : text;
}

std::string Utf8Of(const char16_t* text) {
    const Tovra::BasicType::String utf8 =
        Tovra::BasicType::MakeUtf8StringFromWide(text != nullptr ? text : u"");
    return utf8.GetText() != nullptr ? utf8.GetText() : "";
}

// A text as the items it compares by: its numbers when it is a comma list of numbers, else itself.
std::vector<std::string> TextItems(const std::string& text) {
    std::vector<std::string> numbers;
    size_t from = 0;
    while (!text.empty()) {
        const size_t comma = text.find(',', from);
        const std::string piece =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        char* end = nullptr;
        const double v = std::strtod(piece.c_str(), &end);
        if (piece.empty() || end == nullptr || *end != '\0')
            return {"'" + text + "'"};
        numbers.push_back(Number(v));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return numbers.empty() ? std::vector<std::string>{"''"} : numbers;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

// The value every argument of a row gets, from its place after the id and the row's seed, so that
// neither two arguments of a row nor two rows in a row share one; the texts come per class.
struct Values {
    int seed = 0;
    int32_t intBase = 0;  // added to the small ints (their place plus one) of the class's rows
    std::string text;     // the class's text argument, as Python and the C function get it
    std::deque<std::u16string> texts;
    std::deque<QXVector3> places;
};

QXVector3 VectorAt(int k, const Values& v) {
    const float s = 0.125f * static_cast<float>(v.seed % 8);
    return QXVector3{1.5f + static_cast<float>(k) + s, -2.25f + 0.5f * static_cast<float>(k),
                     3.125f - static_cast<float>(k) - s};
}
float FloatAt(int k, const Values& v) {
    return 0.375f + 0.25f * static_cast<float>(k) + 0.0625f * static_cast<float>(v.seed % 4);
}
std::string VectorText(const QXVector3& v) {
    return "'" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + "'";
}

template <class Kind>
struct Arg;
template <>
struct Arg<FromInt> {
    static std::string Py(int k, Values& v) { return std::to_string(v.intBase + k + 1); }
    static std::tuple<int32_t> C(int k, Values& v) { return std::tuple<int32_t>(v.intBase + k + 1); }
};
// Python gives 2 or 0, the C function gets 1 or 0.
template <>
struct Arg<FromFlag> {
    static std::string Py(int k, Values&) { return k % 2 == 0 ? "2" : "0"; }
    static std::tuple<int32_t> C(int k, Values&) { return std::tuple<int32_t>(k % 2 == 0 ? 1 : 0); }
};
template <>
struct Arg<FromFloat> {
    static std::string Py(int k, Values& v) { return Number(FloatAt(k, v)); }
    static std::tuple<float> C(int k, Values& v) { return std::tuple<float>(FloatAt(k, v)); }
};
// The scene root, 0.
template <>
struct Arg<FromId> {
    static std::string Py(int, Values&) { return "0"; }
    static std::tuple<uint32_t, uint32_t> C(int, Values&) { return std::tuple<uint32_t, uint32_t>(0u, 0u); }
};
template <>
struct Arg<FromText> {
    static std::string Py(int, Values& v) { return "'" + v.text + "'"; }
    static std::tuple<const char16_t*> C(int, Values& v) {
        v.texts.emplace_back(v.text.begin(), v.text.end());
        return std::tuple<const char16_t*>(v.texts.back().c_str());
    }
};
template <>
struct Arg<FromUtf8Text> {
    static std::string Py(int, Values& v) { return "'" + v.text + "'"; }
    static std::tuple<const char*> C(int, Values& v) { return std::tuple<const char*>(v.text.c_str()); }
};
template <>
struct Arg<FromVector3Text> {
    static std::string Py(int k, Values& v) { return VectorText(VectorAt(k, v)); }
    static std::tuple<QXVector3> C(int k, Values& v) { return std::tuple<QXVector3>(VectorAt(k, v)); }
};
template <>
struct Arg<FromVector3Place> {
    static std::string Py(int k, Values& v) { return VectorText(VectorAt(k, v)); }
    static std::tuple<QXVector3*> C(int k, Values& v) {
        v.places.push_back(VectorAt(k, v));
        return std::tuple<QXVector3*>(&v.places.back());
    }
};
template <>
struct Arg<FromVector3Pieces> {
    static std::string Py(int k, Values& v) { return VectorText(VectorAt(k, v)); }
    static std::tuple<float, float, float> C(int k, Values& v) {
        const QXVector3 p = VectorAt(k, v);
        return std::tuple<float, float, float>(p.x, p.y, p.z);
    }
};
template <>
struct Arg<FromQuaternionText> {
    static std::string Py(int k, Values&) {
        return "'0.5," + Number(0.5 + 0.125 * k) + ",-0.5," + Number(0.25 - 0.125 * k) + "'";
    }
    static std::tuple<QXQuaternion> C(int k, Values&) {
        return std::tuple<QXQuaternion>(QXQuaternion{0.5f, 0.5f + 0.125f * static_cast<float>(k), -0.5f,
                                                     0.25f - 0.125f * static_cast<float>(k)});
    }
};

// The C result as the items the Python result is compared by.
template <class Kind>
struct Flat;
template <>
struct Flat<ToZero> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        call();
        return {"0"};
    }
};
template <>
struct Flat<ToInt> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        return {std::to_string(static_cast<long long>(call()))};
    }
};
template <>
struct Flat<ToCount> : Flat<ToInt> {};
template <>
struct Flat<ToId> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        return {std::to_string(static_cast<unsigned long long>(static_cast<uint64_t>(call())))};
    }
};
template <>
struct Flat<ToFloat> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        return {Number(call())};
    }
};
template <>
struct Flat<ToText> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        return TextItems(Utf8Of(call()));
    }
};
template <>
struct Flat<ToVector3Text> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        const auto v = call();
        return {Number(v.x), Number(v.y), Number(v.z)};
    }
};
template <>
struct Flat<ToVector4Text> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        const auto v = call();
        return {Number(v.x), Number(v.y), Number(v.z), Number(v.w)};
    }
};
template <>
struct Flat<ToMatrixText> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        const QXMatrix m = call();
        std::vector<std::string> out;
        for (float f : m.m)
            out.push_back(Number(f));
        return out;
    }
};
template <>
struct Flat<ToBoxText> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        const QXBoundingBox b = call();
        return {Number(b.min.x), Number(b.min.y), Number(b.min.z),
                Number(b.max.x), Number(b.max.y), Number(b.max.z)};
    }
};
template <>
struct Flat<ToHitFlag> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        QXVector3 hit{0, 0, 0};
        float distance = 0;
        const long long flag = static_cast<long long>(call(&hit, &distance));
        return {Number(hit.x), Number(hit.y), Number(hit.z), Number(distance), std::to_string(flag)};
    }
};
template <>
struct Flat<ToHitId> {
    template <class Call>
    static std::vector<std::string> Of(Call&& call) {
        QXVector3 hit{0, 0, 0};
        float distance = 0;
        const unsigned long long id = static_cast<uint64_t>(call(&hit, &distance));
        return {Number(hit.x), Number(hit.y), Number(hit.z), Number(distance), std::to_string(id)};
    }
};

// One row: its module, its name, its arguments as Python text, and its C function called directly.
struct RowCase {
    std::string className;
    std::string name;
    PyObject* (*init)();
    int argumentCount;
    bool acts;             // its result is the constant 0: it works by what it changes
    bool exactParameters;  // the columns give the C function its own parameter types, unconverted
    std::function<std::string(Values&)> pythonArguments;
    std::function<std::vector<std::string>(uint64_t, Values&)> callC;
};

// The out places a hit result's C function takes after the arguments.
template <class Result>
struct OutPlaces {
    using Type = std::tuple<>;
};
template <>
struct OutPlaces<ToHitFlag> {
    using Type = std::tuple<QXVector3*, float*>;
};
template <>
struct OutPlaces<ToHitId> {
    using Type = std::tuple<QXVector3*, float*>;
};

// True when the id halves, the columns' C arguments and the out places are the function's
// parameters as they are: an argument the call would convert (an int column for a float
// parameter) reads the script's value in another form.
template <class Result, class Return, class... Parameters, class... Kinds>
constexpr bool ExactParameters(Return (*)(Parameters...), KindList<Kinds...>*) {
    using Given =
        decltype(std::tuple_cat(std::declval<std::tuple<uint32_t, uint32_t>>(),
                                std::declval<decltype(Arg<Kinds>::C(0, std::declval<Values&>()))>()...,
                                std::declval<typename OutPlaces<Result>::Type>()));
    return std::is_same<Given, std::tuple<Parameters...>>::value;
}

template <class Result, class Function, class... Kinds, size_t... I>
std::vector<std::string> CallC(Function function, uint64_t id, Values& values, std::index_sequence<I...>) {
    const auto arguments = std::tuple_cat(
        std::tuple<uint32_t, uint32_t>(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32)),
        Arg<Kinds>::C(static_cast<int>(I), values)...);
    return Flat<Result>::Of([&](auto... outPlaces) {
        return std::apply([&](auto... a) { return function(a..., outPlaces...); }, arguments);
    });
}

template <class Result, class Function, class... Kinds>
RowCase MakeCase(const char* className, const char* name, PyObject* (*init)(), Function function,
                 KindList<Kinds...>*) {
    RowCase row;
    row.className = className;
    row.name = name;
    row.init = init;
    row.argumentCount = static_cast<int>(sizeof...(Kinds));
    row.acts = std::is_same<Result, ToZero>::value;
    row.exactParameters = ExactParameters<Result>(function, static_cast<KindList<Kinds...>*>(nullptr));
    row.pythonArguments = [](Values& values) {
        std::string text;
        int k = 0;
        ((text += ", " + Arg<Kinds>::Py(k++, values)), ...);
        return text;
    };
    row.callC = [function](uint64_t id, Values& values) {
        return CallC<Result, Function, Kinds...>(function, id, values, std::index_sequence_for<Kinds...>{});
    };
    return row;
}

template <class Columns, class Function>
RowCase MakeRow(const char* className, const char* name, PyObject* (*init)(), Function function) {
    return MakeCase<typename Columns::Result>(className, name, init, function,
                                              static_cast<typename Columns::Arguments*>(nullptr));
}

// The rows of the generic shape, from the lists: the C function is the one the row's class and
// name give, whatever function the row itself names. Rows of other shapes are walked elsewhere.
#define VL_ROW_PyConvert(Class, Name, Function, ...)                                               \
    MakeRow<Columns<__VA_ARGS__>>(#Class, #Name, &Tovra::Script::EngineModules::InitEngine##Class, \
                                  &ENG_CAPI_##Class##_##Name),
#define VL_ROW_PyKindOf(...)
#define VL_ROW_PySetProperty(...)
#define VL_ROW_PyGetProperty(...)
#define VL_ROW_PyMessage(...)
#define VL_ROW_PyTimedMessage(...)
#define VL_ROW_PyPeriodicMessage(...)
#define VL_ROW_PyRemoveAnimations(...)
#define VL_ROW_PyAnimateTimed(...)
#define VL_ROW_PyAnimateDelayed(...)
#define VL_ROW_PyAnimateMasked(...)
#define VL_ROW_PyAnimateMaskDelay(...)
#define VL_ROW_PyGetActor(...)
#define VL_ROW_PyDevice(...)
#define VL_ROW_CallInt(...)
#define VL_ROW_CallId(...)
#define VL_ROW_CallText(...)
#define VL_ROW_CallTextInt(...)
#define VL_ROW_CallTwoIds(...)
#define VL_ROW_CallWholeIdInt(...)
#define VL_ROW_CallNoArguments(...)
#define VL_ROW_CallTextAnswer(...)
std::vector<RowCase> PythonRows() {
    return {
#define QX_PYTHON(Class, Name, Shape, ...) VL_ROW_##Shape(Class, Name, __VA_ARGS__)
#include "script/QXApiLists.inc"
    };
}
#undef VL_ROW_PyConvert
#undef VL_ROW_PyKindOf
#undef VL_ROW_PySetProperty
#undef VL_ROW_PyGetProperty
#undef VL_ROW_PyMessage
#undef VL_ROW_PyTimedMessage
#undef VL_ROW_PyPeriodicMessage
#undef VL_ROW_PyRemoveAnimations
#undef VL_ROW_PyAnimateTimed
#undef VL_ROW_PyAnimateDelayed
#undef VL_ROW_PyAnimateMasked
#undef VL_ROW_PyAnimateMaskDelay
#undef VL_ROW_PyGetActor
#undef VL_ROW_PyDevice
#undef VL_ROW_CallInt
#undef VL_ROW_CallId
#undef VL_ROW_CallText
#undef VL_ROW_CallTextInt
#undef VL_ROW_CallTwoIds
#undef VL_ROW_CallWholeIdInt
#undef VL_ROW_CallNoArguments
#undef VL_ROW_CallTextAnswer

// A row reads state when it takes no argument and its name asks.
bool Reads(const RowCase& row) {
    return row.argumentCount == 0 && !row.acts &&
           (row.name.rfind("Get", 0) == 0 || row.name.rfind("Is", 0) == 0);
}

PyObject* Evaluate(const std::string& expression) {
    PyObject* globals = PyModule_GetDict(Tovra::Script::PythonGlue::MainModule());
    return PyRun_String(expression.c_str(), Py_eval_input, globals, globals);
}

// A Python result as the items it compares by.
void FlattenInto(PyObject* value, std::vector<std::string>& out) {
    if (PyTuple_Check(value)) {
        for (Py_ssize_t i = 0; i < PyTuple_Size(value); ++i)
            FlattenInto(PyTuple_GetItem(value, i), out);
    } else if (PyFloat_Check(value)) {
        out.push_back(Number(PyFloat_AsDouble(value)));
    } else if (PyUnicode_Check(value)) {
        const char* text = PyUnicode_AsUTF8(value);
        for (const std::string& item : TextItems(text != nullptr ? text : ""))
            out.push_back(item);
    } else {
        PyObject* text = PyObject_Str(value);
        out.push_back(text != nullptr ? PyUnicode_AsUTF8(text) : "<?>");
        Py_XDECREF(text);
    }
}

std::string TextOf(Tovra::Component::TypeBase* value) {
    Tovra::BasicType::String text;
    if (value != nullptr)
        value->ToString(text);
    return text.GetText() != nullptr ? text.GetText() : "";
}

// Holds or lets go the audio device's mixing, where the library can: sounds played a moment apart
// then stand at the same place.
void HoldSoundClock(bool hold) {
    // A sound's first start would open it: it opens first, to be held from the start.
    if (hold && !Tovra::Resource::SoundDeviceAL::IsOpen())
        Tovra::Resource::SoundDeviceAL::Instance().OpenDevice();
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    if (device == nullptr || !Tovra::Resource::SoundDeviceAL::IsOpen())
        return;
    using Switch = void (*)(ALCdevice*);
    auto* change = reinterpret_cast<Switch>(
        alcGetProcAddress(device, hold ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (change != nullptr)
        change(device);
}

// The twins of one class: a for Python, b for C, made alike.
struct Twins {
    ComponentBase* a = nullptr;
    ComponentBase* b = nullptr;
    std::string text;
    int32_t intBase = 0;
    // What each twin holds of its own (a file, a port), shown as the same word for both.
    std::map<std::string, std::string> ownA;
    std::map<std::string, std::string> ownB;
    // The states each row starts from in turn, made alike on both twins by the C functions (none:
    // the state the previous row left), so that what a row does shows in one of them.
    std::vector<std::function<void(uint32_t, uint32_t)>> states{nullptr};
};

class PythonRowTableTest : public FbxSceneTest::ModelSceneTest {
protected:
    static void SetUpTestSuite() {
        Tovra::Script::PythonGlue::SetFinalizeAllowed(false);
        if (!Tovra::Script::PythonGlue::IsRunning()) {
            Tovra::Script::PythonModules::AppendCoreModules();
            Tovra::Script::PythonGlue::StartInterpreter();
        }
    }
    void SetUp() override {
        ModelSceneTest::SetUp();
        Tovra::Tool::RegisterEngine();
        Tovra::Animation::AnimationResourceLoader::Install();
        Tovra::Scene::RegisterWorldCreators();
        MakeTwins();
    }
    void TearDown() override {
        HoldSoundClock(false);
        clients.clear();
        if (held >= 0)
            ::close(held);
        for (int i = 0; i < 2; ++i)
            worlds[i].reset();
        ModelSceneTest::TearDown();
    }

    // The module as scripts import it; the engine's module table belongs to the application.
    void Install(const RowCase& row) {
        const std::string module = "Engine" + row.className;
        if (installed.count(module) != 0)
            return;
        installed.insert(module);
        testing::internal::CaptureStdout();  // its lines of each registered function
        PyObject* made = row.init();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(made, nullptr) << module;
        PyDict_SetItemString(PyImport_GetModuleDict(), module.c_str(), made);
        PyDict_SetItemString(PyModule_GetDict(Tovra::Script::PythonGlue::MainModule()), module.c_str(), made);
        Py_DECREF(made);
    }

    // A container under the placed parent, its group turned, scaled and moved the same for both twins.
    Container* PlacedChild() {
        Container* c = new Container;
        parent->AppendChild(c);
        auto* group = static_cast<Tovra::Scene::TransformGroup*>(
            c->CreateComponent(Tovra::EngineNames::TransformGroup));
        group->SetLocalPosition(0.5f, -1.0f, 2.0f);
        group->SetLocalRotation(0.0f, 0.38268343f, 0.0f, 0.92387953f);
        group->SetLocalScale(2.0f, 0.5f, 1.5f);
        return c;
    }
    std::string WriteRamp(const char* name, float length) {
        return ScriptTest::WriteRampAnimation(name, 2, length);
    }

    void MakeTwins() {
        // A turned, moved parent, so that world and local values differ.
        parent = new Container;
        root->AppendChild(parent);
        auto* top = static_cast<Tovra::Scene::TransformGroup*>(
            parent->CreateComponent(Tovra::EngineNames::TransformGroup));
        top->SetLocalPosition(3.0f, 1.0f, -2.0f);
        top->SetLocalRotation(0.25881905f, 0.0f, 0.0f, 0.96592583f);
        const std::string docs = scratch.Get() + "/docs/";
        const std::string first = WriteRamp("ramp.cani", 2.0f);
        WriteRamp("other.cani", 3.0f);
        for (const char* name : {"a.wav", "a2.wav", "b.wav"}) {
            SoundTest::WriteFile(
                docs + name,
                SoundTest::MakeWav(1, 8000, 16, SoundTest::Pcm16(SoundTest::Sine(440, 8000, 32000))));
        }
        {
            WorldTest::WorldScene source;
            source.Child()->Rename("one");
            source.Child()->Rename("two");
            EXPECT_TRUE(source.root->SaveToPath(Tovra::FileIO::Path((docs + "part.fsf").c_str())));
        }
        const Tovra::FileIO::Path walker = WriteWalker();
        for (int i = 0; i < 2; ++i) {
            auto set = [&](const char* className, ComponentBase* c) {
                (i == 0 ? twins[className].a : twins[className].b) = c;
            };
            set("TransformGroup", PlacedChild()->GetComponentBySlot(0));
            auto* camera = static_cast<Tovra::Scene::Camera*>(
                PlacedChild()->CreateComponent(Tovra::EngineNames::Camera));
            camera->OnLoaded();
            camera->SetupView(640, 360);
            set("Camera", camera);
            worlds[i].reset(new WorldTest::WorldScene);
            set("World", worlds[i]->world);
            auto* animation = new Tovra::Animation::Animation;
            PlacedChild()->AddComponent(animation);
            animation->property.activeAnimation.value.SetText(first.c_str());
            animation->property.activeAnimation.changed.Invoke(&animation->property.activeAnimation);
            set("Animation", animation);
            set("Fbx", AddModel(walker, parent));
            // Sounds of one file share its source: each twin plays a file of its own.
            auto* sound = new Tovra::Scene::Sound;
            sound->soundProperty.soundFilePath.value =
                SoundTest::ProjectFolder::PathOf(i == 0 ? "a.wav" : "a2.wav");
            (i == 0 ? twins["Sound"].ownA
                    : twins["Sound"].ownB)[TextOf(&sound->soundProperty.soundFilePath)] = "<own file>";
            PlacedChild()->AddComponent(sound);
            set("Sound", sound);
            auto* server = new Tovra::Script::TaskYardComponent;
            server->properties.port.value = TaskYardTest::FreePort();
            (i == 0 ? twins["TaskYardComponent"].ownA
                    : twins["TaskYardComponent"].ownB)[std::to_string(server->properties.port.value)] =
                "<own port>";
            PlacedChild()->AddComponent(server);
            ownPorts[server->GetId()] = server->properties.port.value;
            set("TaskYardComponent", server);
        }
        twins["Animation"].states = {
            [](uint32_t lo, uint32_t hi) { ENG_CAPI_Animation_Play(lo, hi); },
            [](uint32_t lo, uint32_t hi) {
                ENG_CAPI_Animation_SetTime(lo, hi, 0.5f);
                ENG_CAPI_Animation_Pause(lo, hi);
            },
        };
        twins["Fbx"].states = {
            [](uint32_t lo, uint32_t hi) {
                ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, 0);
                ENG_CAPI_Fbx_Play(lo, hi);
                ENG_CAPI_Fbx_SetAnimationCurrentTime(lo, hi, 0.5f);
            },
            [](uint32_t lo, uint32_t hi) {
                ENG_CAPI_Fbx_SetActiveAnimationByIndex(lo, hi, 0);
                ENG_CAPI_Fbx_Stop(lo, hi);
            },
        };
        twins["Sound"].states = {[](uint32_t, uint32_t) { HoldSoundClock(true); }};
        // The server listening on its own port with a client connected, which receives what it sends.
        twins["TaskYardComponent"].states = {nullptr, [this](uint32_t lo, uint32_t hi) { Connect(lo, hi); }};
        twins["World"].states = {nullptr, [](uint32_t lo, uint32_t hi) { ENG_CAPI_World_TimerStop(lo, hi); }};
        twins["World"].text = "$project/part.fsf";
        twins["Animation"].text = "$project/other.cani";
        twins["Fbx"].text = "idle.fani";
        twins["Sound"].text = "$project/b.wav";
        twins["TaskYardComponent"].text = "sent";
        // Its int is a port: one both twins could take would let the first shut out the second, so
        // it is one this test holds, which neither can take.
        held = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::listen(held, 1), 0);
        twins["TaskYardComponent"].intBase = TaskYardTest::BoundPort(held) - 1;
    }

    // What the component shows: the values of every property of its container's components, its
    // container's children, a pending scene request, the World's clock speed, and what each reading
    // row of its class answers.
    std::vector<std::string> Shown(ComponentBase* component, const std::string& className,
                                   const std::vector<RowCase>& rows) {
        std::vector<std::string> masked;
        for (const std::string& item : ShownAsIs(component, className, rows)) {
            const size_t equals = item.find('=');
            masked.push_back(item.substr(0, equals + 1) +
                             Masked(component, className, item.substr(equals + 1)));
        }
        return masked;
    }
    std::string Masked(ComponentBase* component, const std::string& className, const std::string& value) {
        const Twins& pair = twins[className];
        const auto& own = component == pair.a ? pair.ownA : pair.ownB;
        const auto found = own.find(value);
        return found == own.end() ? value : found->second;
    }
    std::vector<std::string> ShownAsIs(ComponentBase* component, const std::string& className,
                                       const std::vector<RowCase>& rows) {
        std::vector<std::string> shown;
        auto* member = dynamic_cast<Tovra::Component::ContainerComponent*>(component);
        Container* container = member != nullptr ? member->owner : nullptr;
        for (int c = 0; container != nullptr && c < container->GetComponentCount(); ++c) {
            ComponentBase* each = container->GetComponentBySlot(c);
            for (int g = 0; each != nullptr && g < each->GetPropertyGroupCount(); ++g) {
                Tovra::Component::PropertyGroup* group = each->GetPropertyGroup(g);
                for (int p = 0; group != nullptr && p < group->GetPropertyCount(); ++p) {
                    Tovra::Component::Property* property = group->GetProperty(p);
                    shown.push_back(
                        std::string(property->name.GetText() != nullptr ? property->name.GetText() : "") +
                        "=" + TextOf(property->value));
                }
            }
        }
        if (container != nullptr) {
            std::string children = "children=";
            for (int i = 0; i < container->GetChildCount(); ++i)
                children += std::string(container->GetChild(i)->GetName().GetText()) + ";";
            shown.push_back(children);
            const Tovra::FileIO::Path& pending = container->GetPendingLoad();
            shown.push_back(std::string("pending=") + (pending.GetRelative().GetText() != nullptr
                                                           ? pending.GetRelative().GetText()
                                                           : ""));
        }
        if (auto* world = dynamic_cast<Tovra::Scene::World*>(component)) {
            shown.push_back("speed=" + Number(world->GetFrameTimer().GetSpeed()));
            shown.push_back("paused speed=" + Number(world->GetFrameTimer().GetPausedSpeed()));
        }
        // The server's group is not among its property groups; its client shows what it was sent.
        if (auto* server = dynamic_cast<Tovra::Script::TaskYardComponent*>(component)) {
            shown.push_back("Port=" + std::to_string(server->properties.port.value));
            shown.push_back("running=" + std::to_string(server->IsRunning() ? 1 : 0));
            const auto client = clients.find(server->GetId());
            if (client != clients.end()) {
                client->second->Drain();
                std::string bytes;
                for (uint8_t b : client->second->received)
                    bytes += std::to_string(b) + ";";
                shown.push_back("received=" + bytes);
                shown.push_back("ended=" + std::to_string(client->second->ended ? 1 : 0));
            }
        }
        Values values;
        for (const RowCase& row : rows) {
            if (row.className == className && Reads(row))
                shown.push_back(row.name + "=" + Joined(row.callC(component->GetId(), values)));
        }
        return shown;
    }

    void Connect(uint32_t lo, uint32_t hi) {
        const uint64_t id = (static_cast<uint64_t>(hi) << 32) | lo;
        auto* server =
            dynamic_cast<Tovra::Script::TaskYardComponent*>(Tovra::Component::FindComponentById(id));
        ASSERT_NE(server, nullptr);
        const int own = ownPorts[id];
        if (server->properties.port.value != own)
            server->SetPort(own);
        if (!server->IsRunning())
            server->StartServer();
        ASSERT_TRUE(server->IsRunning());
        auto& client = clients[id];
        if (client == nullptr || client->ended || !server->IsConnected()) {
            client.reset();
            TaskYardTest::PumpUntil([server] { return !server->IsConnected(); });
            client.reset(new TaskYardTest::Client(own));
            ASSERT_TRUE(client->connected);
            ASSERT_TRUE(TaskYardTest::PumpUntil([server] { return server->IsConnected(); }));
        }
    }

    Container* parent = nullptr;
    std::map<uint64_t, int> ownPorts;
    int held = -1;
    std::map<uint64_t, std::unique_ptr<TaskYardTest::Client>> clients;
    std::unique_ptr<WorldTest::WorldScene> worlds[2];
    std::map<std::string, Twins> twins;
    static std::set<std::string> installed;
};
std::set<std::string> PythonRowTableTest::installed;

// The entries that differ, as text.
std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::string out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "<none>";
        const std::string y = i < b.size() ? b[i] : "<none>";
        if (x != y)
            out += "\n    from Python " + x + ", directly " + y;
    }
    return out;
}

TEST_F(PythonRowTableTest, EveryGenericRowCalledFromPythonDoesWhatItsCFunctionDoes) {
    const std::vector<RowCase> rows = PythonRows();
    std::set<std::string> unseen;
    std::set<std::string> apart;
    int walked = 0;
    int seed = 0;
    for (const RowCase& row : rows) {
        const std::string where = "Engine" + row.className + "." + row.name;
        const auto found = twins.find(row.className);
        if (found == twins.end()) {
            ADD_FAILURE() << where << ": no component of the class to call it on";
            continue;
        }
        if (apart.count(row.className) != 0) {
            ++walked;
            continue;
        }
        Install(row);
        EXPECT_TRUE(row.exactParameters) << where << ": its columns are not its C function's parameters";
        Twins& pair = found->second;
        bool changed = false;
        for (const auto& state : pair.states) {
            ++seed;
            for (ComponentBase* twin : {pair.a, pair.b}) {
                if (state)
                    state(static_cast<uint32_t>(twin->GetId()), static_cast<uint32_t>(twin->GetId() >> 32));
            }
            const std::vector<std::string> before = Shown(pair.b, row.className, rows);
            // Twins that a mismatch left apart prove nothing more: the class's remaining rows are
            // skipped, the others go on.
            if (Differences(Shown(pair.a, row.className, rows), before) != "") {
                apart.insert(row.className);
                break;
            }
            Values pyValues;
            pyValues.seed = seed;
            pyValues.text = pair.text;
            pyValues.intBase = pair.intBase;
            const std::string call =
                where + "(" + std::to_string(pair.a->GetId()) + row.pythonArguments(pyValues) + ")";
            std::vector<std::string> fromPython;
            testing::internal::CaptureStdout();
            PyObject* result = Evaluate(call);
            if (result == nullptr) {
                PyErr_Clear();
                fromPython.push_back("<raised>");
            } else {
                FlattenInto(result, fromPython);
                Py_DECREF(result);
            }
            Values cValues;
            cValues.seed = seed;
            cValues.text = pair.text;
            cValues.intBase = pair.intBase;
            std::vector<std::string> direct = row.callC(pair.b->GetId(), cValues);
            testing::internal::GetCapturedStdout();
            for (std::string& item : fromPython)
                item = Masked(pair.a, row.className, item);
            for (std::string& item : direct)
                item = Masked(pair.b, row.className, item);
            EXPECT_EQ(Joined(fromPython), Joined(direct)) << call;
            const std::vector<std::string> after = Shown(pair.b, row.className, rows);
            EXPECT_EQ(Differences(Shown(pair.a, row.className, rows), after), "") << call;
            changed = changed || after != before;
        }
        if (row.acts && !changed)
            unseen.insert(where);
        ++walked;
    }
    EXPECT_EQ(walked, static_cast<int>(rows.size()));
    EXPECT_GE(rows.size(), 100u) << "the lists' generic rows were found";
    for (const std::string& className : apart)
        ADD_FAILURE() << "the " << className << " twins were left apart: its later rows were not compared";
    for (const std::string& where : unseen)
        std::printf("changed nothing the twins show: %s\n", where.c_str());
}

}  // namespace python_row_table_test
