# vistaleaf-make-sample into a new folder: exit status 0, the scene written, and not one line on
# standard error (a successful run logs no error).
#   cmake -DTOOL=vistaleaf-make-sample -DWORK=folder -P check_make_sample.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${TOOL} ${WORK}/project RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vistaleaf-make-sample exited with ${status}:\n${err}")
endif()
if(NOT EXISTS ${WORK}/project/Scenes/demo.fsf)
  message(FATAL_ERROR "no scene written:\n${out}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "a successful run logged on standard error:\n${err}")
endif()
