# Runs vistaleaf-scene-dump on the sample scene: it must exit 0 and print the
# World, the camera, both lights, the four shapes, the cube's script and the animated spinner,
# each under its own object
# next to its TransformGroup; and the GUI: the root with its panel, and below it the GUI camera,
# the title label, the button with its texture and the slider.
execute_process(COMMAND ${TOOL} ${SCENE} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vistaleaf-scene-dump exited with ${status}:\n${err}\n${out}")
endif()
if(NOT out MATCHES "^Container \"Demo\" id=[0-9a-f]+\n(  [^\n]*\n)*  TransformGroup id=[0-9a-f]+\n(  [^\n]*\n)*  World id=")
  message(FATAL_ERROR "the root with its TransformGroup and World is missing:\n${out}")
endif()
foreach(entry UI_Root:EGuiRoot UI_Root:EGuiPanel Camera:Camera Sun:Light Lamp:Light Ground:Cube Cube:Cube Cube:ScriptComponent Sphere:Sphere
              Cylinder:Cylinder Spinner:Cube Spinner:Animation)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 name)
  string(REPLACE "_" " " name "${name}")
  list(GET pair 1 component)
  foreach(expected TransformGroup ${component})
    if(NOT out MATCHES "\n  Container \"${name}\" id=[0-9a-f]+\n(    [^\n]*\n)*    ${expected} id=")
      message(FATAL_ERROR "${name} without its ${expected}:\n${out}")
    endif()
  endforeach()
endforeach()
# The GUI's objects one level further down, below the UI Root.
foreach(entry Camera:EGuiCamera Label:EGuiLabel Button:EGuiButton Button:EGuiCollider Button:EGuiTexture
              Slider:EGuiSlider Slider:EGuiTexture)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 component)
  if(NOT out MATCHES "\n  Container \"UI Root\" id=[0-9a-f]+\n(    [^\n]*\n)*    Container \"${name}\" id=[0-9a-f]+\n(      [^\n]*\n)*      ${component} id=")
    message(FATAL_ERROR "the GUI's ${name} without its ${component}:\n${out}")
  endif()
endforeach()
