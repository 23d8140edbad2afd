#pragma once
// The engine as a fuzz target sees it: every class registered as the program registers them,
// a headless device with the engine's shaders, and a scratch project (the documents folder
// of FuzzScratchFile) whose "enginedata" is the source tree's. Log lines are off: refusals
// would only slow the run.
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "FuzzScratchFile.h"
#include "app/GuiHooks.h"
#include "app/RegisterEngine.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/FileBase.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "platform/crash/CrashFilter.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderSource.h"

namespace EngineFuzz {

using namespace Tovra;

// Once per process. The program's crash filter would take the faults libFuzzer and the
// sanitizer must see, so their handlers are put back after the registration.
inline void Start() {
    static bool started = false;
    if (started)
        return;
    started = true;
    Debugger::LogMask = 0;
    const std::string root = FuzzScratchFile::Root();
    std::error_code ignored;
    std::filesystem::create_directory_symlink(std::string(VL_SOURCE_DIR) + "/enginedata",
                                              root + "/cwd/enginedata", ignored);

    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    struct sigaction saved[5];
    for (int i = 0; i < 5; ++i)
        sigaction(signals[i], nullptr, &saved[i]);
    const std::terminate_handler terminate = std::get_terminate();
    Crash::SetCrashReporter("");
    Tool::RegisterEngine();
    // As the program does next: scenes hold GUI objects too.
    Tool::GuiHooks::ModuleInit();
    for (int i = 0; i < 5; ++i)
        sigaction(signals[i], &saved[i], nullptr);
    std::set_terminate(terminate);

    // Kept to the end of the process.
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    Gpu::ResetSystemDescription();
    const uint32_t level = Gpu::FeatureLevel::Level11_0;
    if (Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context) !=
        Gpu::Results::Ok)
        std::abort();
    Renderer::GpuAccess::Install(device, context);
    Context::Context::Create();
    Renderer::ShaderSource::SetShaderFolder((root + "/cwd/enginedata/hls11").c_str());
}

// The project's path of a file under the documents folder.
inline FileIO::Path ProjectPath(const std::string& relative) {
    FileIO::Path path;
    path.SetAliased(BasicType::InternString("project"), relative.c_str());
    return path;
}

// Writes the bytes under the documents folder, making its folders; false when that failed.
inline bool WriteProjectFile(const std::string& relative, const uint8_t* data, size_t size) {
    const std::filesystem::path file = std::filesystem::path(FuzzScratchFile::Root()) / "docs" / relative;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return !FuzzScratchFile::Write(relative.c_str(), data, size).empty();
}

// A folder of its own for each input: the resource pools key their objects by path, and an
// object a faulty release left in a pool must not stand in for the next input's file.
inline std::string FreshFolder() {
    static uint64_t count = 0;
    std::error_code ignored;
    static std::string last;
    if (!last.empty())
        std::filesystem::remove_all(std::filesystem::path(FuzzScratchFile::Root()) / "docs" / last, ignored);
    last = "input" + std::to_string(count++);
    return last;
}

// An empty scene root, as the program holds it before a scene is loaded.
inline std::unique_ptr<Component::Container> NewRoot() {
    std::unique_ptr<Component::Container> root(new Component::Container);
    root->SetRootContainer(root.get());
    return root;
}

// The committed seeds of a target (tests/fuzz/corpus/<target>/), each file's bytes.
inline std::vector<std::vector<uint8_t>> Seeds(const char* target) {
    std::vector<std::vector<uint8_t>> seeds;
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(VL_SOURCE_DIR) / "tests/fuzz/corpus" / target;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

// Scenes kept to the end of the run: what the seeds share with most inputs (primitive meshes,
// shader programs, default textures) stays in its pool, and an input pays only for what is its
// own.
inline std::vector<std::unique_ptr<Component::Container>>& Kept() {
    static auto* kept = new std::vector<std::unique_ptr<Component::Container>>;
    return *kept;
}

inline void KeepAlive(std::unique_ptr<Component::Container> root) {
    if (root)
        Kept().push_back(std::move(root));
}

// The kept scenes go at exit before the pools they hold resources of, as the program's
// shutdown clears its scenes first. Exit handlers run in the reverse order of their
// registration, and pools made on first use register theirs then: called after the seeds
// are loaded.
inline void DropKeptScenesAtExit() {
    atexit([] {
        for (std::unique_ptr<Component::Container>& scene : Kept()) {
            scene->RemoveAllChildren();
            scene.reset();
        }
        Component::Container::FlushDeferredDeletes();
    });
}

// Tears a scene down the way the program does, deferred deletions included.
inline void Drop(std::unique_ptr<Component::Container>& root) {
    if (!root)
        return;
    root->RemoveAllChildren();
    root.reset();
    Component::Container::FlushDeferredDeletes();
}

// Writes the object's record into a sink: the writers run on whatever a load left.
template <class T>
void SaveToSink(T& object) {
    FileIO::FileBase sink;
    FileIO::Archive out(&sink);
    object.Save(out);
}

}  // namespace EngineFuzz
