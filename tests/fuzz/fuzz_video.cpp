// Fuzz target: MP4 / OGV video through the decoder layer, synchronously: open, then the first
// frames with their sound. Inputs stay small: a video decoder's time grows with its frames.
#include "FuzzScratchFile.h"
#include "foundation/Debugger.h"
#include "platform/media/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    if (size > 16384)
        return 0;
    const std::string path = FuzzScratchFile::Write("input.mp4", data, size);
    if (path.empty())
        return 0;
    Tovra::Media::VideoDecoder::SetSynchronous(true);
    Tovra::Media::VideoDecoder decoder;
    if (!decoder.Open(path.c_str()))
        return 0;
    decoder.SetFrameCallback([](const uint8_t*, size_t, int, int) {});
    decoder.SetAudioCallback([](const int16_t*, size_t, int, int) {});
    decoder.Start();
    for (int frame = 0; frame < 8 && decoder.DecodeNextFrame(); ++frame) {
    }
    decoder.Close();
    return 0;
}
