// Fuzz target: Ogg Vorbis sound through libvorbisfile, as a sound file of the project decodes it.
#include "FuzzScratchFile.h"
#include "Resource/Sound/OGGSoundFile.h"
#include "foundation/Debugger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    const std::string path = FuzzScratchFile::Write("input.ogg", data, size);
    if (path.empty())
        return 0;
    Tovra::Resource::OGGSoundFile sound(path.c_str());
    sound.Decode();
    return 0;
}
