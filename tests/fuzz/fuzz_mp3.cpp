// Fuzz target: MP3 sound through libmpg123, as a sound file of the project decodes it.
#include "FuzzScratchFile.h"
#include "Resource/Sound/MP3SoundFile.h"
#include "foundation/Debugger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    const std::string path = FuzzScratchFile::Write("input.mp3", data, size);
    if (path.empty())
        return 0;
    Tovra::Resource::MP3SoundFile sound(path.c_str());
    sound.Decode();
    return 0;
}
