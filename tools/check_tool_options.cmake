cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
# Every helper program's command line, run in an empty folder of its own: --help and -h print
# the usage and end with 0 writing nothing; an unknown option and a missing argument print the
# usage to stderr and end with 2, writing nothing either.
# A tool in PRINTERS prints what it shows without arguments (its bare run is checked by its own test).
# A tool in HELP_ONLY hands its other arguments on (a script running ctest or the program): only
# --help and -h are checked, and must answer before anything is installed or built.
#   cmake -DTOOLS=a;b;c [-DPRINTERS=b] [-DHELP_ONLY=c] -DWORK=folder -P check_tool_options.cmake
foreach(tool ${TOOLS})
  get_filename_component(name ${tool} NAME)
  set(folder ${WORK}/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(case "--help:0:stdout" "-h:0:stdout" "--no-such-option:2:stderr" ":2:stderr")
    string(REPLACE ":" ";" parts "${case}")
    list(GET parts 0 argument)
    list(GET parts 1 expected)
    list(GET parts 2 stream)
    if(argument STREQUAL "" AND name IN_LIST PRINTERS)
      continue()
    endif()
    if(NOT expected STREQUAL "0" AND name IN_LIST HELP_ONLY)
      continue()
    endif()
    if(argument STREQUAL "")
      execute_process(COMMAND ${tool} WORKING_DIRECTORY ${folder}
                      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    else()
      execute_process(COMMAND ${tool} ${argument} WORKING_DIRECTORY ${folder}
                      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    endif()
    if(NOT status STREQUAL expected)
      message(FATAL_ERROR "${name} '${argument}' exited with ${status}, not ${expected}:\n${out}\n${err}")
    endif()
    if(stream STREQUAL "stdout")
      set(text "${out}")
    else()
      set(text "${err}")
    endif()
    if(NOT text MATCHES "usage: ${name}")
      message(FATAL_ERROR "${name} '${argument}' printed no usage on ${stream}:\n${out}\n${err}")
    endif()
    file(GLOB written LIST_DIRECTORIES true ${folder}/* ${folder}/.*)
    if(written)
      message(FATAL_ERROR "${name} '${argument}' wrote into the current folder: ${written}")
    endif()
  endforeach()
endforeach()
