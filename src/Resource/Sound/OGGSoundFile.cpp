#include "Resource/Sound/OGGSoundFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "Resource/Sound/SoundTemporaryCopy.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Resource {

void OGGSoundFile::Decode() {
    samples.clear();
    if (!MayRead())
        return;
    SoundTemporaryCopy copy(GetPath().GetText());
    FILE* file = FileIO::Os::OpenRegular(copy.GetFileName(), "rb");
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
    // The predicted length only sizes the first buffer: the data grows with what the stream gives.
    const ogg_int64_t predicted = ov_pcm_total(&vf, -1);
    const size_t kBlock = 2048;  // 16-bit words of one read
    size_t used = 0;
    if (predicted > 0 && size_t(predicted) * size_t(channels) * 2 <= kMaxDecodedSoundBytes)
        samples.resize(size_t(predicted) * size_t(channels) + kBlock);
    int bitstream = 0;
    for (;;) {
        if ((used + kBlock) * 2 > kMaxDecodedSoundBytes)
            break;
        if (samples.size() < used + kBlock)
            samples.resize(std::max(samples.size() * 2, used + kBlock));
        const long got = ov_read(&vf, reinterpret_cast<char*>(samples.data() + used), int(kBlock * 2), 0, 2,
                                 1, &bitstream);
        if (got == OV_HOLE)
            continue;  // a gap in the stream: the data goes on after it
        if (got <= 0 || size_t(got) > kBlock * 2)
            break;
        used += size_t(got) / 2;
    }
    samples.resize(used - used % size_t(channels));
    header = WavHeader::Pcm16(channels, uint32_t(info->rate), uint32_t(samples.size() * 2));
    ov_clear(&vf);
    std::fclose(file);
}

}  // namespace Resource
}  // namespace Tovra
