#include "platform/media/FfmpegLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>

#include "foundation/Debugger.h"

namespace Tovra {
namespace Media {

namespace {

#define VL_FFMPEG_TEXT2(x) #x
#define VL_FFMPEG_TEXT(x) VL_FFMPEG_TEXT2(x)

// The sonames of the versions the decoder was built against, in dependency order.
const char* const kFfmpegSonames[] = {
    "libavutil.so." VL_FFMPEG_TEXT(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." VL_FFMPEG_TEXT(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." VL_FFMPEG_TEXT(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." VL_FFMPEG_TEXT(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." VL_FFMPEG_TEXT(LIBAVFORMAT_VERSION_MAJOR),
};
constexpr int kFfmpegLibraryCount = sizeof(kFfmpegSonames) / sizeof(kFfmpegSonames[0]);

bool ResolveFfmpeg(FfmpegApi* api) {
    void* handles[kFfmpegLibraryCount] = {};
    for (int i = 0; i < kFfmpegLibraryCount; ++i) {
        // Kept open for the rest of the process, as a linked library would be.
        handles[i] = dlopen(kFfmpegSonames[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            Debugger::Debugger::Instance()->Log("Video: %s cannot be loaded (%s); videos stay empty",
                                                kFfmpegSonames[i], why ? why : "unknown");
            return false;
        }
    }
    bool complete = true;
    auto resolve = [&](auto& entry, int library, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handles[library], name));
        if (!entry) {
            Debugger::Debugger::Instance()->Log("Video: %s has no %s; videos stay empty", kFfmpegSonames[library],
                                                name);
            complete = false;
        }
    };
    resolve(api->av_channel_layout_default, 0, "av_channel_layout_default");
    resolve(api->av_channel_layout_uninit, 0, "av_channel_layout_uninit");
    resolve(api->av_find_best_stream, 4, "av_find_best_stream");
    resolve(api->av_frame_alloc, 0, "av_frame_alloc");
    resolve(api->av_frame_free, 0, "av_frame_free");
    resolve(api->av_frame_get_buffer, 0, "av_frame_get_buffer");
    resolve(api->av_frame_unref, 0, "av_frame_unref");
    resolve(api->av_log_set_level, 0, "av_log_set_level");
    resolve(api->av_max_alloc, 0, "av_max_alloc");
    resolve(api->av_packet_alloc, 3, "av_packet_alloc");
    resolve(api->av_packet_free, 3, "av_packet_free");
    resolve(api->av_packet_unref, 3, "av_packet_unref");
    resolve(api->av_read_frame, 4, "av_read_frame");
    resolve(api->avcodec_alloc_context3, 3, "avcodec_alloc_context3");
    resolve(api->avcodec_free_context, 3, "avcodec_free_context");
    resolve(api->avcodec_open2, 3, "avcodec_open2");
    resolve(api->avcodec_parameters_to_context, 3, "avcodec_parameters_to_context");
    resolve(api->avcodec_receive_frame, 3, "avcodec_receive_frame");
    resolve(api->avcodec_send_packet, 3, "avcodec_send_packet");
    resolve(api->avformat_close_input, 4, "avformat_close_input");
    resolve(api->avformat_find_stream_info, 4, "avformat_find_stream_info");
    resolve(api->avformat_open_input, 4, "avformat_open_input");
    resolve(api->swr_alloc_set_opts2, 1, "swr_alloc_set_opts2");
    resolve(api->swr_convert, 1, "swr_convert");
    resolve(api->swr_free, 1, "swr_free");
    resolve(api->swr_get_out_samples, 1, "swr_get_out_samples");
    resolve(api->swr_init, 1, "swr_init");
    resolve(api->sws_freeContext, 2, "sws_freeContext");
    resolve(api->sws_getCachedContext, 2, "sws_getCachedContext");
    resolve(api->sws_scale, 2, "sws_scale");
    return complete;
}

}  // namespace

namespace {
constexpr size_t kLargestFfmpegBlock = size_t(256) << 20;
FfmpegApi ffmpegApi;
std::atomic<const FfmpegApi*> ffmpegOpened{nullptr};
std::once_flag ffmpegOnce;
}  // namespace

const FfmpegApi* OpenFfmpeg() {
    std::call_once(ffmpegOnce, [] {
        if (ResolveFfmpeg(&ffmpegApi)) {
            // A file's own header sizes FFmpeg's tables: a few bytes of sample count can ask for
            // gigabytes. No single block may exceed what the largest frame needs (8K RGBA, 133 MB).
            ffmpegApi.av_max_alloc(kLargestFfmpegBlock);
            ffmpegOpened = &ffmpegApi;
        }
    });
    return ffmpegOpened.load();
}

const FfmpegApi* OpenedFfmpeg() {
    return ffmpegOpened.load();
}

}  // namespace Media
}  // namespace Tovra
