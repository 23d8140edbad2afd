# Each folder under src/platform/ is one stand-in library, platform_NAME.
# A folder may carry Library.cmake to declare its own system dependencies;
# otherwise it gets a plain library on the foundation.
file(GLOB platform_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*)
foreach(dir ${platform_dirs})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(layer ${dir} NAME)
  if(EXISTS ${dir}/Library.cmake)
    include(${dir}/Library.cmake)
  else()
    vl_library(platform_${layer} platform/${layer} DEPS foundation)
  endif()
endforeach()
