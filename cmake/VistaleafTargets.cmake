# One static library per source folder, found by globbing, so that adding a
# file never means editing a list. A folder without sources makes no target.
#
#   vl_library(NAME FOLDER [DEPS lib...] [SYSTEM sys-target...] [EXCLUDE path...])
#
# Libraries are named vl_NAME; DEPS names other vl_ libraries (missing ones are
# skipped, so lower layers can land before higher ones). EXCLUDE names folders
# or files under src/ that another library compiles.
#
# A library compiles its files in unity batches (VL_LIBRARY_UNITY_BATCH files
# in one translation unit; 1 compiles them one by one). Which files share a
# batch changes as files arrive, so file-local names (anonymous namespaces,
# statics) must not clash with another file of the folder: name them after
# what they do for their file. A file that cannot share a batch (it leaks
# macros, or includes a C header whose macros break others) sets
# SKIP_UNITY_BUILD_INCLUDE with a comment why.
set(VL_LIBRARY_UNITY_BATCH 8 CACHE STRING "Source files per unity batch of the engine libraries")
function(vl_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/src/${ex}(/|$)")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(vl_${name} STATIC ${srcs})
  if(VL_LIBRARY_UNITY_BATCH GREATER 1)
    set_target_properties(vl_${name} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VL_LIBRARY_UNITY_BATCH})
  endif()
  target_include_directories(vl_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # Coverage for the fuzz targets, in builds that have them.
  target_compile_options(vl_${name} PRIVATE ${VL_COVERAGE_OPTIONS})
  foreach(dep ${ARG_DEPS})
    if(TARGET vl_${dep})
      target_link_libraries(vl_${name} PUBLIC vl_${dep})
    endif()
  endforeach()
  if(ARG_SYSTEM)
    target_link_libraries(vl_${name} PUBLIC ${ARG_SYSTEM})
  endif()
  set_property(GLOBAL APPEND PROPERTY VL_LIBRARIES vl_${name})
endfunction()

# Every vl_ library that exists, lowest layer first.
function(vl_all_libraries out)
  get_property(libs GLOBAL PROPERTY VL_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Installed programs live in PREFIX/bin/ and find the shared libraries of the build (the device
# messages) in PREFIX/lib/; in the build folder that library is in lib/ beside the program, or one
# folder up for the tools. They are linked with that relative search path from the start: the
# build-folder path CMake would write otherwise is padded with empty entries for the install step to
# overwrite, and the loader reads an empty entry as the working folder.
function(vl_install_programs)
  set_target_properties(${ARGN} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../lib:$ORIGIN/lib")
  install(TARGETS ${ARGN} RUNTIME DESTINATION bin)
endfunction()
