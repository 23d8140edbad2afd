// Scanning a project of 10,000 files and one ZIP of 1,000 entries into the
// virtual directory tree, and opening files out of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tests/support/ZipWriter.h"
#include "foundation/File.h"
#include "foundation/VirtualDirectory.h"

using namespace Tovra::FileIO;

namespace {

struct Project {
    std::string root;
    Project() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-bench-scan-XXXXXX").string();
        root = mkdtemp(&pattern[0]);
        for (int folder = 0; folder < 100; ++folder) {
            std::string dir = root + "/folder" + std::to_string(folder);
            std::filesystem::create_directories(dir);
            for (int file = 0; file < 100; ++file) {
                TestSupport::ZipWriter::WriteFile(dir + "/file" + std::to_string(file) + ".txt", "x");
            }
        }
        TestSupport::ZipWriter zip;
        for (int entry = 0; entry < 1000; ++entry) {
            zip.Add("dir" + std::to_string(entry % 10) + "/entry" + std::to_string(entry) + ".bin",
                    std::string(64, static_cast<char>(entry)));
        }
        TestSupport::ZipWriter::WriteFile(root + "/pack.zip", zip.Finish());
    }
    ~Project() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Project& TheProject() {
    static Project project;
    return project;
}

void BM_ScanProject(benchmark::State& state) {
    Path root(TheProject().root.c_str());
    for (auto _ : state) {
        VirtualDirectory::Rebuild(root);
        benchmark::DoNotOptimize(VirtualDirectory::GetRoot());
    }
    VirtualDirectory::ReleaseGlobal();
}
BENCHMARK(BM_ScanProject)->Unit(benchmark::kMillisecond);

void BM_OpenArchiveEntry(benchmark::State& state) {
    VirtualDirectory::Rebuild(Path(TheProject().root.c_str()));
    Path entry((TheProject().root + "/pack/dir7/entry777.bin").c_str());
    char buffer[64];
    for (auto _ : state) {
        File file;
        file.Open(entry, 0x8000);
        benchmark::DoNotOptimize(file.Read(buffer, 64));
    }
    VirtualDirectory::ReleaseGlobal();
}
BENCHMARK(BM_OpenArchiveEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
