cmake_policy(SET CMP0007 NEW)
# The editor's marker models as the model tool writes them equal, byte for byte, the ones the engine
# data ships: every file of a --markers run into a fresh folder has its shipped twin with the same
# bytes, and every shipped model file of the gizmo folders and the curve-marker model is written.
#   cmake -DTOOL=vistaleaf-make-model -DSHIPPED=enginedata -DWORK=folder -P check_markers.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${TOOL} --markers ${WORK}/enginedata RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--markers exited with ${status}:\n${out}\n${err}")
endif()

file(GLOB_RECURSE written LIST_DIRECTORIES false RELATIVE ${WORK}/enginedata ${WORK}/enginedata/*)
list(SORT written)
set(faults "")
foreach(f ${written})
  if(NOT EXISTS ${SHIPPED}/${f})
    string(APPEND faults "written but not shipped: ${f}\n")
    continue()
  endif()
  file(SHA256 ${WORK}/enginedata/${f} writtenSum)
  file(SHA256 ${SHIPPED}/${f} shippedSum)
  if(NOT writtenSum STREQUAL shippedSum)
    string(APPEND faults "differs from the shipped file: ${f}\n")
  endif()
endforeach()

# The models of the three gizmos and the key marker: nothing shipped that the tool leaves out.
file(GLOB_RECURSE shipped LIST_DIRECTORIES false RELATIVE ${SHIPPED}
     ${SHIPPED}/Gizmo_T/*.f* ${SHIPPED}/Gizmo_S/*.f* ${SHIPPED}/Gizmo_R/*.f* ${SHIPPED}/model/Diamond*)
foreach(f ${shipped})
  if(NOT EXISTS ${WORK}/enginedata/${f})
    string(APPEND faults "shipped but not written: ${f}\n")
  endif()
endforeach()
list(LENGTH shipped shippedCount)
if(shippedCount LESS 10)
  string(APPEND faults "only ${shippedCount} shipped model files found under ${SHIPPED}\n")
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH written writtenCount)
message(STATUS "${writtenCount} written files equal their shipped twins")
