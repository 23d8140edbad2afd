# The video graph's stand-in: FFmpeg's demuxer, decoders, scaler and resampler on a worker thread.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
# The libraries are opened on the first video (FfmpegLibrary.cpp): only their headers are used here,
# so that the program does not load them, and all they pull in, at every start.
add_library(vl_ffmpeg_headers INTERFACE)
target_include_directories(vl_ffmpeg_headers SYSTEM INTERFACE ${VL_FFMPEG_INCLUDE_DIRS})
vl_library(platform_media platform/media DEPS foundation SYSTEM vl_ffmpeg_headers Threads::Threads ${CMAKE_DL_LIBS})
