// The records of the device components: each saves and reloads its device id, its groups' values
// (the first and the last of its same-named groups each their own) and its id; a newer record fails
// naming the class's source; the flight-model component writes the plain component record.
#include <gtest/gtest.h>

#include <functional>

#include "Device/DeviceComponentFixture.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "support/StoredIds.h"

using Tovra::Component::ComponentBase;
using Tovra::Device::VRDeviceComponent;
using Tovra::FileIO::Archive;
using Tovra::FileIO::MemFile;
namespace Device = Tovra::Device;

namespace {

// One device class in the table. The source is the name that the class puts into its load errors,
// and make is called once for the saved and once for the loaded object, so the two share nothing
// but the record.
struct RecordCase {
    const char* source;
    std::function<VRDeviceComponent*()> make;
    // Sets a value of the class's own groups on the saved object, checks it on the loaded one.
    std::function<void(VRDeviceComponent&)> set;
    std::function<bool(VRDeviceComponent&)> check;
};

// The returned function creates a new T on each call and hands it over as a VRDeviceComponent
// pointer; the caller must delete it.
template <class T>
std::function<VRDeviceComponent*()> Maker() {
    return [] { return new T; };
}

// FDMComponent is not in the list, as its record has the plain component layout and is covered by
// a test of its own.
std::vector<RecordCase> Cases() {
    return {
        {"Device\\KinectSkeletonComponent", Maker<Device::KinectSkeletonComponent>(),
         [](VRDeviceComponent& c) {
             // The cast is valid because a row's set and check are given only objects from the
             // same row's make. The rows below rely on this too.
             auto& bodies = static_cast<Device::KinectSkeletonComponent&>(c).bodies;
             // The two groups share a name, so they get different values. If both were loaded into
             // the first match, bodies[0] would end up with 2 instead of 3.
             bodies[0].leftHand.value = 3;
             bodies[5].leftHand.value = 2;
         },
         [](VRDeviceComponent& c) {
             auto& bodies = static_cast<Device::KinectSkeletonComponent&>(c).bodies;
             return bodies[0].leftHand.value == 3 && bodies[5].leftHand.value == 2;
         }},
        {"Device\\KinectImageComponent", Maker<Device::KinectImageComponent>(),
         [](VRDeviceComponent& c) {
             auto& image = static_cast<Device::KinectImageComponent&>(c).image;
             image.imageType.value = Device::TypeKinectImageType::Depth;
             // 0.75 has an exact binary form, so the check may compare with == after the reload.
             image.redHigh.value = 0.75f;
         },
         [](VRDeviceComponent& c) {
             auto& image = static_cast<Device::KinectImageComponent&>(c).image;
             return image.imageType.value == Device::TypeKinectImageType::Depth &&
                    image.redHigh.value == 0.75f;
         }},
        {"Device\\KinectAvatarComponent", Maker<Device::KinectAvatarComponent>(),
         [](VRDeviceComponent& c) {
             auto& parts = static_cast<Device::KinectAvatarComponent&>(c).parts;
             parts[0].partName.value = "Root";
             parts[24].partName.value = "Thumb";
         },
         [](VRDeviceComponent& c) {
             auto& parts = static_cast<Device::KinectAvatarComponent&>(c).parts;
             // Wrapped in std::string to compare the characters; == on the bare pointers would
             // compare addresses.
             return std::string(parts[0].partName.value.GetText()) == "Root" &&
                    std::string(parts[24].partName.value.GetText()) == "Thumb";
         }},
        {"Device\\GestureComponent", Maker<Device::GestureComponent>(),
         [](VRDeviceComponent& c) {
             auto& gesture = static_cast<Device::GestureComponent&>(c);
             // Set next to the person groups, so the record must carry both the single group and
             // the repeated ones.
             gesture.gbd.useGBD.value = true;
             gesture.persons[0].gestureType.value = 4;
             gesture.persons[5].gestureType.value = 6;
         },
         [](VRDeviceComponent& c) {
             auto& gesture = static_cast<Device::GestureComponent&>(c);
             return gesture.gbd.useGBD.value && gesture.persons[0].gestureType.value == 4 &&
                    gesture.persons[5].gestureType.value == 6;
         }},
        {"Device\\MotionDeviceComponent", Maker<Device::MotionDeviceComponent>(), [](VRDeviceComponent&) {},
         [](VRDeviceComponent&) { return true; }},
        {"Device\\NeuronComponent", Maker<Device::NeuronComponent>(),
         [](VRDeviceComponent& c) {
             auto& bones = static_cast<Device::NeuronComponent&>(c).bones;
             bones[0].bonePos.value = Tovra::Math3D::Vector3(1, 2, 3);
             bones[58].bonePos.value = Tovra::Math3D::Vector3(4, 5, 6);
         },
         [](VRDeviceComponent& c) {
             auto& bones = static_cast<Device::NeuronComponent&>(c).bones;
             return bones[0].bonePos.value == Tovra::Math3D::Vector3(1, 2, 3) &&
                    bones[58].bonePos.value == Tovra::Math3D::Vector3(4, 5, 6);
         }},
    };
}

// Adds just a suite name to the fixture, whose SetUp registers the device classes and prepares the
// context before each test.
class DeviceRecordTest : public DeviceTest::DeviceComponentTest {};

TEST_F(DeviceRecordTest, EachDeviceClassSavesAndReloads) {
    for (const RecordCase& c : Cases()) {
        std::unique_ptr<VRDeviceComponent> saved(c.make());
        saved->deviceProperty.deviceId.value = "SIM-RECORD";
        // The MotionDeviceComponent row sets nothing here, so for that class the versions, the
        // device id and the component id are what is tested.
        c.set(*saved);
        // Declared outside the block below because the bytes must outlive the archive that writes
        // them.
        MemFile memory;
        {
            Archive ar(&memory);
            ASSERT_TRUE(saved->Save(ar)) << c.source;
        }
        memory.Rewind();
        uint16_t versions[2] = {0, 0};
        // Peeks at the first four bytes as two 16-bit numbers: the version of the class itself,
        // then that of VRDeviceComponent.
        memory.Read(versions, 4);
        EXPECT_EQ(versions[0], 1) << c.source;
        EXPECT_EQ(versions[1], 1) << c.source << ": the device component's own version follows";
        // The peek moved the position past the versions, and Load has to start at the first of
        // them.
        memory.Rewind();
        // Fetched from the saved component before the load; the loaded one must report this same
        // id.
        const uint64_t storedId = TestSupport::FreeStoredId(*saved);
        std::unique_ptr<VRDeviceComponent> loaded(c.make());
        Archive ar(&memory);
        ASSERT_TRUE(loaded->Load(ar)) << c.source << ": " << ar.GetErrorText().GetText();
        EXPECT_STREQ(loaded->deviceProperty.deviceId.value.GetText(), "SIM-RECORD") << c.source;
        EXPECT_EQ(loaded->GetId(), storedId) << c.source;
        EXPECT_TRUE(c.check(*loaded)) << c.source;
    }
}

TEST_F(DeviceRecordTest, ANewerRecordFailsNamingItsSource) {
    for (const RecordCase& c : Cases()) {
        MemFile memory;
        // One above the version 1 that these classes write. The record ends after these two bytes,
        // so Load has nothing else to go by.
        const uint16_t version = 2;
        memory.Write(&version, 2);
        memory.Rewind();
        std::unique_ptr<VRDeviceComponent> loaded(c.make());
        Archive ar(&memory);
        EXPECT_FALSE(loaded->Load(ar)) << c.source;
        // A false result alone could come from any failed read. The text must also hold, for
        // example, "Program Device\GestureComponent Line", so an error reported under another
        // class's name does not pass; the number after "Line" is left open.
        EXPECT_NE(std::string(ar.GetErrorText().GetText()).find(std::string("Program ") + c.source + " Line"),
                  std::string::npos)
            << ar.GetErrorText().GetText();
    }
}

TEST_F(DeviceRecordTest, TheFlightModelWritesThePlainComponentRecord) {
    Device::FDMComponent saved;
    MemFile memory;
    {
        Archive ar(&memory);
        ASSERT_TRUE(saved.Save(ar));
    }
    MemFile plainMemory;
    {
        Tovra::Component::ContainerComponent plain;
        Archive ar(&plainMemory);
        ASSERT_TRUE(plain.Save(ar));
    }
    // Compares sizes and not bytes, since each record carries its own component's id. A single
    // field added to the flight model's record would make it longer and fail here.
    EXPECT_EQ(memory.GetSize(), plainMemory.GetSize());
    memory.Rewind();
    const uint64_t storedId = TestSupport::FreeStoredId(saved);
    Device::FDMComponent loaded;
    Archive ar(&memory);
    // Equal size does not show that the record can be read, so it is also loaded into a second
    // FDMComponent, which must take over the stored id.
    ASSERT_TRUE(loaded.Load(ar)) << ar.GetErrorText().GetText();
    EXPECT_EQ(loaded.GetId(), storedId);
}

}  // namespace
