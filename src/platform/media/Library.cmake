# The video graph's stand-in: FFmpeg's demuxer, decoders and scaler on a worker thread.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
vl_library(platform_media platform/media DEPS foundation SYSTEM PkgConfig::VL_FFMPEG Threads::Threads)
