# Fails when a source of a core layer includes a core header from outside the
# layers it may use. Run by the build:
#   cmake -DLAYER=thermo -DALLOWED="thermo;sequence" -DSOURCES="a.cpp;a.h"
#         -DSTAMP=file -P layer_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(wrong "")
foreach(source ${SOURCES})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"core/")
  foreach(line ${includes})
    string(REGEX MATCH "\"core/([^/\"]+)/" folder "${line}")
    if(NOT CMAKE_MATCH_1 IN_LIST ALLOWED)
      string(APPEND wrong "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "core layer ${LAYER} may include only ${ALLOWED}:${wrong}")
endif()
file(TOUCH ${STAMP})
