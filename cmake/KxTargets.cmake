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

# kx_add_test(NAME SOURCES... LIBS ... [SCREEN] [DATABASE] [FOCUS]): one test program, one
# CTest entry, run under Wine with its XML report in build/test-results/. SCREEN tests get
# an X display (Xvfb) instead of Wine's null display driver. DATABASE tests run against the
# throwaway PostgreSQL cluster (fixture kxcommon_pg, tools/pgtest.sh): they get the fixture,
# take turns on the cluster through one resource lock, and are told where it is. FOCUS
# tests take the foreground window and the keyboard focus, which all programs on Wine's
# desktop share, or move the one mouse pointer: they take turns through a resource lock of
# their own. PRINTER tests print through the prefix's printer, which Wine's PostScript
# driver does not serve to two programs at once reliably: they take turns too. CLIPBOARD
# tests put text on the clipboard and read it back; the desktop has one clipboard for
# every program, so they take turns. OLESERVER tests register the test OLE server in the
# prefix's one class registry and remove it again: they take turns too.
function(kx_add_test name)
  cmake_parse_arguments(arg "SCREEN;DATABASE;FOCUS;PRINTER;LOCALE;CLIPBOARD;OLESERVER" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KX_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}")
  kx_warnings(${name})
  # The program writes its report itself, so the path is the Windows side's view of the
  # build folder.
  add_test(NAME ${name}
    COMMAND ${name} --gtest_output=xml:Z:${CMAKE_BINARY_DIR}/test-results/${name}.xml)
  if(arg_SCREEN)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "KX_SCREEN=1")
    set_property(TEST ${name} APPEND PROPERTY LABELS screen)
    # Programs on the one X display see each other's windows: they take turns.
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_screen)
  endif()
  if(arg_DATABASE)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "KX_PGTEST_DIR=Z:${CMAKE_BINARY_DIR}/pgtest")
    set_property(TEST ${name} APPEND PROPERTY LABELS database)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED kxcommon_pg
      RESOURCE_LOCK kx_pg_database)
  endif()
  if(arg_FOCUS)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_input_focus)
  endif()
  if(arg_PRINTER)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_printer)
  endif()
  if(arg_CLIPBOARD)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_clipboard)
  endif()
  if(arg_OLESERVER)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_ole_server)
  endif()
  # A program that changes the user's regional settings changes them for every program
  # of the Wine prefix, so it runs alone.
  if(arg_LOCALE)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# kx_add_test_folder(PREFIX GLOBS patterns... [RECURSE] [SOURCES extra...] [LIBS libs...]):
# one test program per <area>_tests.cpp the patterns find, named PREFIX_<area>_tests,
# linked with LIBS and the list in the variable PREFIX_<area>_tests_libs when it is set.
# A test source asks for kx_add_test's options in its first lines, e.g.
#   // kx_add_test: DATABASE
# so that the mark goes with the file when it is renamed.
function(kx_add_test_folder prefix)
  cmake_parse_arguments(arg "RECURSE" "" "GLOBS;SOURCES;LIBS" ${ARGN})
  if(arg_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${arg_GLOBS})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${arg_GLOBS})
  endif()
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    # A changed mark takes effect at the next build.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    file(STRINGS ${src} marks LIMIT_INPUT 4096 REGEX "^// kx_add_test:")
    set(options)
    foreach(mark ${marks})
      string(REGEX REPLACE "^// kx_add_test:[ ]*" "" mark "${mark}")
      separate_arguments(mark)
      list(APPEND options ${mark})
    endforeach()
    kx_add_test(${prefix}_${stem} SOURCES ${src} ${arg_SOURCES}
      LIBS ${arg_LIBS} ${${prefix}_${stem}_libs} ${options})
  endforeach()
endfunction()

# kx_add_script_folder(PREFIX GLOBS patterns... [DEPENDS targets...]): one CTest entry per
# <area>_check.py the patterns find, named PREFIX_<area>_check. These checks run on the
# Linux side: they start our programs through tools/wine-run and read what they wrote with
# Linux tools (Ghostscript, poppler, html5lib, ...), which a program under Wine cannot run.
# They import tools/scripttest/kxcheck.py; a script asks for kx_add_test's FOCUS, DATABASE,
# PRINTER, CLIPBOARD, LOCALE and SCREEN options in its first lines, e.g.
#   # kx_add_test: FOCUS
# The system's Python, which has the Debian packages the checks import (html5lib), even
# where another python3 comes first on the PATH.
find_program(KX_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KX_SYSTEM_PYTHON)
  set(KX_SYSTEM_PYTHON python3)
endif()
function(kx_add_script_folder prefix)
  cmake_parse_arguments(arg "" "" "GLOBS" ${ARGN})
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS ${arg_GLOBS})
  foreach(script ${scripts})
    get_filename_component(stem ${script} NAME_WE)
    set(name ${prefix}_${stem})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    file(STRINGS ${script} marks LIMIT_INPUT 4096 REGEX "^# kx_add_test:")
    add_test(NAME ${name} COMMAND ${KX_SYSTEM_PYTHON} ${script})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "KX_BIN_DIR=${CMAKE_BINARY_DIR}/bin" "KX_BUILD_DIR=${CMAKE_BINARY_DIR}"
      "KX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "PYTHONPATH=${CMAKE_SOURCE_DIR}/tools/scripttest")
    foreach(mark ${marks})
      if(mark MATCHES "FOCUS")
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_input_focus)
      endif()
      if(mark MATCHES "DATABASE")
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
          "KX_PGTEST_DIR=Z:${CMAKE_BINARY_DIR}/pgtest")
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED kxcommon_pg)
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_pg_database)
      endif()
      if(mark MATCHES "PRINTER")
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_printer)
      endif()
      # A check that uses the clipboard takes turns with the programs that do.
      if(mark MATCHES "CLIPBOARD")
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_clipboard)
      endif()
      # A check that registers the test OLE server takes turns with the programs that do.
      if(mark MATCHES "OLESERVER")
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_ole_server)
      endif()
      # A check that reads a real screen runs its programs on the X display (Xvfb).
      if(mark MATCHES "SCREEN")
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "KX_SCREEN=1")
        set_property(TEST ${name} APPEND PROPERTY LABELS screen)
        set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK kx_screen)
      endif()
      # A check that runs programs under another locale switches the regional settings
      # of the whole Wine prefix: it runs alone, as kx_add_test's LOCALE programs do.
      if(mark MATCHES "LOCALE")
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
      endif()
    endforeach()
  endforeach()
endfunction()
