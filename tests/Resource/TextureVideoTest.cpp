#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <AL/al.h>

#include "Resource/Sound/SoundDeviceAL.h"
#include "Resource/Sound/VideoSound.h"
#include "Resource/TexImage/TextureImageFactory.h"
#include "Resource/TexImage/TextureVideo.h"
#include "Resource/TexImage/VideoColorTable.h"
#include "Resource/TexImage/VideoGraph.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"
#include "platform/media/VideoDecoder.h"
#include "render/ContextImpl.h"
#include "support/FifoWatch.h"
#include "support/ManualSystemCounter.h"

using namespace Tovra;
using Resource::Texture;
using TextureTest::Rgba;

namespace {

std::vector<uint8_t> Bytes(uint32_t texel) {
    return {uint8_t(texel), uint8_t(texel >> 8), uint8_t(texel >> 16), uint8_t(texel >> 24)};
}

// Close enough for a colour that went through a lossy encoder.
bool Near(uint32_t texel, uint32_t want, int tolerance = 24) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((texel >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

int ThreadCount() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

class TextureVideoTest : public TextureTest::GpuTextureTest {
protected:
    void SetUp() override {
        GpuTextureTest::SetUp();
        std::filesystem::copy_file(std::string(VL_TEST_DATA_DIR) + "/video/colors.mp4",
                                   ProjectFile("colors.mp4"));
        Media::VideoDecoder::SetSynchronous(true);
    }
    void TearDown() override {
        Media::VideoDecoder::SetSynchronous(false);
        GpuTextureTest::TearDown();
    }
    static TexImage::VideoGraph* GraphOf(Texture& texture) {
        auto* video = dynamic_cast<TexImage::TextureVideo*>(texture.GetImpl()->GetAnimatedSource());
        return video ? video->GetGraph() : nullptr;
    }
    static bool InUpdateList(Texture& texture) {
        return Context::Context::GetCurrent()->GetImpl()->updateObjects.IndexOf(&texture) >= 0;
    }
};

}  // namespace

TEST(VideoColorTableTest, BlackAndWhiteEntries) {
    const uint32_t* table = TexImage::VideoColorTable();
    EXPECT_EQ(table, TexImage::VideoColorTable()) << "one table for the process";
    const struct {
        int y, u, v;
        std::vector<uint8_t> bytes;
    } cases[] = {{16, 128, 128, {0, 0, 0, 255}},
                 {235, 128, 128, {254, 254, 254, 255}},
                 {0, 128, 128, {0, 0, 0, 255}},
                 {81, 90, 240, {255, 0, 0, 255}},
                 {145, 54, 34, {0, 255, 0, 255}}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> got = Bytes(table[(c.y << 16) | (c.u << 8) | c.v]);
        if (c.y == 81 || c.y == 145) {
            // Studio-range red and green come out within a step of the full value.
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], c.bytes[i], 2) << c.y;
        } else {
            EXPECT_EQ(got, c.bytes) << c.y;
        }
    }
}

TEST(VideoColorTableTest, Nv12FramesConvertAlsoFromPaddedRows) {
    // A 4 x 2 picture: left half black, right half white, one U, V pair per 2 x 2 block.
    const int w = 4, h = 2;
    const uint8_t luma[] = {16, 16, 235, 235, 16, 16, 235, 235};
    const uint8_t chroma[] = {128, 128, 128, 128};
    std::vector<uint8_t> tight;
    Media::VideoDecoder::PackFrame(luma, w, chroma, w, w, h, tight);
    ASSERT_EQ(tight.size(), size_t(w * h * 3 / 2));
    const uint32_t black = Rgba(0, 0, 0), white = Rgba(254, 254, 254);
    const std::vector<uint32_t> expected = {black, black, white, white, black, black, white, white};
    std::vector<uint32_t> out(w * h, 0);
    ASSERT_TRUE(TexImage::ConvertNV12(tight.data(), tight.size(), w, h, out.data()));
    EXPECT_EQ(out, expected);

    // The same picture with 16-byte rows: junk between the rows must not shear it.
    const int stride = 16;
    std::vector<uint8_t> paddedLuma(stride * h, 99), paddedChroma(stride, 7);
    for (int y = 0; y < h; ++y)
        std::memcpy(&paddedLuma[y * stride], &luma[y * w], w);
    std::memcpy(paddedChroma.data(), chroma, w);
    Media::VideoDecoder::PackFrame(paddedLuma.data(), stride, paddedChroma.data(), stride, w, h, tight);
    std::fill(out.begin(), out.end(), 0u);
    ASSERT_TRUE(TexImage::ConvertNV12(tight.data(), tight.size(), w, h, out.data()));
    EXPECT_EQ(out, expected);

    // A frame short of width x height x 3 / 2 bytes converts nothing.
    std::fill(out.begin(), out.end(), 5u);
    EXPECT_FALSE(TexImage::ConvertNV12(tight.data(), tight.size() - 1, w, h, out.data()));
    EXPECT_EQ(out, std::vector<uint32_t>(w * h, 5u));
}

TEST_F(TextureVideoTest, GreenUntilTheFirstFrameThenEachFrameAndTheLastOneStays) {
    for (const uint32_t padding : {0u, 12u}) {
        Gpu::TestSwitches::SetDynamicRowPitchPadding(padding);
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath("colors.mp4")));
        EXPECT_TRUE(InUpdateList(texture));
        TexImage::VideoGraph* graph = GraphOf(texture);
        ASSERT_NE(graph, nullptr);
        EXPECT_FALSE(graph->HasDecoderThread());
        Gpu::Texture2D* gpu = texture.GetImpl()->GetTexture2D();
        ASSERT_NE(gpu, nullptr);
        EXPECT_EQ(gpu->Width(), 32u);
        EXPECT_EQ(gpu->Height(), 16u);
        EXPECT_EQ(ReadTexels(gpu), std::vector<uint32_t>(32 * 16, Rgba(0, 255, 0)));
        texture.Update();
        EXPECT_EQ(ReadTexels(gpu), std::vector<uint32_t>(32 * 16, Rgba(0, 255, 0))) << "no frame yet";

        const uint32_t colours[] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255)};
        for (int frame = 0; frame < 8; ++frame) {
            ASSERT_TRUE(graph->DecodeNextFrameForTests()) << frame;
            texture.Update();
            const std::vector<uint32_t> texels = ReadTexels(gpu);
            for (size_t i = 0; i < texels.size(); i += 37)
                ASSERT_TRUE(Near(texels[i], colours[frame / 2]))
                    << "frame " << frame << " texel " << i << " " << std::hex << texels[i];
        }
        EXPECT_FALSE(graph->DecodeNextFrameForTests()) << "the video plays once";
        texture.Update();
        EXPECT_TRUE(Near(ReadTexels(gpu)[100], colours[3]));

        // Loading a still image into the same texture leaves the update list.
        ASSERT_TRUE(
            TextureTest::WritePng(ProjectFile("still.png"), 2, 2, [](int, int) { return Rgba(1, 2, 3); }));
        ASSERT_TRUE(texture.Load(ProjectPath("still.png")));
        EXPECT_FALSE(InUpdateList(texture));
        EXPECT_EQ(texture.GetImpl()->GetAnimatedSource(), nullptr);
    }
}

// colors.mp4 shows each colour for 0.2 s (two frames of 0.1 s): under a process clock that is
// not the machine's, no thread decodes and the picture is the one due at the clock's time since
// the video started, from the load on, however long the machine takes.
TEST_F(TextureVideoTest, UnderAFixedStepClockTheVideoFollowsThatClock) {
    Media::VideoDecoder::SetSynchronous(false);
    TestSupport::ManualSystemCounter counter(5000);
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("colors.mp4")));
    TexImage::VideoGraph* graph = GraphOf(texture);
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->HasDecoderThread());
    Gpu::Texture2D* gpu = texture.GetImpl()->GetTexture2D();
    ASSERT_NE(gpu, nullptr);
    const uint32_t red = Rgba(255, 0, 0), green = Rgba(0, 255, 0), blue = Rgba(0, 0, 255),
                   white = Rgba(255, 255, 255);
    // The first picture is due at the load: the texture has it before its first update, never the
    // green that stands in for a frame still to come.
    EXPECT_TRUE(Near(ReadTexels(gpu)[0], red)) << std::hex << ReadTexels(gpu)[0];
    const struct {
        int64_t after;  // milliseconds since the load
        uint32_t colour;
    } steps[] = {{0, red},     {16, red},   {100, red},  {150, red},   {199, red},   {200, green},
                 {350, green}, {400, blue}, {417, blue}, {600, white}, {650, white}, {5000, white}};
    std::vector<std::string> wrong;
    for (const auto& step : steps) {
        counter.milliseconds = 5000 + step.after;
        texture.Update();
        const std::vector<uint32_t> texels = ReadTexels(gpu);
        if (!Near(texels[0], step.colour) || !Near(texels[texels.size() / 2], step.colour))
            wrong.push_back(std::to_string(step.after) + " ms");
    }
    EXPECT_EQ(wrong, std::vector<std::string>{}) << "times showing the wrong colour";
}

TEST_F(TextureVideoTest, DestroyingAPlayingVideoLeavesNoThread) {
    Media::VideoDecoder::SetSynchronous(false);
    const int before = ThreadCount();
    {
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath("colors.mp4")));
        ASSERT_NE(GraphOf(texture), nullptr);
        EXPECT_TRUE(GraphOf(texture)->HasDecoderThread());
    }
    EXPECT_EQ(ThreadCount(), before);
}

TEST_F(TextureVideoTest, MissingOrOutsideFilesGiveNullAndALogLineEveryCall) {
    std::filesystem::create_directories(root / "tmp");
    std::filesystem::copy_file(ProjectFile("colors.mp4"), root / "tmp/outside.mp4");
    FileIO::Path outside;
    outside.SetAbsolute((root / "tmp/outside.mp4").c_str());
    const FileIO::Path missing = ProjectPath("missing.mp4");
    for (int call = 0; call < 2; ++call) {
        for (const FileIO::Path* path : std::vector<const FileIO::Path*>{&missing, &outside}) {
            ResourceTest::LogCapture log;
            EXPECT_EQ(TexImage::CreateTextureVideo(*path), nullptr);
            bool logged = false;
            for (const std::string& line : log.lines)
                logged = logged || line == std::string("Open Video ") + path->GetRelative().GetText();
            EXPECT_TRUE(logged) << call;
        }
    }
    std::unique_ptr<TexImage::TextureImageBase> good(TexImage::CreateTextureVideo(ProjectPath("colors.mp4")));
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->IsAnimated());
    EXPECT_FALSE(good->IsFrameReady());
    EXPECT_FALSE(good->WriteFrame(nullptr));
}

// colors.mp4 with a 660 Hz tone of 0.8 s, mono at 16000 Hz (AAC): its sound goes through the
// audio device while the frames are decoded; a video without sound opens no device.
TEST_F(TextureVideoTest, TheVideosSoundStreamPlaysThroughTheAudioDevice) {
    std::filesystem::copy_file(std::string(VL_TEST_DATA_DIR) + "/video/colors_tone.mp4",
                               ProjectFile("colors_tone.mp4"));
    ASSERT_FALSE(Resource::SoundDeviceAL::IsOpen());
    {
        Texture silent;
        ASSERT_TRUE(silent.Load(ProjectPath("colors.mp4")));
        ASSERT_NE(GraphOf(silent), nullptr);
        EXPECT_EQ(GraphOf(silent)->GetSound(), nullptr);
        EXPECT_FALSE(Resource::SoundDeviceAL::IsOpen());
    }
    {
        Texture texture;
        ASSERT_TRUE(texture.Load(ProjectPath("colors_tone.mp4")));
        TexImage::VideoGraph* graph = GraphOf(texture);
        ASSERT_NE(graph, nullptr);
        Resource::VideoSound* sound = graph->GetSound();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(Resource::SoundDeviceAL::IsOpen()) << "the video's sound opens the device";
        EXPECT_EQ(sound->GetQueuedFrames(), 0u);
        int frames = 0;
        while (graph->DecodeNextFrameForTests()) {
            texture.Update();
            ++frames;
            if (frames == 4) {
                // Half way through the picture, sound has reached the device but not all of it.
                EXPECT_GT(sound->GetQueuedFrames(), 0u);
                EXPECT_LT(sound->GetQueuedFrames(), 12800u);
                EXPECT_TRUE(sound->IsPlaying());
            }
        }
        texture.Update();
        EXPECT_EQ(frames, 8);
        // Every sample of the 0.8 s: the encoder's frames of 1024 samples round it up a little.
        EXPECT_GE(sound->GetQueuedFrames(), 12800u);
        EXPECT_LE(sound->GetQueuedFrames(), 12800u + 1024u);
        ALint queued = 0;
        alGetSourcei(sound->GetSource(), AL_BUFFERS_QUEUED, &queued);
        EXPECT_GT(queued, 0);
        EXPECT_TRUE(sound->IsPlaying()) << "0.8 s of sound is still playing";
    }
    EXPECT_FALSE(Resource::SoundDeviceAL::IsOpen()) << "the video's end leaves the device";
}

// The demuxer gets the bytes of the video's own file through the engine's reader, never its name:
// a FIFO is refused with one line instead of holding the open, and a playlist in the project that
// names a video elsewhere (a file outside the project, an address) opens nothing.
TEST_F(TextureVideoTest, AVideoIsReadFromItsOwnRegularFileOnly) {
    const std::string fifo = ProjectFile("pipe.mp4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        TestSupport::FifoWatch watch(fifo);
        ResourceTest::LogCapture log;
        Media::VideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(fifo.c_str()));
        EXPECT_FALSE(watch.Released()) << "the video was opened to wait for a writer";
        int naming = 0;
        for (const std::string& line : log.lines)
            naming += line.find(fifo) != std::string::npos ? 1 : 0;
        EXPECT_EQ(naming, 1);
    }

    std::filesystem::create_directories(root / "outside");
    std::filesystem::copy_file(ProjectFile("colors.mp4"), root / "outside/colors.mp4");
    const struct {
        const char* name;
        std::string entry;
    } playlists[] = {{"list.mp4", root / "outside/colors.mp4"},
                     {"file-list.mp4", "file:" + (root / "outside/colors.mp4")},
                     {"own-list.mp4", ProjectFile("colors.mp4")}};
    for (const auto& playlist : playlists) {
        SCOPED_TRACE(playlist.name);
        std::ofstream(ProjectFile(playlist.name), std::ios::binary)
            << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n"
            << playlist.entry << "\n#EXT-X-ENDLIST\n";
        Media::VideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(ProjectFile(playlist.name).c_str()));
    }
    Media::VideoDecoder own;
    EXPECT_TRUE(own.Open(ProjectFile("colors.mp4").c_str()));
    EXPECT_EQ(own.GetWidth(), 32);
}
