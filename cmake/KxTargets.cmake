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
  # No DLL is built while the deliverables' order (deliverables.txt) is broken.
  add_dependencies(${name} kx_deliverables_order)
  # Every module definition file is checked against the built DLL: the test NAME_exports,
  # unless the folder registers one of that name itself (with the ordinals it also checks).
  if(arg_DEF AND KX_BUILD_TESTS)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL kx_exports_test ${name} [[${arg_DEF}]])")
  endif()
endfunction()

function(kx_exports_test name def)
  if(NOT TEST ${name}_exports)
    add_test(NAME ${name}_exports
      COMMAND ${KX_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check_exports.py
        $<TARGET_FILE:${name}> ${def})
  endif()
endfunction()

# Every CTest entry runs through tools/run-test, which gives it a folder of its own (its
# current folder and its programs' temporary folder, BUILD/test-work/NAME), the desktop of
# the pool CTest hands it and, for DATABASE tests, a database of its own.
set(KX_RUN_TEST ${CMAKE_SOURCE_DIR}/tools/run-test)
set(KX_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine-run)

# The marks that give a test a desktop of the pool (tools/desktops): it takes the foreground
# window and the keyboard focus or moves the mouse pointer (FOCUS), reads a real screen
# (SCREEN, the desktop's X11 prefix on its Xvfb display), prints through the prefix's printer
# (PRINTER), uses the clipboard (CLIPBOARD), registers the test OLE server (OLESERVER),
# switches the regional settings (LOCALE) or holds anything else one desktop has once
# (DESKTOP: a global atom, a window class of the session).
set(KX_DESKTOP_MARKS SCREEN FOCUS PRINTER LOCALE CLIPBOARD OLESERVER DESKTOP)

# kx_test_needs(TEST MARKS...): the properties of one CTest entry for the marks it carries.
# A desktop test takes one desktop of CTest's resource pool (RESOURCE_GROUPS desktops:1),
# which the fixture kx_desktops makes before it; a DATABASE test gets its database on the
# throwaway PostgreSQL cluster of the fixture kxcommon_pg (tools/pgtest.sh).
function(kx_test_needs test)
  set(marks ${ARGN})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "KX_BUILD_DIR=${CMAKE_BINARY_DIR}" "KX_DESKTOPS_DIR=${CMAKE_BINARY_DIR}/desktops")
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED kx_wine)
  set(desktop OFF)
  foreach(mark ${KX_DESKTOP_MARKS})
    if(mark IN_LIST marks)
      set(desktop ON)
    endif()
  endforeach()
  if(desktop)
    # The desktops are the run's scarce resource: without timings of an earlier run (a fresh
    # build folder) CTest starts the tests that need one first.
    set_property(TEST ${test} PROPERTY COST 100)
    set_property(TEST ${test} PROPERTY RESOURCE_GROUPS desktops:1)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED kx_desktops)
    set_property(TEST ${test} APPEND PROPERTY LABELS desktop)
  endif()
  if(SCREEN IN_LIST marks)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KX_SCREEN=1")
    set_property(TEST ${test} APPEND PROPERTY LABELS screen)
  endif()
  if(DATABASE IN_LIST marks)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KX_PG_DATABASE=1")
    set_property(TEST ${test} APPEND PROPERTY LABELS database)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED kxcommon_pg)
  endif()
endfunction()

# kx_add_test(NAME SOURCES... LIBS ... [marks...] [SHARDS N]): one test program, run under
# Wine with its XML report in build/test-results/, with the marks above. SHARDS N registers
# it as N CTest entries NAME.1 .. NAME.N, each running its share of the program's tests
# (GoogleTest's sharding), so that a long program runs beside itself.
function(kx_add_test name)
  cmake_parse_arguments(arg "DATABASE;${KX_DESKTOP_MARKS}" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${arg_UNPARSED_ARGUMENTS}
    ${CMAKE_SOURCE_DIR}/platform/support/test_temp.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KX_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}")
  kx_warnings(${name})
  set(marks)
  foreach(mark DATABASE ${KX_DESKTOP_MARKS})
    if(arg_${mark})
      list(APPEND marks ${mark})
    endif()
  endforeach()
  set(shards 1)
  if(arg_SHARDS)
    set(shards ${arg_SHARDS})
  endif()
  foreach(shard RANGE 1 ${shards})
    set(entry ${name})
    if(shards GREATER 1)
      set(entry ${name}.${shard})
    endif()
    # The program writes its report itself, so the path is the Windows side's view of the
    # build folder.
    add_test(NAME ${entry} COMMAND ${KX_RUN_TEST} ${entry} ${KX_WINE_RUN} $<TARGET_FILE:${name}>
      --gtest_output=xml:Z:${CMAKE_BINARY_DIR}/test-results/${entry}.xml)
    if(shards GREATER 1)
      math(EXPR index "${shard} - 1")
      set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${index}")
    endif()
    kx_test_needs(${entry} ${marks})
  endforeach()
endfunction()

# kx_read_marks(FILE COMMENT VAR): the marks of the lines "COMMENT kx_add_test: MARK..." in
# the first lines of a test source, as a list in VAR.
function(kx_read_marks file comment var)
  file(STRINGS ${file} lines LIMIT_INPUT 4096 REGEX "^${comment} kx_add_test:")
  set(marks)
  foreach(line ${lines})
    string(REGEX REPLACE "^${comment} kx_add_test:[ ]*" "" line "${line}")
    separate_arguments(line)
    list(APPEND marks ${line})
  endforeach()
  set(${var} ${marks} PARENT_SCOPE)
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
    kx_read_marks(${src} "//" options)
    kx_add_test(${prefix}_${stem} SOURCES ${src} ${arg_SOURCES}
      LIBS ${arg_LIBS} ${${prefix}_${stem}_libs} ${options})
  endforeach()
endfunction()

# kx_add_script_folder(PREFIX GLOBS patterns... [DEPENDS targets...]): one CTest entry per
# <area>_check.py the patterns find, named PREFIX_<area>_check. These checks run on the
# Linux side: they start our programs through tools/wine-run and read what they wrote with
# Linux tools (Ghostscript, poppler, html5lib, ...), which a program under Wine cannot run.
# They import tools/scripttest/kxcheck.py; a script asks for kx_add_test's marks in its first
# lines, e.g.
#   # kx_add_test: FOCUS SHARDS 2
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
    kx_read_marks(${script} "#" marks)
    # SHARDS N: N entries NAME.1 .. NAME.N, each running the share of the check's cases
    # that kxcheck.share() gives it (KX_CHECK_SHARD=I/N).
    set(shards 1)
    list(FIND marks SHARDS at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET marks ${at} shards)
    endif()
    foreach(shard RANGE 1 ${shards})
      set(entry ${name})
      if(shards GREATER 1)
        set(entry ${name}.${shard})
      endif()
      add_test(NAME ${entry} COMMAND ${KX_RUN_TEST} ${entry} ${KX_SYSTEM_PYTHON} ${script})
      set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT
        "KX_BIN_DIR=${CMAKE_BINARY_DIR}/bin" "KX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "PYTHONPATH=${CMAKE_SOURCE_DIR}/tools/scripttest" "KX_CHECK_SHARD=${shard}/${shards}")
      kx_test_needs(${entry} ${marks})
    endforeach()
  endforeach()
endfunction()

# kx_check_folder_order(PREFIX CORE COMMENT): the folder order of the calling folder
# (folders.txt) checked before CORE builds: a file, its tests included, includes headers of its
# own folder and of lower ones (the target PREFIX_folder_order).
function(kx_check_folder_order prefix core comment)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/folder_order.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${KX_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/engine_includes.py
      --root ${CMAKE_CURRENT_SOURCE_DIR} --check --stamp ${stamp}
    DEPENDS ${files} ${CMAKE_CURRENT_SOURCE_DIR}/folders.txt ${CMAKE_SOURCE_DIR}/tools/engine_includes.py
    COMMENT "${comment}" VERBATIM)
  add_custom_target(${prefix}_folder_order DEPENDS ${stamp})
  add_dependencies(${core} ${prefix}_folder_order)
endfunction()

# kx_check_string_tables(PREFIX CORE COMMENT RESOURCES...): a module's resource files checked
# before CORE builds: a string defined twice, or a block of sixteen ids held by two files, would
# crash the linker as it merges them (the target PREFIX_string_tables).
function(kx_check_string_tables prefix core comment)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/string_tables.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${KX_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/string_tables.py --stamp ${stamp} ${ARGN}
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/tools/string_tables.py
    COMMENT "${comment}" VERBATIM)
  add_custom_target(${prefix}_string_tables DEPENDS ${stamp})
  add_dependencies(${core} ${prefix}_string_tables)
endfunction()
