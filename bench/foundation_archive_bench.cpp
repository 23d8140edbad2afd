// Writing and reading 100 MB of mixed records through the archive, against a
// raw fread of the same bytes (the floor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Archive.h"
#include "foundation/BufferedFile.h"
#include "foundation/String.h"

using namespace Tovra::FileIO;
using Tovra::BasicType::String;

namespace {

// 104,857,600 bytes. The write loop tests the count before each record, so the file may run past
// this by part of one record.
const int64_t kTarget = 100 * 1024 * 1024;

// All three benchmarks share this path: the write creates the file, the read and the floor use it,
// and the floor deletes it at its end. They therefore have to run in the order they are
// registered.
std::string FileName() {
    static std::string name = (std::filesystem::temp_directory_path() / "vl-bench-archive.bin").string();
    return name;
}

// One record: version, id, flag, position, name, count: 51 bytes.
void WriteRecord(Archive& a, const String& name, int i) {
    a.WriteUInt16(3);
    a.WriteUInt64(static_cast<uint64_t>(i) * 7919u);
    a.WriteBool(i & 1);
    float position[3] = {1.0f * i, 2.0f, 3.0f};
    a.WriteFloats(position, 3);
    a.WriteString(name);
    a.WriteInt32(i);
}

// Reads the fields in the order and widths that WriteRecord uses; a change to one needs the same
// change in the other. The chain stops at the first read that fails, which is how the end of the
// file ends the caller's loop.
bool ReadRecord(Archive& a, String& name) {
    uint16_t version;
    uint64_t id;
    bool flag;
    float position[3];
    int32_t count;
    return a.ReadUInt16(version) && a.ReadUInt64(id) && a.ReadBool(flag) && a.ReadFloats(position, 3) &&
           a.ReadString(name) && a.ReadInt32(count);
}

void BM_ArchiveWrite(benchmark::State& state) {
    String name("a mixed record name");
    for (auto _ : state) {
        BufferedFile file;
        file.Open(Path(FileName().c_str()), 0x9001);
        Archive archive(&file);
        for (int i = 0; archive.GetByteCount() < kTarget; ++i) {
            WriteRecord(archive, name, i);
        }
        // Closing is inside the timed loop, so its cost counts as part of writing.
        file.CloseChecked();
        // SetBytesProcessed replaces the total, so the earlier iterations' bytes are added back
        // in.
        state.SetBytesProcessed(state.bytes_processed() + archive.GetByteCount());
    }
}
BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchiveRead(benchmark::State& state) {
    String name;
    for (auto _ : state) {
        BufferedFile file;
        file.Open(Path(FileName().c_str()), 0x8000);
        Archive archive(&file);
        int records = 0;
        while (ReadRecord(archive, name)) {
            ++records;
        }
        benchmark::DoNotOptimize(records);
        state.SetBytesProcessed(state.bytes_processed() + archive.GetByteCount());
    }
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawFreadFloor(benchmark::State& state) {
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        FILE* f = fopen(FileName().c_str(), "rb");
        size_t total = 0, n;
        // A file that did not open skips the loop and counts as zero bytes.
        while (f && (n = fread(buffer.data(), 1, buffer.size(), f)) > 0) {
            total += n;
        }
        if (f) {
            fclose(f);
        }
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(total));
    }
    std::remove(FileName().c_str());
}
// With a fixed count the library does not rerun the function to estimate one; a rerun would find
// the file already deleted.
BENCHMARK(BM_RawFreadFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
