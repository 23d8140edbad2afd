/*
 * Builds the inputs that the sound tests decode and the folders they are read from. Pcm16 turns
 * samples into little-endian bytes, MakeWav puts WAV headers around them, and WriteFile stores the
 * result under a path given by ProjectFolder. MakeWav does not check its arguments, which lets a
 * test ask for zero channels or a false data size. ProjectFolder swaps the process-wide folder
 * source for as long as it lives, so it must exist before paths inside the project are used.
 */
#pragma once
// Shared by the sound tests: WAV images made in the test, and a project folder in a scratch
// folder (the documents folder of the test) with the fixtures copied in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

namespace SoundTest {

using namespace Tovra;

// A RIFF/WAVE image: "fmt " (16 bytes) then "data", or the given chunk between them.
inline std::vector<uint8_t> MakeWav(int channels, uint32_t rate, int bits, const std::vector<uint8_t>& data,
                                    const std::string& chunkBetween = std::string(),
                                    int64_t claimedDataSize = -1) {
    std::vector<uint8_t> out;
    // Copies exactly four characters, so a chunk name must have at least that many.
    auto id = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    id("RIFF");
    // 36 is "WAVE" (4), the fmt chunk with its header (24) and the header of the data chunk (8).
    u32(uint32_t(36 + data.size()));
    id("WAVE");
    id("fmt ");
    u32(16);
    // Format tag 1 is plain PCM.
    u16(1);
    u16(uint16_t(channels));
    u32(rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 8000 Hz gives 32000 and 4.
    u32(rate * uint32_t(channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    if (!chunkBetween.empty()) {
        id(chunkBetween.c_str());
        // The extra chunk has a body of four zero bytes, so it takes 12 bytes in total.
        u32(4);
        u32(0);
    }
    id("data");
    // A negative claim means the true size. Otherwise the header states the claimed size, while
    // the bytes that follow stay the same.
    u32(claimedDataSize >= 0 ? uint32_t(claimedDataSize) : uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) {
        // Low byte first: -2 is 0xFFFE and is stored as FE FF.
        out.push_back(uint8_t(uint16_t(s)));
        out.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return out;
}

// n frames of a sine of the given frequency, mono 16-bit.
inline std::vector<int16_t> Sine(double frequency, uint32_t rate, size_t n, double amplitude = 12000.0) {
    std::vector<int16_t> out(n);
    // At 1000 Hz and a rate of 8000, frame 2 is a quarter of a period and gets the full amplitude.
    // The amplitude must stay within 32767 for the cast to hold the value.
    for (size_t i = 0; i < n; ++i)
        out[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate)));
    return out;
}

inline void WriteFile(const std::string& file, const std::vector<uint8_t>& bytes) {
    // Missing parent folders are made first, since opening the stream does not create them. The
    // stream closes on return, so the file can be read straight afterwards.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string Fixture(const std::string& name) {
    return std::string(VL_TEST_DATA_DIR) + "/" + name;
}

// The project folder ("$project") is <scratch>/docs.
class ProjectFolder {
public:
    // The member root is built before this body runs, so its path is ready for the new folder
    // source.
    ProjectFolder() {
        FileIO::DefaultFolders::SetSource(
            std::unique_ptr<FileIO::OsFolderSource>(new TextureTest::ScratchFolders(root.Get())));
        std::filesystem::create_directories(root / "docs");
        std::filesystem::create_directories(root / "tmp");
    }
    // Runs before root is destroyed, so the source stops using the scratch path first. It installs
    // the environment source and not the one that was active before, so these objects should not
    // be nested.
    ~ProjectFolder() {
        FileIO::DefaultFolders::SetSource(
            std::unique_ptr<FileIO::OsFolderSource>(new FileIO::EnvironmentFolderSource));
    }
    // The name is joined as text, so a relative part with ".." can lead out of docs.
    std::string File(const std::string& relative) const { return root / ("docs/" + relative); }
    std::string Outside(const std::string& relative) const { return root / ("tmp/" + relative); }
    // Gives the symbolic "$project" form where File gives an absolute path. It uses no member, but
    // it means this folder only while a ProjectFolder is alive.
    static FileIO::Path PathOf(const std::string& relative) {
        FileIO::Path path;
        path.SetText(("$project/" + relative).c_str());
        return path;
    }
    std::string Root() const { return root.Get(); }

private:
    TestSupport::ScratchFolder root;
};

}  // namespace SoundTest
