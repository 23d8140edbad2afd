#include "Resource/Sound/MP3SoundFile.h"

#include <mpg123.h>

#include "Resource/Sound/SoundTemporaryCopy.h"

namespace Tovra {
namespace Resource {

void MP3SoundFile::Decode() {
    samples.clear();
    if (!MayRead())
        return;
    SoundTemporaryCopy file(GetPath().GetText());
    mpg123_init();
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        mpg123_exit();
        return;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every rate and channel count, always as signed 16-bit words.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle, file.GetFileName()) != MPG123_OK) {
        mpg123_delete(handle);
        mpg123_exit();
        return;
    }
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1 ||
        mpg123_encsize(encoding) != 2) {
        mpg123_close(handle);
        mpg123_delete(handle);
        mpg123_exit();
        return;
    }
    // The predicted length only reserves: the data grows with what the stream really gives.
    const off_t predicted = mpg123_length(handle);
    if (predicted > 0 && size_t(predicted) * size_t(channels) * 2 <= kMaxDecodedSoundBytes)
        samples.reserve(size_t(predicted) * size_t(channels));
    const size_t block = mpg123_outblock(handle);
    size_t used = 0;
    for (;;) {
        if ((used + block / 2) * 2 > kMaxDecodedSoundBytes)
            break;
        samples.resize(used + block / 2);
        size_t done = 0;
        const int result =
            mpg123_read(handle, reinterpret_cast<unsigned char*>(samples.data() + used), block, &done);
        used += done / 2;
        if (result != MPG123_OK)
            break;
    }
    samples.resize(used - used % size_t(channels));
    header = WavHeader::Pcm16(channels, uint32_t(rate), uint32_t(samples.size() * 2));
    mpg123_close(handle);
    mpg123_delete(handle);
    mpg123_exit();
}

}  // namespace Resource
}  // namespace Tovra
