# The video graph's stand-in: FFmpeg's demuxer, decoders, scaler and resampler on a worker thread.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
vl_library(platform_media platform/media DEPS foundation SYSTEM PkgConfig::VL_FFMPEG Threads::Threads)
