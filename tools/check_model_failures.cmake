cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0054 NEW)
# A model the tool cannot write: the line names the file it stopped at and why, in the system's
# words or as what stands there, the run ends with 1 and what was there is left as it is, and is not
# called replaced: the obstacle is the only thing there before the run, and the run never wrote it.
#   cmake -DTOOL=vistaleaf-make-model -DWORK=folder -P check_model_failures.cmake
# name | what is put in the way | --force or not | the file named | the reason
set(cases
    "folder blocked by a file|mesh=file||mesh/crane.fmesh|Not a directory"
    "folder at the model file|crane.ffbx=folder|--force|crane.ffbx|it is a folder"
    "FIFO at the material|material/crane.fmat=fifo|--force|material/crane.fmat|it is a FIFO"
    "link at the mesh|mesh/crane.fmesh=link|--force|mesh/crane.fmesh|it is a link to a folder")

# The kind and contents of every name under the output folder, links not followed.
function(describe out)
  file(GLOB_RECURSE names LIST_DIRECTORIES true RELATIVE ${WORK}/out ${WORK}/out/*)
  list(SORT names)
  set(text "")
  foreach(name ${names})
    execute_process(COMMAND stat -c "%F" ${WORK}/out/${name} OUTPUT_VARIABLE kind OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND text "${name}: ${kind}")
    if(kind MATCHES "^regular")
      file(SHA256 ${WORK}/out/${name} sum)
      string(APPEND text " ${sum}")
    endif()
    string(APPEND text "\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 obstacle)
  list(GET parts 2 force)
  list(GET parts 3 named)
  list(GET parts 4 reason)
  string(REPLACE "=" ";" obstacle "${obstacle}")
  list(GET obstacle 0 at)
  list(GET obstacle 1 kind)

  file(REMOVE_RECURSE ${WORK})
  get_filename_component(folder ${WORK}/out/${at} DIRECTORY)
  file(MAKE_DIRECTORY ${folder} ${WORK}/outside)
  if(kind STREQUAL "file")
    file(WRITE ${WORK}/out/${at} "a file, not a folder")
  elseif(kind STREQUAL "folder")
    file(MAKE_DIRECTORY ${WORK}/out/${at})
  elseif(kind STREQUAL "fifo")
    execute_process(COMMAND mkfifo ${WORK}/out/${at})
  else()
    file(CREATE_LINK ${WORK}/outside ${WORK}/out/${at} SYMBOLIC)
  endif()
  describe(before)

  execute_process(COMMAND ${TOOL} ${force} ${WORK}/out crane TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  string(REGEX MATCHALL "cannot write [^\n]*\n" lines "${err}")
  if(NOT status EQUAL 1 OR NOT lines STREQUAL "cannot write ${WORK}/out/${named}: ${reason}\n")
    message(FATAL_ERROR "${name}: exited with ${status}, not 1 with "
                        "'cannot write ${WORK}/out/${named}: ${reason}':\n${out}\n${err}")
  endif()
  if("${err}" MATCHES "was there before the run")
    message(FATAL_ERROR "${name}: a file the run did not write is called replaced:\n${err}")
  endif()
  # What the run wrote before the failure is taken away; the obstacle stays as it was.
  describe(after)
  file(GLOB outside ${WORK}/outside/*)
  if(NOT after STREQUAL before OR outside)
    message(FATAL_ERROR "${name}: the run changed the output folder or wrote outside it ('${outside}'):\n"
                        "before:\n${before}after:\n${after}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
