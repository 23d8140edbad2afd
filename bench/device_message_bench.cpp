// A "GetUpdate" round trip through the device client and the simulated plug-in, with a reply the
// size of a skeleton update: 6 bodies, each with LeftHand, RightHand, Tracked and 25 joints, 168
// parameters. Then the reader's side: looking all 168 up by name. The floors: the same reply built
// in the engine without crossing into the plug-in, and the same look-ups in a std::map.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Device/Client/VRDIClient.h"
#include "Device/Message/VRMessage.h"
#include "foundation/DefaultFolders.h"
#include "foundation/OsFileSystem.h"
#include "platform/dylib/DynamicLibrary.h"

using Tovra::BasicType::String;
using Tovra::Client::VRDIClient;
using Tovra::Message::VRMessage;
using Tovra::Message::VRMessageGetUpdate;

namespace {

constexpr int kBodies = 6;
constexpr int kJoints = 25;

// The names are formatted once and kept, so filling a reply from them does not pay for snprintf.
// There are 6 x 3 = 18 hand entries and 6 x 25 = 150 joint entries.
struct SkeletonKeys {
    std::vector<std::string> hands;   // LeftHand, RightHand and Tracked per body
    std::vector<std::string> joints;  // 25 per body
    SkeletonKeys() {
        char key[64];
        for (int body = 0; body < kBodies; ++body) {
            const char* names[] = {"LeftHand", "RightHand", "Tracked"};
            for (const char* name : names) {
                std::snprintf(key, sizeof(key), "%s[%d]", name, body);
                hands.emplace_back(key);
            }
            for (int joint = 0; joint < kJoints; ++joint) {
                // Gives names from BodyData[0][0] to BodyData[5][24]. The look-up benchmarks
                // format the same patterns again, so a change here must be made there too.
                std::snprintf(key, sizeof(key), "BodyData[%d][%d]", body, joint);
                joints.emplace_back(key);
            }
        }
    }
    // 18 + 150 = 168, the item count reported by all four benchmarks.
    size_t Count() const { return hands.size() + joints.size(); }
};

// One shared instance, created on first use and read-only afterwards.
const SkeletonKeys& Keys() {
    static SkeletonKeys keys;
    return keys;
}

// Used both for the reply handed to the plug-in and for the one built locally, which keeps the two
// benchmarks comparable in names, types and count.
void FillSkeleton(VRMessage& reply) {
    for (const std::string& key : Keys().hands)
        reply.parameters->FindOrAdd(key.c_str())->SetInt32(1);
    float x = 0.0f;
    for (const std::string& key : Keys().joints)
        reply.parameters->FindOrAdd(key.c_str())->SetVector3(x += 0.01f, 1.0f, 2.0f);
}

// A devicedb with the simulated plug-in in a temporary program folder; null when the plug-in was
// not built (it is built with the tests).
struct BenchDevice {
    // A null client is the one sign of failure: a missing plug-in, a failed mkdtemp or a device
    // that will not open all end with it unset, and the round-trip benchmark checks just that.
    BenchDevice() {
        const std::string built =
            Tovra::FileIO::Os::GetExecutableFolder() + "/../tests/deviceplugin/SimDevice.so";
        if (!std::filesystem::exists(built))
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-bench-XXXXXX").string();
        // mkdtemp edits the pattern in place, turning the trailing X characters into a unique
        // suffix, so it is given the string's own buffer.
        if (!mkdtemp(&pattern[0]))
            return;
        root = pattern;
        const std::string sim = root + "/devicedb/sim";
        std::filesystem::create_directories(sim);
        std::filesystem::copy_file(built, sim + "/SimDevice.so");
        // The temporary stream closes at the end of the statement, so the description is complete
        // on disk before OpenDevice looks for SIM-BENCH.
        std::ofstream(sim + "/SimBench.xml")
            << "<device uuid=\"SIM-BENCH\"><plugindll>SimDevice.dll</plugindll></device>";
        // Answers both the current and the executable folder with the temporary root, where the
        // devicedb folder was just created.
        struct BenchFolders : Tovra::FileIO::EnvironmentFolderSource {
            explicit BenchFolders(std::string folder) : program(std::move(folder)) {}
            std::string GetCurrentFolder() override { return program; }
            std::string GetExecutableFolder() override { return program; }
            std::string program;
        };
        // Must come before OpenDevice, because the device is found through the program folder. The
        // source object is handed over and outlives this constructor.
        Tovra::FileIO::DefaultFolders::SetSource(
            std::unique_ptr<Tovra::FileIO::OsFolderSource>(new BenchFolders(root)));
        client.reset(new VRDIClient);
        // On failure the client is dropped again, so callers never see one that exists but has no
        // open device.
        if (!client->OpenDevice(String("SIM-BENCH"))) {
            client.reset();
            return;
        }
        auto module = Tovra::Platform::LoadLibraryFile((sim + "/SimDevice.so").c_str());
        // The cast supplies the signature for an untyped symbol and has to agree with the function
        // exported by the plug-in.
        auto setReply = reinterpret_cast<void (*)(const char*, const VRMessage*)>(
            Tovra::Platform::FindSymbol(module, "SimDeviceSetReply"));
        VRMessage skeleton;
        FillSkeleton(skeleton);
        // From here on GetUpdate is answered with the 168 parameters. This runs once, outside any
        // timed loop.
        setReply("GetUpdate", &skeleton);
    }
    // The client goes first, since the plug-in file it works with lies in the folder removed
    // afterwards. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    ~BenchDevice() {
        client.reset();
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    std::unique_ptr<VRDIClient> client;
};

// The device is opened on the first call, which the benchmark makes before its loop, so opening is
// not timed.
BenchDevice& Device() {
    static BenchDevice device;
    return device;
}

void BM_GetUpdateRoundTripThroughThePlugin(benchmark::State& state) {
    VRDIClient* client = Device().client.get();
    if (!client) {
        state.SkipWithError("the simulated plug-in is not built (build the tests)");
        return;
    }
    for (auto _ : state) {
        // Request and reply are new in each iteration, so the reply always starts empty and the
        // cost of creating and destroying it belongs to the round trip.
        VRMessageGetUpdate request;
        VRMessage reply;
        if (!client->SendRecvMessage(&request, &reply))
            state.SkipWithError(client->GetErrorText());
        benchmark::DoNotOptimize(reply.parameters->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Keys().Count()));
}
BENCHMARK(BM_GetUpdateRoundTripThroughThePlugin);

void BM_SameReplyBuiltInTheEngine(benchmark::State& state) {
    for (auto _ : state) {
        VRMessage reply;
        FillSkeleton(reply);
        // Reading the count gives the compiler a visible use of the finished reply, so building it
        // cannot be dropped as dead work.
        benchmark::DoNotOptimize(reply.parameters->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Keys().Count()));
}
BENCHMARK(BM_SameReplyBuiltInTheEngine);

// The reply is filled once before the loop and only read inside it. Formatting each name is timed
// here and in the std::map variant alike, so the difference between them comes from the look-ups.
void BM_LookUpAll168ByName(benchmark::State& state) {
    VRMessage reply;
    FillSkeleton(reply);
    char key[64];
    for (auto _ : state) {
        int32_t tracked = 0;
        float joint[3];
        float sum = 0.0f;
        for (int body = 0; body < kBodies; ++body) {
            std::snprintf(key, sizeof(key), "LeftHand[%d]", body);
            reply.GetInt32(key, tracked);
            std::snprintf(key, sizeof(key), "RightHand[%d]", body);
            reply.GetInt32(key, tracked);
            std::snprintf(key, sizeof(key), "Tracked[%d]", body);
            reply.GetInt32(key, tracked);
            for (int j = 0; j < kJoints; ++j) {
                std::snprintf(key, sizeof(key), "BodyData[%d][%d]", body, j);
                // Only joints that are found add their x to the sum, and the sum is what keeps the
                // loop's results in use.
                if (reply.GetVector3(key, joint))
                    sum += joint[0];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Keys().Count()));
}
BENCHMARK(BM_LookUpAll168ByName);

void BM_LookUpAll168InAStdMap(benchmark::State& state) {
    // Hand entries hold one float and joint entries three, so element 0 exists for every key.
    std::map<std::string, std::vector<float>> reply;
    for (const std::string& key : Keys().hands)
        reply[key] = {1.0f};
    for (const std::string& key : Keys().joints)
        reply[key] = {0.5f, 1.0f, 2.0f};
    char key[64];
    for (auto _ : state) {
        float sum = 0.0f;
        for (int body = 0; body < kBodies; ++body) {
            const char* names[] = {"LeftHand[%d]", "RightHand[%d]", "Tracked[%d]"};
            for (const char* name : names) {
                // The names formed here and below are exactly those inserted from Keys(), so find
                // always succeeds and its result is dereferenced without a check. Each call also
                // builds a std::string from the buffer, which is part of this floor's time.
                std::snprintf(key, sizeof(key), name, body);
                sum += reply.find(key)->second[0];
            }
            for (int j = 0; j < kJoints; ++j) {
                std::snprintf(key, sizeof(key), "BodyData[%d][%d]", body, j);
                sum += reply.find(key)->second[0];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Keys().Count()));
}
BENCHMARK(BM_LookUpAll168InAStdMap);

}  // namespace
