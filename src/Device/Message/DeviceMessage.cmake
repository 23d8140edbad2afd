# The device message objects cross into the device plug-ins, which free and allocate them too: one
# shared library that the engine and every plug-in link, so that both sides use one heap and one
# set of virtual tables. It carries its own copy of the string class (plug-ins link nothing else).
file(GLOB vl_device_message_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(vl_DeviceMessage SHARED ${vl_device_message_srcs}
            ${PROJECT_SOURCE_DIR}/src/foundation/String.cpp
            ${PROJECT_SOURCE_DIR}/src/foundation/ImmediateDelete.cpp)
target_include_directories(vl_DeviceMessage PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(vl_DeviceMessage PRIVATE ${VL_COVERAGE_OPTIONS})
set_target_properties(vl_DeviceMessage PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "$ORIGIN")
install(TARGETS vl_DeviceMessage LIBRARY DESTINATION lib)
