# SPDX-License-Identifier: MIT
# One library a layer of the program. A library sees the headers of its own folder and of the
# libraries it links, nothing else: each gets an include root of its own in the build tree
# (layers/NAME/FOLDER, a link to src/FOLDER), so `#include "program/Program.h"` in a level
# screen finds no such file, and the layers can only be used downward.
#
#   zyzy_layer(NAME FOLDER [SOURCES file...] [LINKS library...])
#
# SOURCES are relative to src/FOLDER; a layer without sources is a library of headers alone.
function(zyzy_layer name folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "SOURCES;LINKS")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  if(LAYER_SOURCES)
    list(TRANSFORM LAYER_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/${folder}/
         REGEX "^[^/]")
    add_library(${name} STATIC ${LAYER_SOURCES})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${LAYER_LINKS})
  endif()
endfunction()
