#pragma once
// Private to the video decoder: FFmpeg's libraries are opened on the first video,
// not at program start, since they and what they pull in take a noticeable share
// of every start-up. The entry points keep FFmpeg's own names and types.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Tovra {
namespace Media {

struct FfmpegApi {
#define VL_FFMPEG_ENTRY(name, library) decltype(&::name) name = nullptr;
#include "platform/media/FfmpegEntryList.inc"
#undef VL_FFMPEG_ENTRY
};

// The entry points, opened once per process; null (with one log line) when a
// library or an entry point is missing.
const FfmpegApi* OpenFfmpeg();
// The entry points when an earlier OpenFfmpeg succeeded, else null; never loads.
const FfmpegApi* OpenedFfmpeg();

}  // namespace Media
}  // namespace Tovra
