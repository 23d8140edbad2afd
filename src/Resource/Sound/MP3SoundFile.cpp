#include "Resource/Sound/MP3SoundFile.h"

#include <mpg123.h>

#include <cstdio>

#include "Resource/Sound/SoundTemporaryCopy.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Resource {

namespace {

// The library's state for one decode, released in the reverse order of its making.
struct Mpg123Decode {
    explicit Mpg123Decode(FILE* opened) : file(opened) {
        mpg123_init();
        int error = MPG123_OK;
        handle = mpg123_new(nullptr, &error);
    }
    ~Mpg123Decode() {
        if (streamOpen)
            mpg123_close(handle);
        if (handle)
            mpg123_delete(handle);
        mpg123_exit();
        std::fclose(file);
    }
    Mpg123Decode(const Mpg123Decode&) = delete;
    Mpg123Decode& operator=(const Mpg123Decode&) = delete;

    FILE* file;
    mpg123_handle* handle = nullptr;
    bool streamOpen = false;
};

}  // namespace

void MP3SoundFile::Decode() {
    samples.clear();
    if (!MayRead())
        return;
    SoundTemporaryCopy copy(GetPath().GetText());
    // The library reads an opened descriptor: by name it would wait in the open of a FIFO.
    FILE* file = FileIO::Os::OpenRegular(copy.GetFileName(), "rb");
    if (!file)
        return;
    Mpg123Decode decode(file);
    mpg123_handle* handle = decode.handle;
    if (!handle)
        return;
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
    decode.streamOpen = mpg123_open_fd(handle, fileno(file)) == MPG123_OK;
    if (!decode.streamOpen || mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK ||
        channels < 1 || mpg123_encsize(encoding) != 2)
        return;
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
}

}  // namespace Resource
}  // namespace Tovra
