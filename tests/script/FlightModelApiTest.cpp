// The seven flight-model functions against the stand-in library: every value arrives in its place
// with its own type and the library's int comes back; -1 for another class's id, a missing library
// or a missing entry point.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "Device/DeviceComponentFixture.h"
#include "foundation/DefaultFolders.h"
#include "script/QXInterfaceApi.h"

namespace FlightModelApiCases {

using Tovra::Device::FDMComponent;

// One call's arguments as the stand-in records them: 'f' or 'i' per value, and its 32 bits.
struct Arguments {
    std::string kinds;
    // Floats are kept as their raw bits, so comparing two records is an exact integer comparison
    // for both kinds.
    std::vector<uint32_t> bits;

    // Distinct values per place, so a swap or a lost value changes the record.
    float F() {
        // The size is read before the push, so it is the place of this value: place 0 gives 0.5,
        // place 1 gives 1.75, place 2 gives 3.0. All are multiples of 0.25 and exact in a float.
        const float value = 0.5f + static_cast<float>(bits.size()) * 1.25f;
        uint32_t raw = 0;
        std::memcpy(&raw, &value, sizeof(raw));
        kinds += 'f';
        bits.push_back(raw);
        return value;
    }
    int32_t I() {
        // The place is counted across both kinds, so an int after three floats is at place 3 and
        // becomes -7 + 3 * 1000003 = 3000002. Place 0 gives a negative value, which also tests the
        // sign.
        const int32_t value = -7 + static_cast<int32_t>(bits.size()) * 1000003;
        kinds += 'i';
        bits.push_back(static_cast<uint32_t>(value));
        return value;
    }
    // The stand-in's checksum of these values.
    int32_t Sum() const {
        // The sum is unsigned so that overflow wraps in a defined way. For the bits {1, 2} it runs
        // 0 * 31 + 1 = 1, then 1 * 31 + 2 = 33.
        uint32_t sum = 0;
        for (uint32_t b : bits) {
            sum = sum * 31u + b;
        }
        // Clearing the top bit keeps the checksum from ever being negative, so a real answer can't
        // be mistaken for the failure value -1.
        return static_cast<int32_t>(sum & 0x7FFFFFFF);
    }
};

// The flight-model component of the running scene, with or without the stand-in library in the
// program folder's "devicedb/3DI.0.9".
class FlightModelApiTest : public DeviceTest::DeviceComponentTest {
protected:
    void SetUp() override {
        DeviceTest::SharedDeviceTree::Get().UseFolders();
        DeviceComponentTest::SetUp();
        // copy_file() does not create missing folders, so Install() depends on this one being
        // there.
        std::filesystem::create_directories(folder);
    }
    // The library file has to go after each test: the folder is shared, and the test without a
    // library expects to find none. Removing a file that isn't there is no error, so tests that
    // never called Install() can end here too.
    void TearDown() override {
        std::filesystem::remove(library);
        DeviceComponentTest::TearDown();
        Tovra::FileIO::DefaultFolders::SetSource(
            std::unique_ptr<Tovra::FileIO::OsFolderSource>(new Tovra::FileIO::EnvironmentFolderSource));
    }
    // Call this before Create(). The tests expect the component's module to be set right after
    // creation when the file is in place, and null when it is not.
    void Install() {
        std::filesystem::copy_file(Tovra::FileIO::Os::GetExecutableFolder() + "/flightmodel/3DIFDM.so",
                                   library, std::filesystem::copy_options::overwrite_existing);
    }
    // The cast is unchecked, so the class name and the type must stay in step. The component
    // belongs to the scene object; the caller does not delete it.
    FDMComponent* Create() {
        return static_cast<FDMComponent*>(
            scene->Child()->CreateComponent(DeviceTest::InternString("FDMComponent")));
    }
    // What the stand-in recorded of the last call.
    static Arguments Recorded(FDMComponent* flight, std::string* name) {
        // The symbols are looked up through the component's own module handle, so the record read
        // is that of the very library copy the component calls.
        auto lastName = reinterpret_cast<const char* (*)()>(
            Tovra::Platform::FindSymbol(flight->module, "FlightModelStubLastName"));
        auto count = reinterpret_cast<int (*)()>(
            Tovra::Platform::FindSymbol(flight->module, "FlightModelStubArgumentCount"));
        auto argument = reinterpret_cast<uint32_t (*)(int)>(
            Tovra::Platform::FindSymbol(flight->module, "FlightModelStubArgument"));
        Arguments recorded;
        // If one of the reading functions is missing, the record stays empty and the name is left
        // as it was; the callers' comparisons then fail instead of a null pointer being called.
        if (!lastName || !count || !argument) {
            return recorded;
        }
        *name = lastName();
        for (int i = 0; i < count(); ++i) {
            recorded.bits.push_back(argument(i));
        }
        return recorded;
    }

    const std::string folder = DeviceTest::SharedDeviceTree::Get().devicedb + "/3DI.0.9";
    // Built from the folder above, so it must stay declared after it: members are initialised in
    // order of declaration.
    const std::string library = folder + "/3DIFDM.so";
};

// Each function called with values made in its own order of kinds; "result" is its answer.
struct FlightCall {
    const char* entryPoint;
    const char* kinds;
    // A plain function pointer, which lambdas without captures convert to. The two numbers are the
    // low and high half of the component's id; the record passed in must be empty if its places
    // are to match the kinds above.
    int32_t (*call)(uint32_t lo, uint32_t hi, Arguments& a);
};

// The arguments are made in the order written: a braced list evaluates left to right.
const FlightCall kFlightCalls[] = {
    {"_InitializeParaSystem", "fffiiiffffffiiiiiiiiii",
     [](uint32_t lo, uint32_t hi, Arguments& a) {
         // The values are made into arrays first because C++ leaves the order in which function
         // arguments are evaluated open. Making them inside the call could give the places in
         // another order than the parameters.
         const float f[3] = {a.F(), a.F(), a.F()};
         const int32_t i[3] = {a.I(), a.I(), a.I()};
         const float g[6] = {a.F(), a.F(), a.F(), a.F(), a.F(), a.F()};
         const int32_t j[10] = {a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I()};
         return ENG_CAPI_FDMComponent_InitializeParaSystem(lo, hi, f[0], f[1], f[2], i[0], i[1], i[2], g[0],
                                                           g[1], g[2], g[3], g[4], g[5], j[0], j[1], j[2],
                                                           j[3], j[4], j[5], j[6], j[7], j[8], j[9]);
     }},
    {"_Wind", "fffffiiffii",
     [](uint32_t lo, uint32_t hi, Arguments& a) {
         // A new array starts wherever the kind changes: five floats, two ints, two floats, two
         // ints, eleven values in all.
         const float f[5] = {a.F(), a.F(), a.F(), a.F(), a.F()};
         const int32_t i[2] = {a.I(), a.I()};
         const float g[2] = {a.F(), a.F()};
         const int32_t j[2] = {a.I(), a.I()};
         return ENG_CAPI_FDMComponent_Wind(lo, hi, f[0], f[1], f[2], f[3], f[4], i[0], i[1], g[0], g[1], j[0],
                                           j[1]);
     }},
    {"_UpdateParaSystem", "fffffffifffffffiiiiiiiiii",
     [](uint32_t lo, uint32_t hi, Arguments& a) {
         const float f[7] = {a.F(), a.F(), a.F(), a.F(), a.F(), a.F(), a.F()};
         const int32_t i = a.I();
         const float g[7] = {a.F(), a.F(), a.F(), a.F(), a.F(), a.F(), a.F()};
         const int32_t j[10] = {a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I()};
         return ENG_CAPI_FDMComponent_UpdateParaSystem(lo, hi, f[0], f[1], f[2], f[3], f[4], f[5], f[6], i,
                                                       g[0], g[1], g[2], g[3], g[4], g[5], g[6], j[0], j[1],
                                                       j[2], j[3], j[4], j[5], j[6], j[7], j[8], j[9]);
     }},
    {"_SkyDivingMode", "fffffffifiiiiiiiiii",
     [](uint32_t lo, uint32_t hi, Arguments& a) {
         const float f[7] = {a.F(), a.F(), a.F(), a.F(), a.F(), a.F(), a.F()};
         const int32_t i = a.I();
         // A single float between ints, at place 8, so its value is 0.5 + 8 * 1.25 = 10.5.
         const float g = a.F();
         const int32_t j[10] = {a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I()};
         return ENG_CAPI_FDMComponent_SkyDivingMode(lo, hi, f[0], f[1], f[2], f[3], f[4], f[5], f[6], i, g,
                                                    j[0], j[1], j[2], j[3], j[4], j[5], j[6], j[7], j[8],
                                                    j[9]);
     }},
    {"_ParaChuteMode", "ffffffffffffffiiiiiiiiii",
     [](uint32_t lo, uint32_t hi, Arguments& a) {
         // Fourteen floats are more than the eight float registers of the usual 64-bit Linux
         // calling conventions, so this call also covers floats passed on the stack. The last one
         // is 0.5 + 13 * 1.25 = 16.75.
         const float f[14] = {a.F(), a.F(), a.F(), a.F(), a.F(), a.F(), a.F(),
                              a.F(), a.F(), a.F(), a.F(), a.F(), a.F(), a.F()};
         const int32_t j[10] = {a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I(), a.I()};
         return ENG_CAPI_FDMComponent_ParaChuteMode(lo, hi, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                                                    f[8], f[9], f[10], f[11], f[12], f[13], j[0], j[1], j[2],
                                                    j[3], j[4], j[5], j[6], j[7], j[8], j[9]);
     }},
    {"_Wind_Alt_Init", "iiii",
     [](uint32_t lo, uint32_t hi, Arguments& a) {
         const int32_t j[4] = {a.I(), a.I(), a.I(), a.I()};
         return ENG_CAPI_FDMComponent_Wind_Alt_Init(lo, hi, j[0], j[1], j[2], j[3]);
     }},
    {"_Wind_Assitance", "fii",
     [](uint32_t lo, uint32_t hi, Arguments& a) {
         const float f = a.F();
         const int32_t j[2] = {a.I(), a.I()};
         return ENG_CAPI_FDMComponent_Wind_Assitance(lo, hi, f, j[0], j[1]);
     }},
};

}  // namespace FlightModelApiCases

using FlightModelApiCases::Arguments;
using FlightModelApiCases::FlightModelApiTest;
using FlightModelApiCases::kFlightCalls;

// Runs the whole table against an installed library and compares three things per call: the name
// reached, the bits received and the checksum returned. Afterwards one function pointer is cleared
// to play a missing entry point.
TEST_F(FlightModelApiTest, EachFunctionPassesEveryValueInOrderAndTypeAndAnswersTheLibrarysInt) {
    Install();
    Tovra::Device::FDMComponent* flight = Create();
    ASSERT_NE(flight->module, nullptr);
    const uint32_t lo = static_cast<uint32_t>(flight->GetId());
    const uint32_t hi = static_cast<uint32_t>(flight->GetId() >> 32);
    // A second check on the table, in the same order: 22 is 3 + 3 + 6 + 10 for the first entry. A
    // new table entry needs its count here, at the same index.
    const size_t counts[] = {22, 11, 25, 19, 24, 4, 3};
    DeviceTest::DeviceLogCapture log;
    for (size_t c = 0; c < std::size(kFlightCalls); ++c) {
        const auto& call = kFlightCalls[c];
        // A fresh record for each call, so the places and therefore the values start again from 0.
        Arguments sent;
        const int32_t result = call.call(lo, hi, sent);
        ASSERT_EQ(sent.kinds, call.kinds) << call.entryPoint;
        ASSERT_EQ(sent.bits.size(), counts[c]) << call.entryPoint;
        std::string name;
        const Arguments received = FlightModelApiTest::Recorded(flight, &name);
        EXPECT_EQ(name, call.entryPoint);
        EXPECT_EQ(received.bits, sent.bits) << call.entryPoint;
        EXPECT_EQ(result, sent.Sum()) << call.entryPoint;
        EXPECT_NE(result, -1) << call.entryPoint;
    }
    EXPECT_TRUE(log.lines.empty());

    // A missing export of a present library: nothing is called.
    flight->windAltInit = nullptr;
    Arguments before;
    // Entry 6 is "_Wind_Assitance" with three values, which leaves a known record behind. Entry 5
    // is "_Wind_Alt_Init", the function whose pointer was just cleared; had it reached the
    // library, the record would hold four values.
    kFlightCalls[6].call(lo, hi, before);
    Arguments again;
    EXPECT_EQ(kFlightCalls[5].call(lo, hi, again), -1);
    std::string name;
    EXPECT_EQ(FlightModelApiTest::Recorded(flight, &name).bits, before.bits)
        << "the last call stays the record";
    EXPECT_EQ(name, "_Wind_Assitance");
}

// The skeleton's id is a real one in the same scene, so what is refused is the class, not an
// unknown number. The zero id is tried as well.
TEST_F(FlightModelApiTest, AnotherClassesIdAnswersMinusOneAndLogsNothing) {
    Install();
    Tovra::Device::FDMComponent* flight = Create();
    ASSERT_NE(flight->module, nullptr);
    auto* skeleton = Add<Tovra::Device::KinectSkeletonComponent>("KinectSkeletonComponent");
    // A call of the library's own, so a later one would show in the record.
    ASSERT_NE(flight->windAssitance, nullptr);
    flight->windAssitance(1.5f, 2, 3);
    DeviceTest::DeviceLogCapture log;
    const uint32_t lo = static_cast<uint32_t>(skeleton->GetId());
    const uint32_t hi = static_cast<uint32_t>(skeleton->GetId() >> 32);
    EXPECT_EQ(ENG_CAPI_FDMComponent_Wind_Alt_Init(lo, hi, 1, 2, 3, 4), -1);
    for (const auto& call : kFlightCalls) {
        Arguments unused;
        EXPECT_EQ(call.call(lo, hi, unused), -1) << call.entryPoint;
        // The record goes on growing from the call before, so these values differ from the first
        // ones. That doesn't matter here, as nothing compares them.
        EXPECT_EQ(call.call(0, 0, unused), -1) << call.entryPoint;
    }
    std::string name;
    const Arguments recorded = FlightModelApiTest::Recorded(flight, &name);
    EXPECT_EQ(name, "_Wind_Assitance") << "the library was not called again";
    // 0x3FC00000 is 1.5f as raw bits; together with 2 and 3 this is exactly the direct call made
    // above.
    EXPECT_EQ(recorded.bits, (std::vector<uint32_t>{0x3FC00000u, 2u, 3u}));
    EXPECT_TRUE(log.lines.empty());
}

// Install() is left out on purpose, so this depends on TearDown() having removed the file of any
// earlier test. The component is still created and its id is valid; only the module is null.
TEST_F(FlightModelApiTest, WithoutTheLibraryEveryFunctionAnswersMinusOne) {
    Tovra::Device::FDMComponent* flight = Create();
    ASSERT_EQ(flight->module, nullptr);
    const uint32_t lo = static_cast<uint32_t>(flight->GetId());
    const uint32_t hi = static_cast<uint32_t>(flight->GetId() >> 32);
    DeviceTest::DeviceLogCapture log;
    for (const auto& call : kFlightCalls) {
        Arguments unused;
        EXPECT_EQ(call.call(lo, hi, unused), -1) << call.entryPoint;
    }
    EXPECT_TRUE(log.lines.empty());
}
