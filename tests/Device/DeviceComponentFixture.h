#pragma once
// The fixture of the device component tests: the shared devicedb, every device class registered,
// a fresh render context and a running World, the simulated plug-in reset, and helpers that
// build canned replies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Device/Client/VRDIClientLoader.h"
#include "Device/DeviceTestSupport.h"
#include "Device/Kinect/GestureComponent.h"
#include "Device/Kinect/KinectAvatarComponent.h"
#include "Device/Kinect/KinectImageComponent.h"
#include "Device/Kinect/KinectSkeletonComponent.h"
#include "Device/Message/VRMessage.h"
#include "Device/Motion/FDMComponent.h"
#include "Device/Motion/MotionDeviceComponent.h"
#include "Device/Motion/NeuronComponent.h"
#include "Device/VRDeviceComponent.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "Scene/WorldTestSupport.h"
#include "foundation/RuntimeContext.h"
#include "render/Context.h"

namespace DeviceTest {

using Tovra::BasicType::InternString;
using Tovra::Message::VRMessage;
using VRMessagePtr = std::unique_ptr<VRMessage>;

inline void RegisterDeviceClasses() {
    using namespace Tovra::Device;
    struct Row {
        const char* name;
        Tovra::Component::ComponentBase* (*create)();
        bool (*isKindOf)(InternString);
    } rows[] = {
        {"VRDeviceComponent", &VRDeviceComponent::Create, &VRDeviceComponent::IsKindOfClass},
        {"KinectSkeletonComponent", &KinectSkeletonComponent::Create,
         &KinectSkeletonComponent::IsKindOfClass},
        {"KinectImageComponent", &KinectImageComponent::Create, &KinectImageComponent::IsKindOfClass},
        {"MotionDeviceComponent", &MotionDeviceComponent::Create, &MotionDeviceComponent::IsKindOfClass},
        {"GestureComponent", &GestureComponent::Create, &GestureComponent::IsKindOfClass},
        {"NeuronComponent", &NeuronComponent::Create, &NeuronComponent::IsKindOfClass},
        {"KinectAvatarComponent", &KinectAvatarComponent::Create, &KinectAvatarComponent::IsKindOfClass},
        {"FDMComponent", &FDMComponent::Create, &FDMComponent::IsKindOfClass},
    };
    for (const Row& row : rows)
        Tovra::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            InternString(row.name), row.create, row.isKindOf, InternString("VRDevice"));
}

class DeviceComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedDeviceTree::Get().UseDatabase();
        RegisterDeviceClasses();
        Tovra::Resource::ResourceVRDIClientPool::kind.Install(nullptr, nullptr);
        Tovra::Client::VRDIClientLoader::Install();
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        scene.reset(new WorldTest::WorldScene);
        scene->world->editMode = false;
        // The first load of the plug-in in the process must be a client's, with the plug-in's
        // folder current (the client tests read that folder): the tests' own handle comes second.
        {
            Tovra::Device::VRDeviceComponent first;
            first.deviceProperty.deviceId.value = "SIM-OK";
            first.OpenDevice();
            Plugin().reset();
        }
    }
    void TearDown() override {
        scene.reset();
        Tovra::Context::Context::DestroyAll();
        Tovra::Resource::ResourceVRDIClientPool::kind.Install(nullptr, nullptr);
    }

    static SimulatedPlugin& Plugin() { return SharedDeviceTree::Get().Simulated(); }
    // The property groups every device component has before its own.
    static int BaseGroupCount() { return Tovra::Device::VRDeviceComponent().GetOwnPropertyGroupCount(); }

    // A component of that class in a child container of the running scene (with its own
    // TransformGroup unless bare), its device id set to the simulated device.
    template <class T>
    T* Add(const char* className, bool bare = false, const char* deviceId = "SIM-OK") {
        Tovra::Component::Container* holder = nullptr;
        if (bare) {
            holder = new Tovra::Component::Container;
            scene->root->AppendChild(holder);
        } else {
            holder = scene->Child();
        }
        T* device = static_cast<T*>(holder->CreateComponent(InternString(className)));
        device->deviceProperty.deviceId.value = deviceId;
        return device;
    }

    // A reply that answers every request of that name, until changed.
    static void Reply(const char* requestName, const VRMessage& reply) {
        Plugin().setReply(requestName, &reply);
    }
    static void ReplyEmpty(const char* requestName) {
        VRMessage empty;
        Reply(requestName, empty);
    }

    std::unique_ptr<WorldTest::WorldScene> scene;
};

}  // namespace DeviceTest
