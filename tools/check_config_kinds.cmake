cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0054 NEW)
# vistaleaf-config over what may stand at the settings file's name, run as the test's own user (root
# too: the mode bits decide, not the system's permission check) or as an ordinary user, whom the
# system's permission check stops. Each case sets the file up, runs "RenderPBR 0" and the bare print,
# and expects the exit status and the words of each run; a refused run leaves what is there as it
# was: the kind at the name, the bytes behind it, their mode, owner and group. A case that needs
# root (a file of another user's) or an ordinary user where only root runs the test without setpriv
# is skipped with a message.
#   cmake -DTOOL=vistaleaf-config -DWORK=folder -P check_config_kinds.cmake
set(quillmere ${WORK}/home/Documents/quillmere)
set(config_file ${quillmere}/Engine.Config)
set(home_env ${CMAKE_COMMAND} -E env --unset=XDG_DOCUMENTS_DIR HOME=${WORK}/home)
# The ordinary user root runs the tool as: nobody.
set(other_id 65534)
execute_process(COMMAND id -u OUTPUT_VARIABLE own_id OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(setpriv setpriv)

# name | who runs it (own, ordinary) | what is at the name | mode of the file | status and words of
# "RenderPBR 0" | of the print (no ";" in the words: a "." stands for it)
set(cases
    "read-only|own|file|0444|1|Engine.Config is read-only \\(mode 0444\\). it is left as it is|0|\nRenderPBR true\n"
    "writable|own|file|0640|0|set RenderPBR 0 in [^\n]*Engine.Config\n|0|\nRenderPBR false\n"
    "another user's, by root|own|file-of-another|0600|0|set RenderPBR 0 in [^\n]*Engine.Config\n|0|\nRenderPBR false\n"
    "fifo|own|fifo||1|Engine.Config is a FIFO, not a settings file. it is left as it is|1|Engine.Config is a FIFO, not a settings file"
    "link to a folder|own|link-folder||1|Engine.Config is a link to a folder. a write never goes through a link|1|Engine.Config is a link to a folder, not a settings file"
    "link to a file|own|link-file|0644|1|Engine.Config is a link to a regular file. a write never goes through a link|0|\nRenderPBR true\n"
    "unreadable|ordinary|file|0000|1|Engine.Config is read-only \\(mode 0000\\)|1|Engine.Config cannot be read: Permission denied. it is left as it is"
    "write-only|ordinary|file|0200|1|Engine.Config cannot be read: Permission denied. it is left as it is|1|Engine.Config cannot be read: Permission denied. it is left as it is"
    "in a read-only folder|ordinary|file-in-read-only-folder|0644|1|cannot write [^\n]*Engine.Config: Permission denied\n|0|\nRenderPBR true\n")

# What is at the settings file's name and behind it, without following a link: kind, mode and bytes.
function(describe out)
  execute_process(COMMAND stat -c "%F %a %u:%g" ${config_file} OUTPUT_VARIABLE kind OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(text "${kind}")
  if(IS_SYMLINK ${config_file})
    file(READ_SYMLINK ${config_file} target)
    string(APPEND text " -> ${target}")
  endif()
  if(EXISTS ${WORK}/home/behind)
    execute_process(COMMAND stat -c "%F %a" ${WORK}/home/behind OUTPUT_VARIABLE behind OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND text ", behind: ${behind}")
    if(NOT IS_DIRECTORY ${WORK}/home/behind)
      file(SHA256 ${WORK}/home/behind sum)
      string(APPEND text " ${sum}")
    else()
      file(GLOB inside ${WORK}/home/behind/*)
      string(APPEND text " holding '${inside}'")
    endif()
  elseif(NOT IS_SYMLINK ${config_file} AND NOT IS_DIRECTORY ${config_file} AND kind MATCHES "^regular")
    file(SHA256 ${config_file} sum)
    string(APPEND text " ${sum}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 user)
  list(GET parts 2 kind)
  list(GET parts 3 mode)
  list(GET parts 4 write_status)
  list(GET parts 5 write_words)
  list(GET parts 6 print_status)
  list(GET parts 7 print_words)

  # The tool as the case's user: root's runs of an ordinary user's go through setpriv.
  set(run_as "")
  if(kind STREQUAL "file-of-another" AND NOT own_id STREQUAL "0")
    message(STATUS "${name}: skipped, only root writes a file of another user's")
    continue()
  endif()
  if(user STREQUAL "ordinary" AND own_id STREQUAL "0")
    if(NOT setpriv)
      message(STATUS "${name}: skipped, root runs it as an ordinary user with setpriv, which is missing")
      continue()
    endif()
    set(run_as ${setpriv} --reuid=${other_id} --regid=${other_id} --clear-groups --)
  endif()

  if(EXISTS ${quillmere})
    execute_process(COMMAND chmod -R u+rwX ${WORK})
  endif()
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${quillmere})
  # A settings file the tool itself wrote, with RenderPBR on, at the name or behind the link.
  execute_process(COMMAND ${home_env} ${TOOL} RenderPBR 1 RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the first settings file was not written (${status}):\n${err}")
  endif()
  if(kind STREQUAL "fifo")
    file(REMOVE ${config_file})
    execute_process(COMMAND mkfifo ${config_file} RESULT_VARIABLE status)
  elseif(kind STREQUAL "link-folder")
    file(REMOVE ${config_file})
    file(MAKE_DIRECTORY ${WORK}/home/behind)
    file(CREATE_LINK ${WORK}/home/behind ${config_file} SYMBOLIC)
  elseif(kind STREQUAL "link-file")
    file(RENAME ${config_file} ${WORK}/home/behind)
    file(CREATE_LINK ${WORK}/home/behind ${config_file} SYMBOLIC)
    execute_process(COMMAND chmod ${mode} ${WORK}/home/behind)
  else()
    execute_process(COMMAND chmod ${mode} ${config_file})
  endif()
  if(kind STREQUAL "file-of-another")
    execute_process(COMMAND chown ${other_id}:${other_id} ${config_file})
  endif()
  if(run_as)
    execute_process(COMMAND chown -R ${other_id}:${other_id} ${WORK}/home)
  endif()
  if(kind STREQUAL "file-in-read-only-folder")
    execute_process(COMMAND chmod 0555 ${quillmere})
  endif()
  describe(before)

  # A FIFO that the tool opened would hold it: the time limit makes that a failure, not a hang.
  execute_process(COMMAND ${home_env} ${run_as} ${TOOL} RenderPBR 0 TIMEOUT 60 RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(run_as AND "${err}" MATCHES "^setpriv: ")
    message(STATUS "${name}: skipped, setpriv cannot run the tool as an ordinary user here: ${err}")
    continue()
  endif()
  if(NOT status STREQUAL write_status OR NOT "${out}${err}" MATCHES "${write_words}")
    message(FATAL_ERROR "${name}: 'RenderPBR 0' exited with ${status}, not ${write_status} with "
                        "'${write_words}':\n${out}\n${err}")
  endif()
  describe(after)
  set(compared_before "${before}")
  set(compared_after "${after}")
  if(write_status EQUAL 0)
    # The file is replaced with the new settings, and keeps its mode, owner and group.
    string(REGEX REPLACE " [0-9a-f]+$" "" compared_before "${before}")
    string(REGEX REPLACE " [0-9a-f]+$" "" compared_after "${after}")
  endif()
  if(NOT compared_after STREQUAL compared_before)
    message(FATAL_ERROR "${name}: 'RenderPBR 0' changed what is there:\n  before: ${before}\n  after:  ${after}")
  endif()

  execute_process(COMMAND ${home_env} ${run_as} ${TOOL} TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status STREQUAL print_status OR NOT "${out}${err}" MATCHES "${print_words}")
    message(FATAL_ERROR "${name}: the print exited with ${status}, not ${print_status} with "
                        "'${print_words}':\n${out}\n${err}")
  endif()
  describe(printed)
  if(NOT printed STREQUAL after)
    message(FATAL_ERROR "${name}: the print changed what is there:\n  before: ${after}\n  after:  ${printed}")
  endif()
endforeach()
if(EXISTS ${quillmere})
  execute_process(COMMAND chmod -R u+rwX ${WORK})
endif()
file(REMOVE_RECURSE ${WORK})
