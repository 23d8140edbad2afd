cmake_policy(SET CMP0007 NEW)
# vistaleaf-make-model takes NAME as one plain name: a name with a folder separator, "..", an
# extension or nothing is refused with one line and status 2, and nothing is written. A run that
# fails part way takes away what it wrote, naming each file.
#   cmake -DTOOL=vistaleaf-make-model -DWORK=folder -P check_model_names.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(name "a/b" "../up" ".." "sub\\name" "crane.ffbx" "crane.v2" "")
  foreach(mode "" "--panorama-sphere")
    execute_process(COMMAND ${TOOL} ${mode} ${WORK}/out "${name}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    string(REGEX MATCHALL "\n" lines "${err}")
    list(LENGTH lines count)
    if(NOT status EQUAL 2 OR NOT count EQUAL 1 OR NOT err MATCHES "the model name \"" OR NOT out STREQUAL "")
      message(FATAL_ERROR "'${mode} ${name}' exited with ${status}, not 2 with one line:\n${out}\n${err}")
    endif()
    if(EXISTS ${WORK}/out OR EXISTS ${WORK}/up.ffbx OR EXISTS ${WORK}/a)
      message(FATAL_ERROR "'${mode} ${name}' wrote into ${WORK}")
    endif()
  endforeach()
endforeach()

# The mesh's folder cannot be made (a plain file in its place): the run fails, and the model file
# written before the mesh is taken away again and named.
file(MAKE_DIRECTORY ${WORK}/blocked)
file(WRITE ${WORK}/blocked/mesh "a file, not a folder")
execute_process(COMMAND ${TOOL} ${WORK}/blocked crane RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${WORK}/blocked ${WORK}/blocked/*)
if(NOT status EQUAL 1 OR NOT left STREQUAL "mesh" OR NOT err MATCHES "removed [^\n]*/blocked/crane.ffbx"
   OR NOT out STREQUAL "")
  message(FATAL_ERROR "a failed run exited with ${status}, leaving '${left}':\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
