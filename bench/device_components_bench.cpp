// Per-frame Update of the device components against the simulated plug-in (built with the tests):
//   - the skeleton component with a full six-body reply (168 values), beside the floor of the same
//     two requests through the client without the copy into the groups;
//   - the image component with a 1920 x 1080 colour reply (8 MB copied and byte-swapped into the
//     locked texture each frame), beside the floor of the bare copy and swap into a plain buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Device/Client/VRDIClient.h"
#include "Device/Client/VRDIClientLoader.h"
#include "Device/Kinect/KinectImageComponent.h"
#include "Device/Kinect/KinectSkeletonComponent.h"
#include "Device/Message/VRMessage.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "foundation/DefaultFolders.h"
#include "foundation/OsFileSystem.h"
#include "platform/dylib/DynamicLibrary.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "render/Context.h"
#include "render/GpuAccess.h"

using namespace Tovra;
using Message::VRMessage;

namespace {

// At four bytes a pixel one frame is 1920 x 1080 x 4 = 8,294,400 bytes.
constexpr int kImageWidth = 1920;
constexpr int kImageHeight = 1080;

// Writes 3 integers and 25 vectors for each of 6 bodies, 6 x 28 = 168 parameters. The item counts
// of the skeleton benchmarks repeat that number by hand, so a change here must be carried over
// there.
void FillBodies(VRMessage& reply) {
    char key[64];
    float x = 0.0f;
    for (int body = 0; body < 6; ++body) {
        const char* names[] = {"LeftHand[%d]", "RightHand[%d]", "Tracked[%d]"};
        for (const char* name : names) {
            std::snprintf(key, sizeof(key), name, body);
            reply.parameters->FindOrAdd(key)->SetInt32(1);
        }
        for (int joint = 0; joint < 25; ++joint) {
            std::snprintf(key, sizeof(key), "BodyData[%d][%d]", body, joint);
            // x keeps growing across bodies, so each joint gets its own first component: about
            // 0.01 for the first joint and about 1.5 for the 150th.
            reply.parameters->FindOrAdd(key)->SetVector3(x += 0.01f, 1.0f, 2.0f);
        }
    }
}

// A devicedb with the simulated plug-in in a temporary program folder, the device client pool,
// and the headless GPU device for the image's texture.
struct ComponentBench {
    // Setup can stop at several points, and each early return leaves ready false, which the
    // benchmarks turn into a skip. The folder source, GPU device, context, client pool and loader
    // are in place before the components open their device.
    ComponentBench() {
        const std::string built = FileIO::Os::GetExecutableFolder() + "/../tests/deviceplugin/SimDevice.so";
        if (!std::filesystem::exists(built))
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and pattern then holds the real folder name.
        if (!mkdtemp(&pattern[0]))
            return;
        // root is set only once the folder exists. The destructor takes an empty root to mean that
        // there is nothing to remove.
        root = pattern;
        const std::string sim = root + "/devicedb/sim";
        std::filesystem::create_directories(sim);
        std::filesystem::copy_file(built, sim + "/SimDevice.so");
        // The stream is a temporary, so the description is flushed and closed at the end of this
        // statement, before a device is looked up. Its uuid must equal the deviceId given to both
        // components below.
        std::ofstream(sim + "/SimBench.xml")
            << "<device uuid=\"SIM-BENCH\"><plugindll>SimDevice.dll</plugindll></device>";
        struct BenchFolders : FileIO::EnvironmentFolderSource {
            explicit BenchFolders(std::string folder) : program(std::move(folder)) {}
            std::string GetCurrentFolder() override { return program; }
            std::string GetExecutableFolder() override { return program; }
            std::string GetDocumentFolder() override { return program + "/docs"; }
            std::string program;
        };
        // Points the program folder at the temporary tree. This has to precede OpenDevice, so that
        // the look-up uses this devicedb and not the one beside the executable.
        FileIO::DefaultFolders::SetSource(std::unique_ptr<FileIO::OsFolderSource>(new BenchFolders(root)));
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context);
        Renderer::GpuAccess::Install(device, context);
        Context::Context::Create();
        Resource::ResourceVRDIClientPool::kind.Install(nullptr, nullptr);
        Client::VRDIClientLoader::Install();

        skeleton.reset(new Device::KinectSkeletonComponent);
        skeleton->deviceProperty.deviceId.value = "SIM-BENCH";
        image.reset(new Device::KinectImageComponent);
        image->deviceProperty.deviceId.value = "SIM-BENCH";
        image->image.imageType.value = Device::TypeKinectImageType::Color;
        // Both components must open. If either fails, the replies are never set and ready stays
        // false.
        if (!skeleton->OpenDevice() || !image->OpenDevice())
            return;
        // Loads the same copied library file that the device description belongs to, in order to
        // reach the function that scripts its replies.
        module = Platform::LoadLibraryFile((sim + "/SimDevice.so").c_str());
        // The symbol comes back untyped, so the signature written here has to match the exported
        // function exactly; the compiler cannot check it.
        auto setReply = reinterpret_cast<void (*)(const char*, const VRMessage*)>(
            Platform::FindSymbol(module, "SimDeviceSetReply"));
        VRMessage empty, bodies, colour;
        FillBodies(bodies);
        std::vector<uint8_t> pixels(size_t(kImageWidth) * kImageHeight * 4, 0x5A);
        colour.parameters->FindOrAdd("ColorData")->SetBytes(pixels.data(), int32_t(pixels.size()));
        // GetUpdate is answered with an empty message, so the 168 values travel only in the
        // GetTrackedBodyData reply and the pixels only in the GetColorData reply.
        setReply("GetUpdate", &empty);
        setReply("GetTrackedBodyData", &bodies);
        setReply("GetColorData", &colour);
        ready = true;
    }
    // Releases in reverse order of setup: the components go while the context and the GPU device
    // still exist, then the context, then the device. The folder goes last, after the components
    // that use the plug-in stored in it.
    ~ComponentBench() {
        skeleton.reset();
        image.reset();
        Context::Context::DestroyAll();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        if (context) {
            // Resets the bound state first, so the context does not hold on to resources through
            // its bindings when it is released.
            context->ClearState();
            context->Release();
        }
        if (device)
            device->Release();
        // The error_code form of remove_all reports a failure instead of throwing, which matters
        // inside a destructor.
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }

    bool ready = false;
    std::string root;
    Platform::ModuleHandle module = nullptr;
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    std::unique_ptr<Device::KinectSkeletonComponent> skeleton;
    std::unique_ptr<Device::KinectImageComponent> image;
};

// Built on the first call and shared by the benchmarks that call it, so the plug-in is set up once
// per process and torn down at exit.
ComponentBench& Bench() {
    static ComponentBench bench;
    return bench;
}

void BM_SkeletonUpdateWithSixBodies(benchmark::State& state) {
    if (!Bench().ready) {
        state.SkipWithError("the simulated plug-in is not built (build the tests)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench().skeleton->Update());
    state.SetItemsProcessed(state.iterations() * 168);
}
BENCHMARK(BM_SkeletonUpdateWithSixBodies);

// The floor: the same two requests through the client, nothing copied.
void BM_SkeletonRequestsAlone(benchmark::State& state) {
    if (!Bench().ready) {
        state.SkipWithError("the simulated plug-in is not built (build the tests)");
        return;
    }
    // Borrows the skeleton component's own client, so both skeleton benchmarks talk to the same
    // opened device.
    Client::VRDIClient* client = Bench().skeleton->GetClient();
    for (auto _ : state) {
        Message::VRMessageGetUpdate request;
        VRMessage reply;
        client->SendRecvMessage(&request, &reply);
        // The second request reuses the same two objects with only the name changed, and the reply
        // is counted after both have run.
        request.name = "GetTrackedBodyData";
        client->SendRecvMessage(&request, &reply);
        benchmark::DoNotOptimize(reply.parameters->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * 168);
}
BENCHMARK(BM_SkeletonRequestsAlone);

void BM_ImageUpdateWithAColourFrame(benchmark::State& state) {
    if (!Bench().ready) {
        state.SkipWithError("the simulated plug-in is not built (build the tests)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench().image->Update());
    // The cast widens the product to 64 bits; a few hundred frames of 8 MB would already pass the
    // 32-bit limit.
    state.SetBytesProcessed(state.iterations() * int64_t(kImageWidth) * kImageHeight * 4);
}
BENCHMARK(BM_ImageUpdateWithAColourFrame)->Unit(benchmark::kMillisecond);

// The floor: the copy and the swap of one frame between two plain buffers.
void BM_BareCopyAndSwap(benchmark::State& state) {
    const size_t size = size_t(kImageWidth) * kImageHeight * 4;
    std::vector<uint8_t> source(size, 0x5A), copy(size), target(size);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), size);
        // Exchanges bytes 0 and 2 of each pixel and keeps 1 and 3, so 10 20 30 40 becomes 30 20 10
        // 40. The source stays untouched, which makes every iteration do the same work.
        for (size_t p = 0; p < size; p += 4) {
            target[p] = copy[p + 2];
            target[p + 1] = copy[p + 1];
            target[p + 2] = copy[p];
            target[p + 3] = copy[p + 3];
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(size));
}
BENCHMARK(BM_BareCopyAndSwap)->Unit(benchmark::kMillisecond);

}  // namespace
