# Helpers shared by every target of the tree.

# Warnings on for our code; they are errors, so that the tree stays clean.
function(kx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endfunction()

# kx_add_dll(NAME SOURCES... [DEF file]): a deliverable or platform DLL.
function(kx_add_dll name)
  cmake_parse_arguments(arg "" "DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
  if(arg_DEF)
    target_sources(${name} PRIVATE ${arg_DEF})
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  kx_warnings(${name})
endfunction()

# kx_add_test(NAME SOURCES... LIBS ... [SCREEN]): one test program, one CTest entry,
# run under Wine with a readable XML report beside it. SCREEN tests get an X display
# (Xvfb) instead of Wine's null display driver.
function(kx_add_test name)
  cmake_parse_arguments(arg "SCREEN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KX_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}")
  kx_warnings(${name})
  add_test(NAME ${name}
    COMMAND ${name} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}.xml)
  if(arg_SCREEN)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "KX_SCREEN=1" LABELS screen)
  endif()
endfunction()
