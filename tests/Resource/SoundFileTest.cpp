/*
 * Checks that sounds turn into 16-bit samples, first from WAV bytes in memory, then through the
 * mixing helpers, then from files on disk and inside a zip. The in-memory tests hand images built
 * by MakeWav straight to ReadWav. The file tests create a ProjectFolder first, because it installs
 * the folder source and makes the scratch folders that the sounds are loaded from. Those tests see
 * a refused file as an empty sample vector, while ReadWav also reports it by returning false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Resource/Sound/MP3SoundFile.h"
#include "Resource/Sound/OGGSoundFile.h"
#include "Resource/Sound/SoundFile.h"
#include "Resource/Sound/SoundPcm.h"
#include "Resource/Sound/WavReader.h"
#include "SoundTestSupport.h"
#include "foundation/VirtualDirectory.h"
#include "support/ZipWriter.h"

using namespace Tovra;
using Resource::SoundFile;
using SoundTest::MakeWav;
using SoundTest::Pcm16;

namespace {

// Ignores the result of the sound's own Decode call, so a failure shows up here as an empty
// vector. The samples come back by value, which lets callers pass a temporary sound that is
// destroyed at the end of the statement.
std::vector<int16_t> Decode(SoundFile& sound) {
    sound.Decode();
    return sound.GetSamples();
}

// The unique_ptr takes over the object made by CreateSoundFile. It is null for an unsupported
// extension, so a caller that dereferences the result at once must pass a supported one.
std::unique_ptr<SoundFile> SoundAt(const std::string& file) {
    FileIO::Path path;
    path.SetAbsolute(file.c_str());
    return std::unique_ptr<SoundFile>(Resource::CreateSoundFile(path));
}

// Empty samples mean that the reader must refuse the image; channels is then not compared.
struct WavCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> samples;
    int channels;
};

}  // namespace

TEST(SoundFileTest, WavReaderGivesSixteenBitSamplesOrNone) {
    // Interleaved left and right values, including both ends of the 16-bit range.
    const std::vector<int16_t> stereo = {100, -100, 2000, -2000, 32767, -32768};
    // 8-bit samples are unsigned with silence at 128, so 0 becomes (0 - 128) * 256 = -32768 and
    // 255 becomes 127 * 256. 24-bit samples keep their upper two bytes: 00 34 12 gives 0x1234. A
    // data size that claims too much is cut to the bytes present, and three values in two channels
    // leave one whole frame, so the 9 is dropped.
    const std::vector<WavCase> cases = {
        {"16-bit mono", MakeWav(1, 8000, 16, Pcm16({1, -2, 300})), {1, -2, 300}, 1},
        {"16-bit stereo", MakeWav(2, 8000, 16, Pcm16(stereo)), stereo, 2},
        {"8-bit unsigned", MakeWav(1, 8000, 8, {0, 128, 255}), {-32768, 0, 127 * 256}, 1},
        {"24-bit",
         MakeWav(1, 8000, 24, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80}),
         {0x1234, -1, -32768},
         1},
        {"LIST after fmt", MakeWav(1, 8000, 16, Pcm16({1, 2}), "LIST"), {}, 0},
        {"32-bit", MakeWav(1, 8000, 32, std::vector<uint8_t>(8, 1)), {}, 0},
        {"data size beyond the file", MakeWav(1, 8000, 16, Pcm16({5, 6}), "", 0x7FFFFFF0), {5, 6}, 1},
        {"half a stereo frame", MakeWav(2, 8000, 16, Pcm16({7, 8, 9})), {7, 8}, 2},
    };
    for (const WavCase& c : cases) {
        Resource::WavHeader header;
        std::vector<int16_t> samples;
        const bool read = Resource::ReadWav(c.bytes.data(), c.bytes.size(), header, samples);
        EXPECT_EQ(read, !c.samples.empty()) << c.name;
        EXPECT_EQ(samples, c.samples) << c.name;
        // A successful read leaves a header that describes the output, not the input. The 24-bit
        // case reads 9 bytes of data, yet reports 16 bits per sample and 3 * 2 = 6 bytes.
        if (read) {
            EXPECT_EQ(header.channels, c.channels) << c.name;
            EXPECT_EQ(header.bitsPerSample, 16) << c.name;
            EXPECT_EQ(header.dataSize, c.samples.size() * 2) << c.name;
        }
    }
}

TEST(SoundFileTest, DamagedWavImagesGiveNothing) {
    const std::vector<uint8_t> good = MakeWav(1, 8000, 16, Pcm16({1, 2, 3, 4}));
    // Every truncation inside the headers, and hostile fmt sizes.
    for (size_t n = 0; n < 44; ++n) {
        Resource::WavHeader header;
        std::vector<int16_t> samples;
        // The whole buffer is passed with a shorter size, so n alone tells the reader where to
        // stop. The headers take 12 + 24 + 8 = 44 bytes, hence the loop's limit.
        EXPECT_FALSE(Resource::ReadWav(good.data(), n, header, samples)) << n;
        EXPECT_TRUE(samples.empty());
    }
    // The size of the fmt chunk sits at offset 16, after "RIFF", its size, "WAVE" and "fmt ", with
    // the low byte first. The values are nothing, one less than the 16 bytes needed, and two so
    // large that adding them to an offset in 32 bits could overflow or wrap.
    for (uint32_t fmtSize : {0u, 15u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[16 + i] = uint8_t(fmtSize >> (8 * i));
        Resource::WavHeader header;
        std::vector<int16_t> samples;
        EXPECT_FALSE(Resource::ReadWav(bytes.data(), bytes.size(), header, samples)) << fmtSize;
    }
    // With no channels a frame has zero bytes, so there is no frame size to divide the data by.
    std::vector<uint8_t> noChannels = MakeWav(0, 8000, 16, Pcm16({1, 2}));
    Resource::WavHeader header;
    std::vector<int16_t> samples;
    EXPECT_FALSE(Resource::ReadWav(noChannels.data(), noChannels.size(), header, samples));
}

TEST(SoundFileTest, PositionalMixAveragesEachFrameAndStereoSplitKeepsChannels) {
    // The stereo frames have sums that need more than 16 bits: -32768 twice is -65536, which must
    // average back to -32768. An odd sum is cut, so 7 and 8 give 7.
    const std::vector<int16_t> frames = {100, 300, -32768, -32768, 7, 8, 32767, 32767};
    EXPECT_EQ(Resource::MixToMono(frames, 2), (std::vector<int16_t>{200, -32768, 7, 32767}));
    EXPECT_EQ(Resource::MixToMono({3, 6, 9, 1, 1, 1}, 3), (std::vector<int16_t>{6, 1}));
    std::vector<int16_t> left, right;
    Resource::SplitStereo(frames, 2, left, right);
    EXPECT_EQ(left, (std::vector<int16_t>{100, -32768, 7, 32767}));
    EXPECT_EQ(right, (std::vector<int16_t>{300, -32768, 8, 32767}));
    // A mono file plays the same samples on both sides.
    Resource::SplitStereo({1, 2, 3}, 1, left, right);
    // Both vectors still hold four samples from the split above, so this also shows that the old
    // content is replaced and not appended to.
    EXPECT_EQ(left, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(right, left);
}

TEST(SoundFileTest, SoundClassComesFromTheExtension) {
    // Case does not matter in an extension, and "wav" without a dot has none, so no sound is made
    // for it.
    const struct {
        const char* file;
        bool made;
    } cases[] = {{"a.wav", true}, {"a.WAV", true},   {"a.mp3", true},
                 {"a.Ogg", true}, {"a.flac", false}, {"wav", false}};
    for (const auto& c : cases) {
        std::unique_ptr<SoundFile> sound = SoundAt(std::string("/x/") + c.file);
        EXPECT_EQ(sound != nullptr, c.made) << c.file;
    }
    // The table above only shows that some object was made; the casts show which class it is.
    EXPECT_NE(dynamic_cast<Resource::MP3SoundFile*>(SoundAt("/x/a.mp3").get()), nullptr);
    EXPECT_NE(dynamic_cast<Resource::OGGSoundFile*>(SoundAt("/x/a.ogg").get()), nullptr);
}

TEST(SoundFileTest, FilesDecodeInsideTheProjectAndNothingOutsideIt) {
    SoundTest::ProjectFolder project;
    const std::vector<uint8_t> wav = MakeWav(1, 8000, 16, Pcm16({9, 8, 7}));
    SoundTest::WriteFile(project.File("a.wav"), wav);
    // The files outside the project hold the same valid bytes as those inside, so an empty result
    // for them points to their place and not to their content.
    SoundTest::WriteFile(project.Outside("b.wav"), wav);
    std::filesystem::copy_file(SoundTest::Fixture("sound/tone.mp3"), project.File("tone.mp3"));
    std::filesystem::copy_file(SoundTest::Fixture("sound/tone.ogg"), project.File("tone.ogg"));
    std::filesystem::copy_file(SoundTest::Fixture("sound/tone.mp3"), project.Outside("tone.mp3"));
    std::filesystem::copy_file(SoundTest::Fixture("sound/tone.ogg"), project.Outside("tone.ogg"));

    EXPECT_EQ(Decode(*SoundAt(project.File("a.wav"))), (std::vector<int16_t>{9, 8, 7}));
    // The MP3 gives ten whole 576-sample frames; the Ogg exactly the 4410 samples encoded.
    std::unique_ptr<SoundFile> mp3 = SoundAt(project.File("tone.mp3"));
    EXPECT_EQ(Decode(*mp3).size(), 5760u);
    // dataSize counts bytes, two for each sample: 5760 samples give 11520. The header is read
    // after Decode, which supplies these figures.
    EXPECT_EQ(mp3->GetHeader().dataSize, 5760u * 2);
    EXPECT_EQ(mp3->GetHeader().sampleRate, 22050u);
    std::unique_ptr<SoundFile> ogg = SoundAt(project.File("tone.ogg"));
    EXPECT_EQ(Decode(*ogg).size(), 4410u);
    EXPECT_EQ(ogg->GetHeader().dataSize, 4410u * 2);
    EXPECT_EQ(ogg->GetHeader().channels, 1);

    for (const char* name : {"b.wav", "tone.mp3", "tone.ogg"})
        EXPECT_TRUE(Decode(*SoundAt(project.Outside(name))).empty()) << name;
    // ".." is applied before the check.
    const std::string escaping = project.File("../tmp/b.wav");
    EXPECT_TRUE(Decode(*SoundAt(escaping)).empty());
    // Broken compressed files give nothing.
    SoundTest::WriteFile(project.File("broken.mp3"), std::vector<uint8_t>(300, 0x55));
    SoundTest::WriteFile(project.File("broken.ogg"), std::vector<uint8_t>(300, 0x55));
    EXPECT_TRUE(Decode(*SoundAt(project.File("broken.mp3"))).empty());
    EXPECT_TRUE(Decode(*SoundAt(project.File("broken.ogg"))).empty());
    // The class is chosen by extension alone, so a missing file still gets a sound object and
    // fails only when it is decoded.
    EXPECT_TRUE(Decode(*SoundAt(project.File("missing.ogg"))).empty());
}

TEST(SoundFileTest, ArchiveEntriesDecodeThroughCopiesThatAreRemoved) {
    SoundTest::ProjectFolder project;
    const std::string assets = project.File("Assets");
    std::filesystem::create_directories(assets);
    // The last check needs this folder to exist, since is_empty throws for a missing path.
    std::filesystem::create_directories(project.File("Temp"));
    // Binary mode keeps the bytes of the file as they are; ZipWriter takes them as a string.
    auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    TestSupport::ZipWriter pack;
    pack.Add("sfx/tone.mp3", read(SoundTest::Fixture("sound/tone.mp3")));
    // The MP3 entry goes in without the deflate option and the other two with it, so both ways of
    // adding an entry are read back.
    TestSupport::ZipOptions deflated;
    deflated.deflate = true;
    pack.Add("sfx/tone.ogg", read(SoundTest::Fixture("sound/tone.ogg")), deflated);
    const std::vector<uint8_t> wav = MakeWav(1, 8000, 16, Pcm16({4, 5}));
    pack.Add("sfx/a.wav", std::string(wav.begin(), wav.end()), deflated);
    TestSupport::ZipWriter::WriteFile(assets + "/pack.zip", pack.Finish());
    // Rebuild has to follow the writing of pack.zip. The archive's entries are then reached as if
    // "pack", its name without the extension, were a folder.
    FileIO::VirtualDirectory::Rebuild(FileIO::Path(assets.c_str()));

    // The count is compared with its value at the start and not with zero, so copies held
    // elsewhere do not disturb the test.
    const int copiesBefore = FileIO::VirtualDirectory::TemporaryFile::GetCount();
    EXPECT_EQ(Decode(*SoundAt(assets + "/pack/sfx/tone.mp3")).size(), 5760u);
    EXPECT_EQ(Decode(*SoundAt(assets + "/pack/sfx/tone.ogg")).size(), 4410u);
    EXPECT_EQ(Decode(*SoundAt(assets + "/pack/sfx/a.wav")), (std::vector<int16_t>{4, 5}));
    // Each sound above was a temporary that died with its statement, so by now the number of
    // copies must be back where it began.
    EXPECT_EQ(FileIO::VirtualDirectory::TemporaryFile::GetCount(), copiesBefore);
    EXPECT_TRUE(std::filesystem::is_empty(project.File("Temp")));
    // The virtual directory is global and was built from this test's scratch folder, so it is
    // released before project goes out of scope.
    FileIO::VirtualDirectory::ReleaseGlobal();
}
