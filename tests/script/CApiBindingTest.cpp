// The transform-group and script-component maps bound into the test library, and calls through the
// library's bound variables reaching the engine with their arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../Component/ComponentTestSupport.h"
#include "Component/ComponentBase.h"
#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "LibraryTestSupport.h"
#include "LibraryVariables.h"
#include "render/DeviceInput.h"
#include "script/QXInterface.h"

namespace {

using ScriptLibraryTest::LibraryLog;
using ScriptLibraryTest::LibraryProject;
using ScriptLibraryTest::LibraryView;
using ScriptLibraryTest::MappedName;
using Tovra::Script::ScriptInterfaceLibrary;

// A loaded and bound test library, with the two maps run on it.
struct BoundLibrary {
    // Order matters here: the project must exist before Load looks for its library, the core
    // entries are registered before the load, and the log starts only afterwards, so it holds what
    // the two maps logged and nothing from loading. The maps run whatever Load returned, which is
    // why each test asserts loaded first.
    BoundLibrary() : project("full") {
        Tovra::Script::QXInterface::RegisterCoreEntries();
        loaded = ScriptInterfaceLibrary::Instance().Load(true);
        LibraryLog log;
        Tovra::Script::QXInterface::MapTransformGroup();
        Tovra::Script::QXInterface::MapScriptComponent();
        // Copied out because the log ends with this constructor, while the tests compare the lines
        // later.
        missLines = log.lines;
    }
    // Declared first, so it is built before the constructor body loads from it and destroyed after
    // the other members. Tests also ask it for the library's path.
    LibraryProject project;
    // A constructor cannot use a fatal assertion, so the result of the load is kept for the test
    // body to check.
    bool loaded = false;
    std::vector<std::string> missLines;
};

// Records every message with its block.
struct MessageRecorder : Tovra::Component::ComponentBase {
    // Messages are addressed by id, so the recorder needs one before a test can send to it.
    MessageRecorder() { AssignNewId(); }
    // Turns each message into one line of name, value, then the four numbers of each vector, such
    // as "Send 11 1 2 3 4 5 6 7 8", so a test can compare a whole call as text. The answer is 5
    // for a message named exactly "Send" and 0 for the others.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override {
        // Zeroed so that a message without a full block is recorded with zeros rather than
        // indeterminate values.
        Tovra::Component::EventArguments block{};
        // Only a block of exactly the expected size is copied, which keeps the copy within the
        // sender's data.
        if (length == static_cast<int32_t>(sizeof(block))) {
            std::memcpy(&block, data, sizeof(block));
        }
        std::string line = std::string(name) + " " + std::to_string(block.value);
        for (float f : block.a) {
            // The cast drops the fraction, so the float 3 prints as "3" and not "3.000000". Test
            // values must therefore be whole numbers to be told apart.
            line += " " + std::to_string(static_cast<int>(f));
        }
        for (float f : block.b) {
            line += " " + std::to_string(static_cast<int>(f));
        }
        received.push_back(line);
        // A queued message answered with nonzero would stay queued.
        return line.compare(0, 5, "Send ") == 0 ? 5 : 0;
    }
    // The bound messaging functions take the 64-bit id as two 32-bit halves, low half first.
    uint32_t Low() const { return static_cast<uint32_t>(GetId()); }
    uint32_t High() const { return static_cast<uint32_t>(GetId() >> 32); }
    std::vector<std::string> received;
};

}  // namespace

// Builds the expected list of names, looks each one up in the loaded library and compares the
// variable's content with the engine function. Names the library does not export are collected as
// the log lines they should have caused, then compared with what the maps really logged.
TEST(CApiBindingTest, EveryExportedNameIsBoundAndEachLeftOutOneLogsOnceInMapOrder) {
    BoundLibrary library;
    ASSERT_TRUE(library.loaded);
    std::vector<MappedName> names = ScriptLibraryTest::TransformGroupNames();
    ASSERT_EQ(names.size(), 55u);
    const std::vector<MappedName> second = ScriptLibraryTest::ScriptComponentNames();
    ASSERT_EQ(second.size(), 26u);
    // These positions pin the order of the list, so an entry added or dropped before index 13
    // shows up here as a shift and not only as a changed count.
    EXPECT_STREQ(second[0].name, "ENG_CAPI_ScriptComponentPropertyScript_GetScript");
    EXPECT_STREQ(second[13].name, "ENG_CAPI_QXInterface_GetProjectPath");
    EXPECT_STREQ(second[14].name, "ENG_CAPI_DeviceInput_GetHMDOrientation");
    // Appended second because the constructor runs the transform map before the script map, and
    // the log is compared in that order.
    names.insert(names.end(), second.begin(), second.end());

    // RTLD_NOLOAD returns a handle only if the library is already in the process. The lookups
    // therefore read the same copy the maps wrote to, and a null handle means it is not loaded.
    void* handle = dlopen(library.project.LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    std::vector<std::string> leftOut;
    for (const MappedName& entry : names) {
        void* variable = dlsym(handle, entry.name);
        // A null symbol means the library does not export the name. The text is built exactly as
        // the map logs it, so the two lists can be compared directly.
        if (variable == nullptr) {
            leftOut.push_back(std::string("QX_INTERFACE_MAP_VAR Failed func=") + entry.name);
            continue;
        }
        // The exported symbol is a function pointer variable, so dlsym gives the address of the
        // pointer. One dereference yields the function it was bound to.
        EXPECT_EQ(*static_cast<void (**)()>(variable), entry.engine) << entry.name;
    }
    // Gives back the reference the dlopen above took, which RTLD_NOLOAD counts too.
    dlclose(handle);
    // Fixes which names are missing, so that an export lost by accident fails the test instead of
    // just moving into both lists.
    EXPECT_EQ(leftOut,
              (std::vector<std::string>{
                  "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_TransformGroupPropertyTransform_SetSortType",
                  "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_TransformGroup_ViewRear",
                  "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_Debugger_MsgBox",
                  "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_DeviceInput_SetVibration",
              }));
    // Comparing whole lists also catches a line logged twice, an unexpected extra line and a wrong
    // order.
    EXPECT_EQ(library.missLines, leftOut);
}

// Sends one message by each of the four ways and checks when it arrives and with which values. A
// fake clock decides what is due, so no real time has to pass.
TEST(CApiBindingTest, MessagingThroughTheBoundVariablesCarriesItsArguments) {
    BoundLibrary library;
    ASSERT_TRUE(library.loaded);
    LibraryView view(library.project.LibraryFile());
    // A name the library leaves out is a null member of the view, and the call below would
    // dereference it.
    ASSERT_NE(view.ENG_CAPI_ComponentBase_SendMessage, nullptr);
    ComponentTest::FakeClock clock;
    Tovra::Component::MessageDelivery& delivery = Tovra::Component::MessageDelivery::Instance();
    // The delivery object is shared by the whole process while the clock is local to this test, so
    // the clock must be taken out again before the test ends.
    delivery.SetClock(&clock);
    MessageRecorder target;
    // Eight different numbers, so swapped vectors or components would change the recorded line.
    const QXVector4 a{1, 2, 3, 4};
    const QXVector4 b{5, 6, 7, 8};
    // The view holds pointers to the library's variables, hence the dereference before each call.
    // A sent message runs the handler before returning: the 5 is the handler's own answer, and the
    // line is already recorded.
    EXPECT_EQ((*view.ENG_CAPI_ComponentBase_SendMessage)(target.Low(), target.High(), u"Send", 11, a, b), 5);
    EXPECT_EQ(target.received, std::vector<std::string>{"Send 11 1 2 3 4 5 6 7 8"});
    target.received.clear();
    // A posted message is only queued, so the result is 0 and not an answer from the handler.
    EXPECT_EQ((*view.ENG_CAPI_ComponentBase_PostMessage)(target.Low(), target.High(), u"Post", 12, a, b), 0);
    EXPECT_EQ(
        (*view.ENG_CAPI_ComponentBase_TimedMessage)(target.Low(), target.High(), u"Timed", 2.0, 13, a, b), 0);
    // The vectors are passed in reverse order, so this message must read "Periodic 14 5 6 7 8 1 2
    // 3 4" and cannot be mistaken for the timed one with another number.
    EXPECT_EQ((*view.ENG_CAPI_ComponentBase_PeriodicMessage)(target.Low(), target.High(), u"Periodic", 1.0, 1,
                                                             14, b, a),
              0);
    // None of the three queued messages may reach the target before Deliver runs.
    EXPECT_TRUE(target.received.empty());
    // The clock has not moved, so only the posted message is due. The timed and periodic ones stay
    // queued.
    delivery.Deliver();
    EXPECT_EQ(target.received, std::vector<std::string>{"Post 12 1 2 3 4 5 6 7 8"});
    // At 2.0 both waiting messages are due and each arrives once, the timed one first. The posted
    // line is still in the list because received was not cleared, and it must not appear a second
    // time.
    clock.now = 2.0;
    delivery.Deliver();
    EXPECT_EQ(target.received,
              (std::vector<std::string>{"Post 12 1 2 3 4 5 6 7 8", "Timed 13 1 2 3 4 5 6 7 8",
                                        "Periodic 14 5 6 7 8 1 2 3 4"}));
    // The clock is about to go out of scope, and the shared delivery object would otherwise keep a
    // dangling pointer to it.
    delivery.SetClock(nullptr);
}

// Writes known values straight into the engine's input state and reads them back through the
// library's variables, then checks the answers for an unknown device name, hand or trigger kind.
TEST(CApiBindingTest, HeadsetInputThroughTheBoundVariablesReachesTheState) {
    BoundLibrary library;
    ASSERT_TRUE(library.loaded);
    LibraryView view(library.project.LibraryFile());
    using Tovra::Renderer::DeviceInput;
    // The state is shared by the process, so it is cleared before use and again at the end,
    // leaving no readings behind for other tests.
    DeviceInput::ResetState();
    Tovra::Renderer::DeviceInputState& state = DeviceInput::GetState();
    // Neighbouring fields get different values, so a getter that reads the wrong field or the
    // wrong hand returns a visibly wrong number.
    state.headOrientation = Tovra::Math3D::Quaternion(0.5f, 0, 0, 0.5f);
    state.rawHeadOrientation = Tovra::Math3D::Quaternion(0, 0.5f, 0, 0.5f);
    state.headPosition = Tovra::Math3D::Vector3(1, 2, 3);
    state.rawHeadPosition = Tovra::Math3D::Vector3(4, 5, 6);
    state.headStatus = 7;
    // The arrays count hands from 0 while the bound functions count from 1: hand 2 reads index 1,
    // and hand 1 reads index 0.
    state.handOrientation[1] = Tovra::Math3D::Quaternion(0, 0, 1, 0);
    state.handPosition[0] = Tovra::Math3D::Vector3(8, 9, 10);
    state.handStatus[1] = 3;
    state.inputTime = 12.5;
    state.buttons = 0x11;
    state.touches = 0x22;
    state.controllerType = 3;
    state.indexTrigger[1] = 0.75f;
    state.indexTriggerNoDeadzone[1] = 0.7f;
    state.handTrigger[0] = 0.25f;
    state.thumbstick[0] = Tovra::Math3D::Vector2(0.5f, -0.5f);
    state.thumbstickNoDeadzone[0] = Tovra::Math3D::Vector2(0.4f, -0.4f);

    const char16_t* device = u"Oculus";
    // The second argument selects the reading: 0 gives the plain head orientation and 1 the raw
    // one.
    const QXQuaternion head = (*view.ENG_CAPI_DeviceInput_GetHMDOrientation)(device, 0);
    EXPECT_EQ(std::vector<float>({head.x, head.y, head.z, head.w}), std::vector<float>({0.5f, 0, 0, 0.5f}));
    const QXQuaternion rawHead = (*view.ENG_CAPI_DeviceInput_GetHMDOrientation)(device, 1);
    EXPECT_EQ(rawHead.y, 0.5f);
    // Here 2 selects the raw position, giving 4, 5, 6 instead of the plain 1, 2, 3.
    const QXVector3 rawPosition = (*view.ENG_CAPI_DeviceInput_GetHMDPosition)(device, 2);
    EXPECT_EQ(std::vector<float>({rawPosition.x, rawPosition.y, rawPosition.z}),
              std::vector<float>({4, 5, 6}));
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetHMDStatus)(device), 7);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetHandOrientation)(device, 2).z, 1.0f);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetHandPosition)(device, 1).y, 9.0f);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetHandStatus)(device, 2), 3);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetInputTime)(device), 12.5);
    // Selector 1 returns the touches, 0x22, and not the buttons, 0x11.
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetInputInfo)(device, 1), 0x22);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetControllerType)(device), 3);
    // A set flag picks the first reading of the kind, a clear one the second.
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetTrigger)(device, 2, 1, 1), 0.75f);
    // The arguments after the device are hand, flag and kind. Kind 1 is the index trigger and kind
    // 0 the hand trigger, so (2, 0, 1) reads indexTriggerNoDeadzone[1], 0.7, and (1, 1, 0) on the
    // next line reads handTrigger[0], 0.25.
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetTrigger)(device, 2, 0, 1), 0.7f);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetTrigger)(device, 1, 1, 0), 0.25f);
    // Hand 1 with a clear flag reads thumbstickNoDeadzone[0]. The state holds two components, and
    // the third one returned is 0.
    const QXVector3 stick = (*view.ENG_CAPI_DeviceInput_GetThumbStick)(device, 1, 0);
    EXPECT_EQ(std::vector<float>({stick.x, stick.y, stick.z}), std::vector<float>({0.4f, -0.4f, 0}));
    // Left out of the library on purpose: reached directly.
    EXPECT_EQ(view.ENG_CAPI_DeviceInput_SetVibration, nullptr);
    // Hand 2 writes index 1 of both vibration arrays, following the same numbering from 1 as the
    // getters.
    ENG_CAPI_DeviceInput_SetVibration(device, 2, 160.0f, 0.5f);
    EXPECT_EQ(state.vibrationFrequency[1], 160.0f);
    EXPECT_EQ(state.vibrationAmplitude[1], 0.5f);

    // Any other name gives the default answers.
    const char16_t* other = u"oculus";
    // The name differs from the accepted one only in case, so the comparison is case-sensitive.
    // The default orientation is the identity rotation, 0, 0, 0, 1, and not all zeros.
    const QXQuaternion none = (*view.ENG_CAPI_DeviceInput_GetHMDOrientation)(other, 0);
    EXPECT_EQ(std::vector<float>({none.x, none.y, none.z, none.w}), std::vector<float>({0, 0, 0, 1}));
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetHMDStatus)(other), 0);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetInputTime)(other), -1.0);
    // A null device name is accepted and answered like an unknown one.
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetControllerType)(nullptr), 0);
    // With the right device name, a hand outside 1 and 2 gives -1, and so does a trigger kind
    // other than 0 and 1 on the next line.
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetHandStatus)(device, 3), -1);
    EXPECT_EQ((*view.ENG_CAPI_DeviceInput_GetTrigger)(device, 2, 1, 2), -1.0f);
    DeviceInput::ResetState();
}

// Runs the twelve maps in a fixed order and checks them against one flat list, in which a marker
// entry without an engine function opens each class.
TEST(CApiBindingTest, TheSceneClassMapsBindTheirNamesInListOrderAndLogEachLeftOutOne) {
    BoundLibrary library;
    ASSERT_TRUE(library.loaded);
    // A new log, separate from the one in the constructor, so only lines from the maps below are
    // compared.
    LibraryLog log;
    // The order of the maps must match the order of the classes in SceneClassNames, because the
    // missing names are compared as a sequence.
    for (void (*map)() :
         {&Tovra::Script::QXInterface::MapCamera, &Tovra::Script::QXInterface::MapWorld,
          &Tovra::Script::QXInterface::MapSound, &Tovra::Script::QXInterface::MapListener,
          &Tovra::Script::QXInterface::MapColorFilter, &Tovra::Script::QXInterface::MapAntiAliasing,
          &Tovra::Script::QXInterface::MapBloom, &Tovra::Script::QXInterface::MapBlur,
          &Tovra::Script::QXInterface::MapRigidMesh, &Tovra::Script::QXInterface::MapCube,
          &Tovra::Script::QXInterface::MapSphere, &Tovra::Script::QXInterface::MapLight}) {
        map();
    }

    // Each map's size, from the markers that start its class.
    std::vector<std::pair<std::string, int>> sizes;
    const std::vector<MappedName> names = ScriptLibraryTest::SceneClassNames();
    for (const MappedName& entry : names) {
        if (entry.engine == nullptr) {
            // Dropping the marker's first six characters leaves the class name, such as "Camera",
            // and its count starts at zero.
            sizes.emplace_back(std::string(entry.name).substr(6), 0);
        } else {
            // Counts toward the latest marker, so the list has to begin with one; back() on an
            // empty vector is undefined.
            ++sizes.back().second;
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<std::string, int>>{{"Camera", 73},
                                                               {"World", 17},
                                                               {"Sound", 30},
                                                               {"Listener", 6},
                                                               {"ColorFilter", 6},
                                                               {"AntiAliasing", 4},
                                                               {"Bloom", 20},
                                                               {"Blur", 10},
                                                               {"RigidMesh", 4},
                                                               {"Cube", 8},
                                                               {"Sphere", 12},
                                                               {"Light", 21}}));
    // Index 0 is the Camera marker, so the 73 Camera names fill indices 1 to 73. The last check
    // below is therefore the final Camera entry.
    EXPECT_STREQ(names[1].name, "ENG_CAPI_CameraPropertyCamera_GetAspectRatio");
    EXPECT_STREQ(names[61].name, "ENG_CAPI_Camera_PrepareInterface");
    EXPECT_STREQ(names[73].name, "ENG_CAPI_Camera_ScreenCoordToWorldCoord");

    void* handle = dlopen(library.project.LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    std::vector<std::string> leftOut;
    for (const MappedName& entry : names) {
        // Markers are not exported names; looking them up would add them to the missing ones.
        if (entry.engine == nullptr) {
            continue;
        }
        void* variable = dlsym(handle, entry.name);
        if (variable == nullptr) {
            leftOut.push_back(std::string("QX_INTERFACE_MAP_VAR Failed func=") + entry.name);
            continue;
        }
        EXPECT_EQ(*static_cast<void (**)()>(variable), entry.engine) << entry.name;
    }
    dlclose(handle);
    // One name each from five of the twelve classes, in the order the maps ran.
    EXPECT_EQ(leftOut, (std::vector<std::string>{
                           "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_Camera_Pan",
                           "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_WorldPropertyFog_SetFogMode",
                           "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_Sound_Resume",
                           "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_BlurPropertyBlur_GetGamma",
                           "QX_INTERFACE_MAP_VAR Failed func=ENG_CAPI_Light_GetLocalBox",
                       }));
    EXPECT_EQ(log.lines, leftOut);
}

// Checks the seven device maps as the scene test does, and also the order of names inside each
// group. The FDMComponent methods follow their own order and are compared as a list.
TEST(CApiBindingTest, TheDeviceMapsBindGroupsAndPropertiesInNameOrderThenTheFlightModelMethods) {
    BoundLibrary library;
    ASSERT_TRUE(library.loaded);
    LibraryLog log;
    for (void (*map)() :
         {&Tovra::Script::QXInterface::MapGestureComponent,
          &Tovra::Script::QXInterface::MapKinectImageComponent,
          &Tovra::Script::QXInterface::MapKinectSkeletonComponent,
          &Tovra::Script::QXInterface::MapNeuronComponent,
          &Tovra::Script::QXInterface::MapKinectAvatarComponent, &Tovra::Script::QXInterface::MapFDMComponent,
          &Tovra::Script::QXInterface::MapVRDeviceComponent}) {
        map();
    }

    std::vector<std::pair<std::string, int>> sizes;
    const std::vector<MappedName> names = ScriptLibraryTest::DeviceClassNames();
    std::vector<std::string> bound;
    for (const MappedName& entry : names) {
        if (entry.engine == nullptr) {
            sizes.emplace_back(std::string(entry.name).substr(6), 0);
        } else {
            ++sizes.back().second;
            // Nine characters are the length of "ENG_CAPI_", so what remains starts with the class
            // name.
            bound.emplace_back(std::string(entry.name).substr(9));
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<std::string, int>>{{"GestureComponent", 16},
                                                               {"KinectImageComponent", 14},
                                                               {"KinectSkeletonComponent", 56},
                                                               {"NeuronComponent", 4},
                                                               {"KinectAvatarComponent", 8},
                                                               {"FDMComponent", 7},
                                                               {"VRDeviceComponent", 2}}));
    // Within each group the property names ascend byte by byte, getter before setter.
    for (size_t i = 1; i < bound.size(); ++i) {
        const std::string& before = bound[i - 1];
        const std::string& after = bound[i];
        // The first underscore ends the class and group. In
        // "GestureComponentPropertyGBD_GetUseGBD" the three characters after it are "Get", and the
        // property "UseGBD" starts at cut + 4.
        const size_t cut = before.find('_');
        // FDMComponent names are plain methods without a getter or setter prefix, and two names
        // from different groups have no order between them, so both cases are skipped.
        if (before.compare(0, 13, "FDMComponent_") == 0 ||
            before.substr(0, cut) != after.substr(0, after.find('_'))) {
            continue;
        }
        const std::string beforeProperty = before.substr(cut + 4);
        const std::string afterProperty = after.substr(cut + 4);
        if (beforeProperty == afterProperty) {
            // Equal properties side by side must be the getter followed by its setter, which joins
            // to "GetSet". Two getters or a reversed pair would read differently.
            EXPECT_EQ(before.substr(cut + 1, 3) + after.substr(cut + 1, 3), "GetSet") << before;
        } else {
            // A new property must sort strictly after the last one, as "UseGBD" does after
            // "GestureGBD", and the name before it must be a setter, so no getter is left without
            // its partner.
            EXPECT_LT(beforeProperty, afterProperty) << before << " then " << after;
            EXPECT_EQ(before.substr(cut + 1, 3), "Set") << before;
        }
    }
    // Groups are in byte order too: PropertyGBD comes before PropertyGesture because an upper-case
    // B sorts before a lower-case e.
    const std::vector<std::string> firstGesture(bound.begin(), bound.begin() + 6);
    EXPECT_EQ(firstGesture,
              (std::vector<std::string>{
                  "GestureComponentPropertyGBD_GetGestureGBD", "GestureComponentPropertyGBD_SetGestureGBD",
                  "GestureComponentPropertyGBD_GetUseGBD", "GestureComponentPropertyGBD_SetUseGBD",
                  "GestureComponentPropertyGesture_GetConfidence",
                  "GestureComponentPropertyGesture_SetConfidence"}));
    // The list ends with seven FDMComponent methods and two VRDeviceComponent names, so the range
    // from nine before the end to two before the end is exactly the methods. They are not sorted:
    // Wind comes before UpdateParaSystem.
    const std::vector<std::string> flight(bound.end() - 9, bound.end() - 2);
    EXPECT_EQ(flight, (std::vector<std::string>{"FDMComponent_InitializeParaSystem", "FDMComponent_Wind",
                                                "FDMComponent_UpdateParaSystem", "FDMComponent_SkyDivingMode",
                                                "FDMComponent_ParaChuteMode", "FDMComponent_Wind_Alt_Init",
                                                "FDMComponent_Wind_Assitance"}));
    EXPECT_EQ(bound.back(), "VRDeviceComponentPropertyVRDevice_SetDeviceID");

    void* handle = dlopen(library.project.LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    std::vector<std::string> leftOut;
    for (const MappedName& entry : names) {
        if (entry.engine == nullptr) {
            continue;
        }
        void* variable = dlsym(handle, entry.name);
        if (variable == nullptr) {
            leftOut.push_back(std::string("QX_INTERFACE_MAP_VAR Failed func=") + entry.name);
            continue;
        }
        EXPECT_EQ(*static_cast<void (**)()>(variable), entry.engine) << entry.name;
    }
    dlclose(handle);
    // The two literals join into a single line, so exactly one name is expected to be missing.
    EXPECT_EQ(leftOut, (std::vector<std::string>{
                           "QX_INTERFACE_MAP_VAR Failed "
                           "func=ENG_CAPI_KinectAvatarComponentPropertyKinectAvatar_SetAvatarPartName"}));
    EXPECT_EQ(log.lines, leftOut);
}
