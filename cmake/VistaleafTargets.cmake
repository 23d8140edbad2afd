# One static library per source folder, found by globbing, so that adding a
# file never means editing a list. A folder without sources makes no target.
#
#   vl_library(NAME FOLDER [DEPS lib...] [SYSTEM sys-target...])
#
# Libraries are named vl_NAME; DEPS names other vl_ libraries (missing ones are
# skipped, so lower layers can land before higher ones).
function(vl_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/src/${ex}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(vl_${name} STATIC ${srcs})
  target_include_directories(vl_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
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
