#include "Resource/Sound/OGGSoundFile.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

#include "Resource/Sound/SoundTemporaryCopy.h"

namespace Tovra {
namespace Resource {

void OGGSoundFile::Decode() {
    samples.clear();
    if (!MayRead())
        return;
    SoundTemporaryCopy copy(GetPath().GetText());
    FILE* file = std::fopen(copy.GetFileName(), "rb");
    if (!file)
        return;
    // The library is told not to close the file, so that it is closed exactly once, here.
    OggVorbis_File vf;
    if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_NOCLOSE) != 0) {
        std::fclose(file);
        return;
    }
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1) {
        ov_clear(&vf);
        std::fclose(file);
        return;
    }
    const int channels = info->channels;
    const ogg_int64_t predicted = ov_pcm_total(&vf, -1);
    if (predicted > 0 && size_t(predicted) * size_t(channels) * 2 <= kMaxDecodedSoundBytes)
        samples.reserve(size_t(predicted) * size_t(channels));
    char block[4096];
    int bitstream = 0;
    for (;;) {
        const long got = ov_read(&vf, block, int(sizeof block), 0, 2, 1, &bitstream);
        if (got == OV_HOLE)
            continue;  // a gap in the stream: the data goes on after it
        if (got <= 0 || got > long(sizeof block))
            break;
        if ((samples.size() + size_t(got) / 2) * 2 > kMaxDecodedSoundBytes)
            break;
        const size_t at = samples.size();
        samples.resize(at + size_t(got) / 2);
        std::memcpy(samples.data() + at, block, size_t(got) / 2 * 2);
    }
    samples.resize(samples.size() - samples.size() % size_t(channels));
    header = WavHeader::Pcm16(channels, uint32_t(info->rate), uint32_t(samples.size() * 2));
    ov_clear(&vf);
    std::fclose(file);
}

}  // namespace Resource
}  // namespace Tovra
