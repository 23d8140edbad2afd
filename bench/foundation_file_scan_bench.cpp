// Scanning a project of 10,000 files and one ZIP of 1,000 entries into the
// virtual directory tree, and opening files out of it; indexing one large archive, and archives
// whose names open a folder for nearly every part.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tests/support/FolderChainZip.h"
#include "../tests/support/LiveHeap.h"
#include "../tests/support/ZipWriter.h"
#include "foundation/File.h"
#include "foundation/VirtualDirectory.h"
#include "foundation/ZipIndex.h"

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

// One archive of N entries in one folder, local headers only: the cost per entry stays flat.
void BM_IndexArchiveEntries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string folder = TheProject().root + "/many" + std::to_string(count);
    std::filesystem::create_directories(folder);
    TestSupport::ZipWriter zip;
    // Some bytes each, so that the index of every count fits the archive's size (an index entry
    // keeps its whole path and some 250 bytes more).
    for (int entry = 0; entry < count; ++entry) {
        zip.Add("f" + std::to_string(entry), std::string(32, 'x'));
    }
    TestSupport::ZipWriter::WriteFile(folder + "/many.zip", zip.Finish(false));
    for (auto _ : state) {
        VirtualDirectory::Rebuild(Path(folder.c_str()));
        benchmark::DoNotOptimize(VirtualDirectory::GetRoot());
    }
    VirtualDirectory::ReleaseGlobal();
    state.SetComplexityN(count);
}
BENCHMARK(BM_IndexArchiveEntries)
    ->RangeMultiplier(2)
    ->Range(16000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Archives of entries that each open 63 folders: 8,000 names of one-character parts (2.7 MB), and
// 32 names of 1,000-character parts (4 MB). The floor reads the same archive's table of contents
// alone; kept_per_byte is the heap the index keeps for each byte of the archive.
void BM_IndexArchiveFolderChains(benchmark::State& state) {
    const bool floor = state.range(0) == 0;
    const int entries = static_cast<int>(state.range(1));
    const size_t partLength = static_cast<size_t>(state.range(2));
    const std::string folder = TheProject().root + "/chains" + std::to_string(entries);
    std::filesystem::create_directories(folder);
    const std::string archive = folder + "/pack.zip";
    const std::string bytes = TestSupport::FolderChainZip(entries, 64, partLength);
    TestSupport::ZipWriter::WriteFile(archive, bytes);
    size_t kept = 0;
    for (auto _ : state) {
        if (floor) {
            FILE* f = fopen(archive.c_str(), "rb");
            ZipIndex index;
            ReadZipIndex(f, 0, -1, index);
            benchmark::DoNotOptimize(index.entries.data());
            fclose(f);
            continue;
        }
        state.PauseTiming();
        VirtualDirectory::ReleaseGlobal();
        const size_t before = TestSupport::LiveHeapBytes();
        state.ResumeTiming();
        VirtualDirectory::Rebuild(Path(folder.c_str()));
        state.PauseTiming();
        const size_t after = TestSupport::LiveHeapBytes();
        kept = after > before ? after - before : 0;
        state.ResumeTiming();
    }
    VirtualDirectory::ReleaseGlobal();
    if (!floor) {
        state.counters["kept_per_byte"] = double(kept) / double(bytes.size());
    }
}
BENCHMARK(BM_IndexArchiveFolderChains)
    ->ArgNames({"index", "entries", "part_length"})
    ->Args({0, 8000, 1})
    ->Args({1, 8000, 1})
    ->Args({0, 32, 1000})
    ->Args({1, 32, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
