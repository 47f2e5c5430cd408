# The client-script template: html/script/*.js packed into the resource "TEMPLATE" 400
# (UTF-16LE behind a byte-order mark), every whole-script section checked by node on
# the way. Sets GV_SCRIPT_TEMPLATE_RC, the resource file the engine and its tests take.
find_program(KX_NODE node PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KX_NODE)
  set(KX_NODE node)
endif()
set(script_dir ${CMAKE_CURRENT_LIST_DIR})
set(script_bin ${CMAKE_CURRENT_BINARY_DIR}/script_template/gv_script_template.bin)
set(GV_SCRIPT_TEMPLATE_RC ${CMAKE_CURRENT_BINARY_DIR}/script_template/script_template.rc)
file(GLOB script_sources CONFIGURE_DEPENDS ${script_dir}/*.js ${script_dir}/sections.lst)
add_custom_command(OUTPUT ${script_bin}
  COMMAND ${KX_SYSTEM_PYTHON} ${script_dir}/pack_template.py ${script_dir} ${script_bin}
    ${CMAKE_CURRENT_BINARY_DIR}/script_template/check ${KX_NODE}
  DEPENDS ${script_sources} ${script_dir}/pack_template.py
  COMMENT "Packing and checking the client-script template"
  VERBATIM)
file(CONFIGURE OUTPUT ${GV_SCRIPT_TEMPLATE_RC}
  CONTENT "400 TEMPLATE \"${script_bin}\"\n")
set_source_files_properties(${GV_SCRIPT_TEMPLATE_RC} PROPERTIES OBJECT_DEPENDS ${script_bin})
add_custom_target(gv_script_template DEPENDS ${script_bin})
