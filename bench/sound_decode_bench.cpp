// Decoding a three-minute MP3 and Ogg file through the sound classes, against a bare
// libmpg123 and libvorbisfile decode of the same file (the floor). The files are the test
// fixtures repeated: MP3 frames and chained Ogg streams both concatenate into one valid file.
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Resource/Sound/MP3SoundFile.h"
#include "Resource/Sound/OGGSoundFile.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"

using namespace Tovra;

namespace {

// Builds a long MP3 and a long Ogg file from short fixtures and times their decoding through the
// engine and through the bare libraries. The first call of Full makes Folder write both files and
// install BenchFolders, which answers each folder query with the benchmark's own temporary folder.
// The engine side counts decoded samples and the library side counts bytes. Both are turned into
// seconds of sound, so a pair that decoded the same amount shows the same counter.
class BenchFolders : public FileIO::OsFolderSource {
public:
    explicit BenchFolders(std::string r) : root(std::move(r)) {}
    std::string GetTempFolder() override { return root; }
    std::string GetDocumentFolder() override { return root; }
    std::string GetWindowsFolder() override { return root; }
    std::string GetCurrentFolder() override { return root; }

private:
    std::string root;
};

// The project folder with "long.mp3" and "long.ogg" of about three minutes each.
const std::string& Folder() {
    // Runs once per process, so the files are written before the first timed loop and are then
    // shared by all four benchmarks.
    static std::string folder = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "vl-sound-bench").string();
        std::filesystem::create_directories(dir);
        FileIO::DefaultFolders::SetSource(std::unique_ptr<FileIO::OsFolderSource>(new BenchFolders(dir)));
        // The copy counts aim at about 180 seconds: 690 copies fit a fixture of roughly 0.26
        // seconds, and 900 copies one of 0.2 seconds.
        const struct {
            const char* fixture;
            const char* name;
            int copies;
        } files[] = {{"sound/tone.mp3", "long.mp3", 690}, {"sound/tone.ogg", "long.ogg", 900}};
        for (const auto& f : files) {
            // Run from the source root, like the program itself.
            std::ifstream in(std::string("tests/fixtures/") + f.fixture, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration. If the fixture cannot be opened, bytes is empty and so is the
            // long file.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream out(dir + "/" + f.name, std::ios::binary);
            for (int i = 0; i < f.copies; ++i)
                out << bytes;
        }
        return dir;
    }();
    return folder;
}

std::string Full(const char* name) {
    return Folder() + "/" + name;
}

void BM_DecodeMP3(benchmark::State& state) {
    const std::string path = Full("long.mp3");
    size_t samples = 0;
    // Catches the empty file that Folder leaves when the fixture was not found, so a run from the
    // wrong folder shows an error and not a very fast decode.
    if (!std::filesystem::exists(path) || std::filesystem::file_size(path) < 1000) {
        state.SkipWithError("run from the source root: tests/fixtures/sound is needed");
        return;
    }
    for (auto _ : state) {
        // A new object for each iteration, so opening the file and allocating the samples are
        // timed along with the decoding.
        Resource::MP3SoundFile sound(path.c_str());
        sound.Decode();
        samples = sound.GetSamples().size();
        benchmark::DoNotOptimize(samples);
    }
    // At 22,050 samples per second, 3,969,000 samples give 180 seconds.
    state.counters["seconds"] = double(samples) / 22050.0;
}

void BM_DecodeMP3Floor(benchmark::State& state) {
    const std::string path = Full("long.mp3");
    for (auto _ : state) {
        mpg123_handle* h = mpg123_new(nullptr, nullptr);
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        mpg123_open(h, path.c_str());
        // mpg123_outblock gives the library's recommended buffer size, so a read can deliver a
        // full block.
        std::vector<unsigned char> block(mpg123_outblock(h));
        size_t done = 0, total = 0;
        int result = MPG123_OK;
        // MPG123_NEW_FORMAT only announces the output format and is not an end, so the loop goes
        // on after it. Any other result, such as the end of the file or an error, stops it.
        while ((result = mpg123_read(h, block.data(), block.size(), &done)) == MPG123_OK ||
               result == MPG123_NEW_FORMAT)
            total += done;
        benchmark::DoNotOptimize(total);
        // total counts bytes, and a 16-bit sample takes two: 7,938,000 bytes are 3,969,000
        // samples, or 180 seconds.
        state.counters["seconds"] = double(total) / 2.0 / 22050.0;
        mpg123_close(h);
        mpg123_delete(h);
    }
}

void BM_DecodeOgg(benchmark::State& state) {
    const std::string path = Full("long.ogg");
    size_t samples = 0;
    for (auto _ : state) {
        Resource::OGGSoundFile sound(path.c_str());
        sound.Decode();
        samples = sound.GetSamples().size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["seconds"] = double(samples) / 22050.0;
}

void BM_DecodeOggFloor(benchmark::State& state) {
    const std::string path = Full("long.ogg");
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        OggVorbis_File vf;
        // With OV_CALLBACKS_NOCLOSE the library never closes the file, so both the failure path
        // and the normal path call fclose themselves.
        if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_NOCLOSE) != 0) {
            std::fclose(file);
            state.SkipWithError("not an Ogg file");
            return;
        }
        char block[4096];
        int bitstream = 0;
        long got = 0, total = 0;
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. Zero means the end
        // of the file. A negative result reports a damaged or missing stretch, which adds nothing
        // to total, and reading goes on. The chained streams are crossed within this same loop.
        while ((got = ov_read(&vf, block, sizeof block, 0, 2, 1, &bitstream)) != 0)
            total += got > 0 ? got : 0;
        benchmark::DoNotOptimize(total);
        state.counters["seconds"] = double(total) / 2.0 / 22050.0;
        // Frees the decoder's state while the file it refers to is still open; the file is closed
        // after it.
        ov_clear(&vf);
        std::fclose(file);
    }
}

}  // namespace

// Each engine benchmark is registered just before its floor, so the two results stand next to each
// other in the output.
BENCHMARK(BM_DecodeMP3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMP3Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOgg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOggFloor)->Unit(benchmark::kMillisecond);
