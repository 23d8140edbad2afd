# The window layer: windows, the message queue, timers, input and message
# boxes on SDL2 (X11, or its offscreen driver without a display); window text
# with SDL2_ttf.
find_package(SDL2 REQUIRED)
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
if(TARGET SDL2::SDL2)
  set(vl_sdl2 SDL2::SDL2)
else()
  set(vl_sdl2 ${SDL2_LIBRARIES})
endif()
vl_library(platform_win platform/win DEPS foundation platform_gpu SYSTEM ${vl_sdl2} PNG::PNG PkgConfig::VL_SDL2_TTF)
if(TARGET vl_platform_win AND NOT TARGET SDL2::SDL2)
  target_include_directories(vl_platform_win PRIVATE ${SDL2_INCLUDE_DIRS})
endif()
