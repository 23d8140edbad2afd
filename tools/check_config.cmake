cmake_policy(SET CMP0007 NEW)
# vistaleaf-config as a new user meets it: HOME without a Documents folder (and no
# XDG_DOCUMENTS_DIR). Unknown keys and bad values print the usage, end with 2 and write nothing;
# "RenderPBR 1" makes the folders and the file, and the program's next run starts with the
# physically based shader set. A file it cannot read is left as it is, and the refusal says how to
# get back to the defaults; a folder it cannot make gets the tool's own line only.
# The program runs a small scene (SCENE) of a project of its own.
#   cmake -DTOOL=vistaleaf-config -DPROGRAM=vistaleaf -DSCENE=scene.fsf -DWORK=folder -P check_config.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
file(COPY ${SCENE} DESTINATION ${WORK}/project/Scenes)
get_filename_component(scene_name ${SCENE} NAME)
set(home_env ${CMAKE_COMMAND} -E env --unset=XDG_DOCUMENTS_DIR HOME=${WORK}/home)
set(config_file ${WORK}/home/Documents/quillmere/Engine.Config)

foreach(refused "Bogus 1" "RenderPBR on" "EnablePython" "VistaleafScreenSize 0,1080" "VistaleafResizeRatio 16"
                "CodingServerAddress example.org")
  separate_arguments(arguments UNIX_COMMAND "${refused}")
  execute_process(COMMAND ${home_env} ${TOOL} ${arguments} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT err MATCHES "usage: vistaleaf-config")
    message(FATAL_ERROR "'${refused}' exited with ${status}, not 2 with the usage:\n${err}")
  endif()
  if(EXISTS ${WORK}/home/Documents)
    message(FATAL_ERROR "'${refused}' wrote into the documents folder")
  endif()
endforeach()

execute_process(COMMAND ${home_env} ${TOOL} RenderPBR 1 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${config_file})
  message(FATAL_ERROR "'RenderPBR 1' exited with ${status} without writing ${config_file}:\n${out}\n${err}")
endif()
execute_process(COMMAND ${home_env} ${TOOL} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "\nRenderPBR true\n" OR NOT out MATCHES "\nEnablePython false\n"
   OR NOT out MATCHES "\nVistaleafScreenSize 1920(\\.0)?,1080(\\.0)?\n")
  message(FATAL_ERROR "the printed settings do not show RenderPBR on and the other defaults:\n${out}\n${err}")
endif()

execute_process(COMMAND ${home_env} VISTALEAF_FRAMES=1 ${PROGRAM} ${WORK}/project Scenes/${scene_name} LOG:0 CONSOLE:0
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err MATCHES "PBR Shader Loading\\.\\.\\." OR err MATCHES "Forward Shader Loading")
  message(FATAL_ERROR "the program's next run (status ${status}) did not start with the PBR shader set:\n${err}")
endif()

# A damaged file keeps the user's bytes.
file(WRITE ${config_file} "damaged")
execute_process(COMMAND ${home_env} ${TOOL} EnablePython 1 RESULT_VARIABLE status ERROR_VARIABLE err)
file(READ ${config_file} kept)
if(NOT status EQUAL 1 OR NOT kept STREQUAL "damaged" OR NOT err MATCHES "cannot be read"
   OR NOT err MATCHES "Delete it \\(or move it away\\) to go back to the defaults")
  message(FATAL_ERROR "over a damaged file: status ${status}, file now '${kept}', without the way back:\n${err}")
endif()

# A documents folder that cannot be made (a plain file in its place): the tool's own line says why,
# in the system's words, without the engine's "the settings last only for this run", which is not
# so for the tool.
file(MAKE_DIRECTORY ${WORK}/blocked)
file(WRITE ${WORK}/blocked/Documents "a file, not a folder")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DOCUMENTS_DIR HOME=${WORK}/blocked ${TOOL} RenderPBR 1
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1
   OR NOT err MATCHES "cannot write [^\n]*Engine.Config: its folder [^\n]*quillmere cannot be made: Not a directory\n"
   OR err MATCHES "last only for this run")
  message(FATAL_ERROR "where the folder cannot be made: status ${status}:\n${err}")
endif()

# A folder where the file belongs is called a folder, kept, and neither printed nor written over.
file(REMOVE_RECURSE ${WORK}/home/Documents/quillmere)
file(MAKE_DIRECTORY ${config_file}/inside)
foreach(run "" "RenderPBR 0")
  separate_arguments(arguments UNIX_COMMAND "${run}")
  execute_process(COMMAND ${home_env} ${TOOL} ${arguments} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT err MATCHES "Engine.Config is a folder, not a settings file"
     OR err MATCHES "damaged" OR NOT IS_DIRECTORY ${config_file}/inside)
    message(FATAL_ERROR "'${run}' over a folder named Engine.Config: status ${status}:\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
