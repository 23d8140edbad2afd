# The GPU layer: a device in the shape the renderer expects, on OpenGL 4.5 core
# from EGL (or a window system's context), and the HLSL compiler path through
# glslang (HLSL front end, C++ interface) and SPIRV-Cross (C interface).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VL_OPENGL REQUIRED IMPORTED_TARGET opengl)
pkg_check_modules(VL_SPIRV_CROSS REQUIRED IMPORTED_TARGET spirv-cross-c-shared)
pkg_check_modules(VL_SDL2 REQUIRED IMPORTED_TARGET sdl2)

# Debian ships glslang's static libraries without a usable package file for
# all of them, so they are named one by one (order matters for static linking).
set(VL_GLSLANG_LIBS glslang MachineIndependent GenericCodeGen OSDependent OGLCompiler HLSL
    SPIRV SPIRV-Tools-opt SPIRV-Tools glslang-default-resource-limits)
set(vl_glslang_paths)
foreach(lib ${VL_GLSLANG_LIBS})
  find_library(VL_GLSLANG_${lib} NAMES ${lib} REQUIRED)
  list(APPEND vl_glslang_paths ${VL_GLSLANG_${lib}})
endforeach()

vl_library(platform_gpu platform/gpu DEPS foundation
           SYSTEM PkgConfig::VL_EGL PkgConfig::VL_OPENGL PkgConfig::VL_SPIRV_CROSS PkgConfig::VL_SDL2
                  ${vl_glslang_paths} Threads::Threads)
if(TARGET vl_platform_gpu)
  # The compiler path needs glslang's HLSL declarations; they are private to the layer.
  target_compile_definitions(vl_platform_gpu PRIVATE ENABLE_HLSL)
endif()
if(TARGET vl_platform_gpu AND VL_SANITIZE)
  # glslang is built without RTTI, so the sanitizer's dynamic-type check cannot
  # look at its classes; every other check stays on.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ShaderCompiler.cpp
                              TARGET_DIRECTORY vl_platform_gpu PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
endif()
