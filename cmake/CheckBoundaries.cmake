# cmake -DTOP=<source tree> -DAREA=<folder of subsystems> [-DOUTSIDE=<folder,folder...>]
#       -P CheckBoundaries.cmake
#
# Each subsystem folder of AREA keeps its private headers as *_internal.h; only the
# folder itself (its tests included) may include them. Every other header of a folder
# is one of its services, and a service includes no internal header, so that another
# folder never gets one through it. Fails with the list of files that include another
# folder's internal header, and of services that include an internal one; files of the
# OUTSIDE folders may include none.
cmake_minimum_required(VERSION 3.25)

if(NOT TOP OR NOT AREA)
  message(FATAL_ERROR "usage: cmake -DTOP=DIR -DAREA=DIR [-DOUTSIDE=DIR,DIR...] -P CheckBoundaries.cmake")
endif()

string(REPLACE "," ";" OUTSIDE "${OUTSIDE}")
set(patterns)
foreach(dir ${AREA} ${OUTSIDE})
  list(APPEND patterns ${TOP}/${dir}/*.h ${TOP}/${dir}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${TOP} ${patterns})

set(include_regex "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/[A-Za-z0-9_]+_internal\\.h\"")
set(violations)
set(checked 0)
foreach(file ${files})
  math(EXPR checked "${checked} + 1")
  set(owner "")
  if(file MATCHES "^${AREA}/([^/]+)/")
    set(owner ${CMAKE_MATCH_1})
  endif()
  # A folder's service header: a header of the folder itself, not of its tests.
  set(service FALSE)
  if(file MATCHES "^${AREA}/[^/]+/[^/]+\\.h$" AND NOT file MATCHES "_internal\\.h$")
    set(service TRUE)
  endif()
  file(STRINGS ${TOP}/${file} lines REGEX "${include_regex}")
  foreach(line ${lines})
    string(REGEX MATCH "${include_regex}" found "${line}")
    set(folder ${CMAKE_MATCH_1})
    if(NOT folder STREQUAL owner OR service)
      string(STRIP "${line}" line)
      list(APPEND violations "  ${file}: ${line}")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no sources found under ${TOP}/${AREA}")
endif()
if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Internal headers included by another folder or by a service header "
    "(use the folder's services; give a service forward declarations):\n${text}")
endif()
message(STATUS "${checked} files keep to the folders' services")
