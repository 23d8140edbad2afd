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
enum FfmpegLibraryIndex { kAvutil, kSwresample, kSwscale, kAvcodec, kAvformat };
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
#define VL_FFMPEG_ENTRY(name, library) resolve(api->name, library, #name);
#include "platform/media/FfmpegEntryList.inc"
#undef VL_FFMPEG_ENTRY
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
